#pragma once
// Two registers at $5FF1 and $5FF2: the 32K PRG bank and the 8K CHR bank.

#include <cstdint>

#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

LatchMap RuleXzy(std::uint32_t address, std::uint32_t data);

using Xzy = Latch<&RuleXzy, 0x5FF1, 0x5FF2, false, &LatchPowerOnKeep>;

}  // namespace Unlicensed
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
