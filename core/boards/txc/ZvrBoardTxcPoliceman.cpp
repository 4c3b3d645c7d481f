// A latch with bus conflicts at $8400-$FFFE: the high nibble picks the 32K PRG bank, the byte
// the 8K CHR bank.

#include <cstdint>

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud::Core::Boards::Txc {

LatchMap RulePoliceman(std::uint32_t, std::uint32_t data) {
  return LatchMap::Prg32k(data >> 4, data, LatchMap::NMT_KEEP);
}

using Policeman = Latch<&RulePoliceman, 0x8400, 0xFFFE, true, &LatchPowerOnPrg32k0>;

}  // namespace Vud::Core::Boards::Txc

ZVR_BOARD_FAMILY(txcPolicemanFamily, ZVR_BOARD_MAKER(Txc::Policeman))
