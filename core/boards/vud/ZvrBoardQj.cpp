// The two-game MMC3 board: one outer bit written at $6000-$7FFF picks the 128K half of
// PRG and of CHR.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3Outer.hpp"

namespace Vud::Core::Boards {

struct QjOuter {
  static constexpr std::uint32_t CHUNK = AsciiId<'Q', 'J'>::V;
  static constexpr std::uint32_t FIRST = 0x6000, LAST = 0x7FFF, MASK = 0, MATCH = 0;
  static constexpr std::uint32_t OUTER_BITS = 0x1;

  static unsigned Prg(unsigned bank, std::uint32_t outer) { return (bank & 0x0F) | outer << 4; }
  static unsigned Chr(unsigned bank, std::uint32_t outer) { return (bank & 0x7F) | outer << 7; }
};

using Qj = Mmc3OuterReg<QjOuter>;

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(qjFamily, ZVR_BOARD_MAKER(Qj))
