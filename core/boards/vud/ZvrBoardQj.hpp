#pragma once
// The two-game MMC3 board: one outer bit written at $6000-$7FFF picks the 128K half of
// PRG and of CHR.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc3Outer6000.hpp"

namespace Vud {
namespace Core {
namespace Boards {

struct QjOuter {
  static constexpr std::uint32_t CHUNK = AsciiId<'Q', 'J'>::V;
  static constexpr std::uint32_t OUTER_BITS = 0x1;

  static unsigned Prg(unsigned bank, std::uint32_t outer) { return (bank & 0x0F) | outer << 4; }
  static unsigned Chr(unsigned bank, std::uint32_t outer) { return (bank & 0x7F) | outer << 7; }
};

using Qj = Mmc3Outer6000<QjOuter>;

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
