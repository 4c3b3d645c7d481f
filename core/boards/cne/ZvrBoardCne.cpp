// Latch boards: Decathlon latches 32K PRG and 8K CHR from the address alone, Shlz both from one
// byte written at $4020-$5FFF, and Psb has eight bank registers at $6000-$67FF beside its W-RAM.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud::Core::Boards::Cne {

// $8065-$80A4 pick the 32K PRG bank, $80A5-$80E4 the 8K CHR bank; the data is not used.
LatchMap RuleDecathlon(std::uint32_t address, std::uint32_t) {
  if (address < 0x80A5) return LatchMap::Prg32k((address - 0x8065) & 0x3, LatchMap::NMT_KEEP);
  return {{0, 0}, (address - 0x80A5) & 0x7, LatchMap::NMT_KEEP, LatchMap::KEEP_PRG};
}

LatchMap RuleShlz(std::uint32_t, std::uint32_t data) { return LatchMap::Prg32k(data >> 4, data, LatchMap::NMT_KEEP); }

using Decathlon = Latch<&RuleDecathlon, 0x8065, 0x80E4, false, &LatchPowerOnPrg32k0>;
using Shlz = Latch<&RuleShlz, 0x4020, 0x5FFF, false, &LatchPowerOnKeep>;

class Psb : public Board {
 public:
  using Board::Board;

 private:
  // Writes only: the W-RAM reads stay the base's. A0-A2 pick the register.
  void SubReset(bool) override {
    Map(0x6000, 0x67FF, PrgSwap8k0(), 0x7, 0x0);
    Map(0x6000, 0x67FF, PrgSwap8k1(), 0x7, 0x1);
    Map(0x6000, 0x67FF, PrgSwap8k2(), 0x7, 0x2);
    Map(0x6000, 0x67FF, PrgSwap8k3(), 0x7, 0x3);
    Map(0x6000, 0x67FF, ChrSwap2k0(), 0x7, 0x4);
    Map(0x6000, 0x67FF, ChrSwap2k1(), 0x7, 0x5);
    Map(0x6000, 0x67FF, ChrSwap2k2(), 0x7, 0x6);
    Map(0x6000, 0x67FF, ChrSwap2k3(), 0x7, 0x7);
  }
};

}  // namespace Vud::Core::Boards::Cne

ZVR_BOARD_FAMILY(cneFamily, ZVR_BOARD_MAKER(Cne::Decathlon), ZVR_BOARD_MAKER(Cne::Psb), ZVR_BOARD_MAKER(Cne::Shlz))
