#pragma once
// The key matrix the keyboards share: $4016 bit 0 returns to row 0, each fall of bit 1 moves
// to the next row, bit 1 itself picks the column half, and bit 2 enables the scan. The row is
// read as four active-low keys on bits 1-4 of $4017.

#include <cstdint>

namespace Vud {
namespace Core {
namespace Input {

class KeyMatrix {
 public:
  enum : std::uint32_t { KEYS = 0x1E };

  constexpr KeyMatrix(std::uint32_t numRows, std::uint32_t numSelectable) : numRows(numRows), rowWrap(numSelectable) {}

  void Reset() { column = row = 0; }

  void Poke(std::uint32_t data) {
    if (!(data & 4)) return;
    if (column && !(data & 2)) row = row + 1 == rowWrap ? 0 : row + 1;
    column = (data >> 1) & 1;
    if (data & 1) row = 0;
  }

  // Asks the kind's callback for the selected row on every read; all keys up without a record
  // or on a row without keys.
  template <class Kind>
  std::uint32_t Peek(Kind* kind) const {
    if (!kind || row >= numRows) return KEYS;
    if (Kind::callback) Kind::callback(*kind, row, column);
    return ~std::uint32_t{kind->parts[row]} & KEYS;
  }

  std::uint8_t Pack() const { return static_cast<std::uint8_t>(column | row << 1); }
  void Unpack(std::uint32_t packed) {
    column = packed & 1;
    row = (packed >> 1) & 0x0F;
    if (row >= rowWrap) row = 0;
  }

 private:
  const std::uint32_t numRows;
  const std::uint32_t rowWrap;
  std::uint32_t column = 0;
  std::uint32_t row = 0;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
