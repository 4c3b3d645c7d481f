// Active Enterprises' multicart: the written address is the register, picking one of up to three
// 512K PRG chips, a 32K or 16K bank in it, the CHR bank with two data bits, and the mirroring.

#include <cstdint>

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud::Core::Boards::Ae {

// Address bits 11-12 pick the chip (the third answers to both bits set, the first again to bit 12
// alone), bits 7-10 the 32K bank in it.
LatchMap RuleStandard(std::uint32_t address, std::uint32_t data) {
  const std::uint32_t bank = (address >> 7 & 0x1F) + ((address & 0x1800) == 0x1800 ? 16 : 0);
  const std::uint32_t chrBank = (address & 0x0F) << 2 | (data & 0x3);
  const LatchMap::Nmt nmt = LatchMap::HorizontalIf(address & 0x2000);

  if (!(address & 0x20)) return LatchMap::Prg32k(bank, chrBank, nmt);

  // Deliberately kept as the board computes it: the 16K bank doubles the index (4 x bank plus
  // twice bit 6, not 2 x bank plus bit 6).
  return LatchMap::Prg16k(bank * 4 + (address >> 5 & 0x2), chrBank, nmt);
}

using Standard = Latch<&RuleStandard>;

}  // namespace Vud::Core::Boards::Ae

ZVR_BOARD_FAMILY(aeFamily, ZVR_BOARD_MAKER(Ae::Standard))
