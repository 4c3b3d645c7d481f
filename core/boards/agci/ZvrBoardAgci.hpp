#pragma once
// AGCI 50282: one latch with a bus conflict on every bit but bit 0, which always comes from the
// ROM; the low bits pick a 32K PRG bank, the high four an 8K CHR bank.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Agci {

class A50282 : public Board {
 public:
  explicit A50282(const Context& context) : Board(context) {}

 private:
  void SubReset(bool hard) override;
  void Poke_8000(std::uint32_t address, std::uint32_t data);
};

}  // namespace Agci
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
