#pragma once
// Nitra's MMC3 board: the register and its value both come from the address written (A10 in
// place of the MMC3's A0, the low byte as the value); the data is ignored.

#include <cstdint>

#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Nitra {

class Tda : public Mmc3 {
 public:
  explicit Tda(const Context& context);

 private:
  void SubReset(bool hard) override;
  void Poke_8000(std::uint32_t address, std::uint32_t data);
};

}  // namespace Nitra
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
