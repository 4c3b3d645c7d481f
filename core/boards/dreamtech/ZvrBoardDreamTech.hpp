#pragma once
// One 16K PRG register at $5020; the last 16K stays at $C000.

#include <cstdint>

#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace DreamTech {

LatchMap RuleD01(std::uint32_t address, std::uint32_t data);

using D01 = Latch<&RuleD01, 0x5020, 0x5020, false, &LatchPowerOnKeep>;

}  // namespace DreamTech
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
