#pragma once
// Latches on the address: the 32K PRG bank is address >> 3; Zs also takes the mirroring from
// the data.

#include <cstdint>

#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Waixing {

LatchMap RuleDqv7(std::uint32_t address, std::uint32_t data);
LatchMap RuleZs(std::uint32_t address, std::uint32_t data);

using Dqv7 = Latch<&RuleDqv7, 0x8000, 0xFFFF, false, &LatchPowerOnPrg32k0>;
using Zs = Latch<&RuleZs, 0x8000, 0xFFFF, false, &LatchPowerOnPrg32k0>;

}  // namespace Waixing
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
