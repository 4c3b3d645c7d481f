// Latch boards with W-RAM: Standard latches a 32K PRG bank and the mirroring from one write at
// $8000-$FFFF; Xjzb takes the PRG bank at $5000-$5FFF and the mirroring at $8000-$FFFF.

#include <cstdint>

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud::Core::Boards::Hengedianzi {

LatchMap RuleStandard(std::uint32_t, std::uint32_t data) {
  return LatchMap::Prg32k(data, LatchMap::HorizontalIf(data & 0x20));
}

LatchMap RuleXjzb(std::uint32_t, std::uint32_t data) { return LatchMap::Prg32k(data >> 1, LatchMap::NMT_KEEP); }

using Standard = Latch<&RuleStandard, 0x8000, 0xFFFF, false, &LatchPowerOnPrg32k0>;

class Xjzb : public Latch<&RuleXjzb, 0x5000, 0x5FFF, false, &LatchPowerOnPrg32k0> {
 public:
  using Latch::Latch;

 private:
  void SubReset(bool hard) override {
    Latch::SubReset(hard);
    Map(0x8000, 0xFFFF, NmtSwapHv());
  }
};

}  // namespace Vud::Core::Boards::Hengedianzi

ZVR_BOARD_FAMILY(hengedianziFamily, ZVR_BOARD_MAKER(Hengedianzi::Standard), ZVR_BOARD_MAKER(Hengedianzi::Xjzb))
