#pragma once
// One latch at every address of $4100-$5FFF with bit 8 set: 32K PRG, 8K CHR and mirroring.

#include <cstdint>

#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Hes {

LatchMap RuleStandard(std::uint32_t address, std::uint32_t data);

using Standard = Latch<&RuleStandard, 0x4100, 0x5FFF, false, &LatchPowerOnPrg32k0>;

}  // namespace Hes
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
