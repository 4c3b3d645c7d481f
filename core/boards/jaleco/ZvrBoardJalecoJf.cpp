/*
 * Decodes the data byte of each latch write: the rule functions return the banks and mirroring for
 * the Latch template, while Jf17 switches its banks and starts speech itself.
 */
#include "core/boards/jaleco/ZvrBoardJalecoJf.hpp"

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Jaleco {

LatchMap RuleJf11(std::uint32_t, std::uint32_t data) { return LatchMap::Prg32k(data >> 4, data, LatchMap::NMT_KEEP); }

// CHR bank bit 2 is data bit 6.
LatchMap RuleJf13(std::uint32_t, std::uint32_t data) {
  // Data 0x51 gives PRG bank 1 and CHR bank 5.
  return LatchMap::Prg32k(data >> 4 & 0x3, (data & 0x3) | (data >> 4 & 0x4), LatchMap::NMT_KEEP);
}

LatchMap RuleJf16(std::uint32_t, std::uint32_t data) {
  return LatchMap::Prg16kPair(data, ~0U, data >> 4, (data & 0x08) ? LatchMap::NMT_ONE_1 : LatchMap::NMT_ONE_0);
}

void Jf17::Poke_8000(std::uint32_t address, std::uint32_t data) {
  const std::uint32_t value = GetBusData(address, data);

  // The command bits are independent, so one write can do all three: 0xE3 selects CHR bank 3 and
  // PRG bank 3 and starts a sample.
  if (value & 0x40) {
    ppu->Update();
    chr.SwapBank<SIZE_8K, 0x0000>(value & 0x0F);
  }
  if (value & 0x80) prg.Source(0).SwapBank<SIZE_16K>(prgSlot, value & 0x0F);
  if ((value & 0x30) == 0x20) sound.Play(address & 0x1F);
}

}  // namespace Vud::Core::Boards::Jaleco

ZVR_BOARD_FAMILY(jalecoJfFamily, ZVR_BOARD_MAKER(Jaleco::Jf11), ZVR_BOARD_MAKER(Jaleco::Jf13),
                 ZVR_BOARD_MAKER(Jaleco::Jf16), ZVR_BOARD_MAKER(Jaleco::Jf17), ZVR_BOARD_MAKER(Jaleco::Jf19))
