#pragma once
// The latch rules of the many discrete boards whose one register is a 32K PRG bank, most of them
// with an 8K CHR bank beside it, each from its own run of bits: the boards differ only in where
// each run starts and in whether the latch takes the data or the address of the write. The
// mirroring stays as the board is wired.
//
//   using GxRom = Latch<&LatchPrg32kChr8k<4, 0>, 0x8000, 0xFFFF, true, &LatchPowerOnPrg32k0>;

#include <cstdint>

#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud::Core::Boards {

// The PRG bank from bit PrgShift up, the CHR bank from bit ChrShift up; the banks wrap at the
// memory they index, so the bits above the board's ROM size do not matter.
template <std::uint32_t PrgShift, std::uint32_t ChrShift, bool FromAddress = false>
LatchMap LatchPrg32kChr8k(std::uint32_t address, std::uint32_t data) {
  const std::uint32_t latch = FromAddress ? address : data;
  return LatchMap::Prg32k(latch >> PrgShift, latch >> ChrShift, LatchMap::NMT_KEEP);
}

// A 32K PRG bank alone, from every bit; CHR stays as it is.
inline LatchMap LatchPrg32k(std::uint32_t, std::uint32_t data) { return LatchMap::Prg32k(data, LatchMap::NMT_KEEP); }

}  // namespace Vud::Core::Boards
