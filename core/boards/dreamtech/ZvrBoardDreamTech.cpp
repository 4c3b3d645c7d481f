// One 16K PRG register at $5020; the last 16K stays at $C000.

#include <cstdint>

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud::Core::Boards::DreamTech {

LatchMap RuleD01(std::uint32_t, std::uint32_t data) {
  return {{data, 0}, 0, LatchMap::NMT_KEEP, LatchMap::KEEP_PRG_C000 | LatchMap::KEEP_CHR};
}

using D01 = Latch<&RuleD01, 0x5020, 0x5020, false, &LatchPowerOnKeep>;

}  // namespace Vud::Core::Boards::DreamTech

ZVR_BOARD_FAMILY(dreamTechFamily, ZVR_BOARD_MAKER(DreamTech::D01))
