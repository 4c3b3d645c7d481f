// Latches on the address: the 32K PRG bank is address >> 3; Zs also takes the mirroring from
// the data.

#include <cstdint>

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud::Core::Boards::Waixing {

LatchMap RuleDqv7(std::uint32_t address, std::uint32_t data);
LatchMap RuleZs(std::uint32_t address, std::uint32_t data);

using Dqv7 = Latch<&RuleDqv7, 0x8000, 0xFFFF, false, &LatchPowerOnPrg32k0>;
using Zs = Latch<&RuleZs, 0x8000, 0xFFFF, false, &LatchPowerOnPrg32k0>;

// The data plays no part.
LatchMap RuleDqv7(std::uint32_t address, std::uint32_t) { return LatchMap::Prg32k(address >> 3, LatchMap::NMT_KEEP); }

// Data bits 0-1: vertical, horizontal, one-screen page 0, one-screen page 1.
LatchMap RuleZs(std::uint32_t address, std::uint32_t data) {
  return LatchMap::Prg32k(address >> 3, static_cast<LatchMap::Nmt>(LatchMap::NMT_VERTICAL + (data & 0x3)));
}

}  // namespace Vud::Core::Boards::Waixing

ZVR_BOARD_FAMILY(waixingZsFamily, ZVR_BOARD_MAKER(Waixing::Dqv7), ZVR_BOARD_MAKER(Waixing::Zs))
