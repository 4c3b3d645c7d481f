// Two registers at $5FF1 and $5FF2: the 32K PRG bank and the 8K CHR bank.

#include <cstdint>

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud::Core::Boards::Unlicensed {

LatchMap RuleXzy(std::uint32_t address, std::uint32_t data) {
  if (address == 0x5FF1) return LatchMap::Prg32k(data >> 1, LatchMap::NMT_KEEP);
  return {{0, 0}, data, LatchMap::NMT_KEEP, LatchMap::KEEP_PRG};
}

using Xzy = Latch<&RuleXzy, 0x5FF1, 0x5FF2, false, &LatchPowerOnKeep>;

}  // namespace Vud::Core::Boards::Unlicensed

ZVR_BOARD_FAMILY(unlXzyFamily, ZVR_BOARD_MAKER(Unlicensed::Xzy))
