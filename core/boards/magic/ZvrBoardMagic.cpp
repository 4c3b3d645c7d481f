// Two small boards of the "magic" games: MagicKidGoogoo (a 16K PRG bank chosen by address
// and data, four 2K CHR registers) and MagicSeries' MagicDragon (one latch for 32K PRG and
// 8K CHR).

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud::Core::Boards {

class MagicKidGoogoo : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool hard) override {
    if (hard) prg.SwapBank<SIZE_16K, 0x4000>(0);

    // $8000-$9FFF and $C000-$DFFF (A13 clear) pick PRG, $A000-$BFFF the CHR register A0-A1 name.
    MapPokes<MagicKidGoogoo, &MagicKidGoogoo::Poke_8000>(0x8000, 0xDFFF, 0x2000, 0x0000);
    Map(0xA000, 0xBFFF, ChrSwap2k0(), 0x3, 0x0);
    Map(0xA000, 0xBFFF, ChrSwap2k1(), 0x3, 0x1);
    Map(0xA000, 0xBFFF, ChrSwap2k2(), 0x3, 0x2);
    Map(0xA000, 0xBFFF, ChrSwap2k3(), 0x3, 0x3);
  }

  // Address bits 11-14 reach the bank number too, OR-ed with the data's low three bits.
  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    prg.SwapBank<SIZE_16K, 0x0000>(address >> 11 | (data & 0x7));
  }
};

namespace MagicSeries {

LatchMap RuleMagicDragon(std::uint32_t, std::uint32_t data) { return LatchMap::Prg32k(data >> 1, data, LatchMap::NMT_KEEP); }

using MagicDragon = Latch<&RuleMagicDragon>;

}  // namespace MagicSeries
}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(magicFamily, ZVR_BOARD_MAKER(MagicKidGoogoo), ZVR_BOARD_MAKER(MagicSeries::MagicDragon))
