#pragma once
// One register at $8000-$FFFF whose address picks one of four PRG layouts of 8K banks.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Waixing {

class Ps2 : public Board {
 public:
  explicit Ps2(const Context& context);

 private:
  void SubReset(bool hard) override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);
};

}  // namespace Waixing
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
