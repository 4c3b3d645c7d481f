// A latch on the address alone: the one-screen page and the 8K CHR bank.

#include <cstdint>

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud::Core::Boards::Unlicensed {

// The data is not used.
LatchMap RuleCc21(std::uint32_t address, std::uint32_t) {
  return {{0, 0}, address, address & 0x2 ? LatchMap::NMT_ONE_1 : LatchMap::NMT_ONE_0, LatchMap::KEEP_PRG};
}

using Cc21 = Latch<&RuleCc21, 0x8000, 0xFFFF, false, &LatchPowerOnKeep>;

}  // namespace Vud::Core::Boards::Unlicensed

ZVR_BOARD_FAMILY(unlCc21Family, ZVR_BOARD_MAKER(Unlicensed::Cc21))
