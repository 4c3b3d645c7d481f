#pragma once
// Active Enterprises' multicart: the written address is the register, picking one of up to three
// 512K PRG chips, a 32K or 16K bank in it, the CHR bank with two data bits, and the mirroring.

#include <cstdint>

#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Ae {

LatchMap RuleStandard(std::uint32_t address, std::uint32_t data);

using Standard = Latch<&RuleStandard>;

}  // namespace Ae
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
