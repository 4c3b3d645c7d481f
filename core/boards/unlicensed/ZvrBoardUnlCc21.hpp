#pragma once
// A latch on the address alone: the one-screen page and the 8K CHR bank.

#include <cstdint>

#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

LatchMap RuleCc21(std::uint32_t address, std::uint32_t data);

using Cc21 = Latch<&RuleCc21, 0x8000, 0xFFFF, false, &LatchPowerOnKeep>;

}  // namespace Unlicensed
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
