// One latch at every address of $4100-$5FFF with bit 8 set: 32K PRG, 8K CHR and mirroring.

#include <cstdint>

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud::Core::Boards::Hes {

// Data bit 6 is CHR bank bit 3.
LatchMap RuleStandard(std::uint32_t address, std::uint32_t data) {
  if (!(address & 0x100)) return LatchMap::Keep();
  return LatchMap::Prg32k((data >> 3) & 0x7, ((data >> 3) & 0x8) | (data & 0x7), LatchMap::VerticalIf(data & 0x80));
}

using Standard = Latch<&RuleStandard, 0x4100, 0x5FFF, false, &LatchPowerOnPrg32k0>;

}  // namespace Vud::Core::Boards::Hes

ZVR_BOARD_FAMILY(hesFamily, ZVR_BOARD_MAKER(Hes::Standard))
