// One 32K PRG register on every address of $8000-$FFFF.

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardLatch.hpp"
#include "core/boards/ZvrBoardLatchPrgChr.hpp"

namespace Vud::Core::Boards::Txc {

using Mxmdhtwo = Latch<&LatchPrg32k, 0x8000, 0xFFFF, false, &LatchPowerOnPrg32k0>;

}  // namespace Vud::Core::Boards::Txc

ZVR_BOARD_FAMILY(txcMxmdhtwoFamily, ZVR_BOARD_MAKER(Txc::Mxmdhtwo))
