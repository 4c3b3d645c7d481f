// GxROM: one latch, the high nibble a 32K PRG bank and the low nibble an 8K CHR bank.

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardLatch.hpp"
#include "core/boards/ZvrBoardLatchPrgChr.hpp"

namespace Vud::Core::Boards {

using GxRom = Latch<&LatchPrg32kChr8k<4, 0>, 0x8000, 0xFFFF, true, &LatchPowerOnPrg32k0>;

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(gxRomFamily, ZVR_BOARD_MAKER(GxRom))
