#pragma once
// A bootleg board on the VRC pattern: two 8K PRG registers and eight 1K CHR banks written as
// nibble pairs, with some data bits exchanged on the way in. Its banks are the base's state.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Btl {

class Ax5705 : public Board {
 public:
  explicit Ax5705(const Context& context) : Board(context) {}

  // Data bits 1 and 3 exchanged.
  static std::uint32_t PrgBank(std::uint32_t data) {
    return (data & 0x5) | (data >> 2 & 0x2) | (data << 2 & 0x8);
  }
  // Data bits 1 and 2 exchanged, as bits 4-7 of the bank.
  static std::uint32_t ChrHigh(std::uint32_t data) {
    return ((data & 0x9) | (data >> 1 & 0x2) | (data << 1 & 0x4)) << 4;
  }

 protected:
  void SubReset(bool hard) override;

 private:
  void Poke_8000(std::uint32_t address, std::uint32_t data);
  template <std::uint32_t Slot, bool High>
  void Poke_Chr(std::uint32_t address, std::uint32_t data);
};

}  // namespace Btl
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
