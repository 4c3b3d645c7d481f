#pragma once
// One register for the 32K PRG bank and the 8K bank of its 32K of W-RAM shown at $6000.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

class Edu2000 : public Board {
 public:
  explicit Edu2000(const Context& context);

 private:
  void SubReset(bool hard) override;

  std::uint32_t Peek_6000(std::uint32_t address);
  void Poke_6000(std::uint32_t address, std::uint32_t data);
  void Poke_8000(std::uint32_t address, std::uint32_t data);
};

}  // namespace Unlicensed
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
