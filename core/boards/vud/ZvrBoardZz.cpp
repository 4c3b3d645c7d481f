// The multi-game MMC3 board: a three-bit outer register written at $6000-$7FFF picks the
// 128K half of PRG and CHR and narrows the PRG banks of the smaller games.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3Outer.hpp"

namespace Vud::Core::Boards {

struct ZzOuter {
  static constexpr std::uint32_t CHUNK = AsciiId<'Z', 'Z'>::V;
  static constexpr std::uint32_t FIRST = 0x6000, LAST = 0x7FFF, MASK = 0, MATCH = 0;
  static constexpr std::uint32_t OUTER_BITS = 0x7;

  static unsigned Prg(unsigned bank, std::uint32_t outer) {
    return (bank & (outer << 1 | 0x7)) | (outer << 2 & 0x10) | ((outer & 0x3) == 0x3 ? 0x08 : 0x00);
  }
  static unsigned Chr(unsigned bank, std::uint32_t outer) { return (bank & 0x7F) | (outer << 5 & 0x80); }
};

using Zz = Mmc3OuterReg<ZzOuter>;

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(zzFamily, ZVR_BOARD_MAKER(Zz))
