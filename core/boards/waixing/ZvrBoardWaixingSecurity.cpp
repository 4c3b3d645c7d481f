// The MMC3 whose PRG and CHR bank numbers pass through bit permutations while $5000 bit 1 is set.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3Outer.hpp"

namespace Vud::Core::Boards::Waixing {

// The scramble bit alone at $5000.
struct SecurityOuter {
  static constexpr std::uint32_t CHUNK = AsciiId<'W', 'S', 'C'>::V;
  static constexpr std::uint32_t FIRST = 0x5000, LAST = 0x5000, MASK = 0, MATCH = 0;
  static constexpr std::uint32_t OUTER_BITS = 0x2;

  // Bits 0, 4, 3, 1, 2 become bits 0-4; the higher ones are dropped.
  static unsigned Prg(unsigned bank, std::uint32_t scramble) {
    if (!scramble) return bank;
    return (bank & 0x01) | ((bank >> 3) & 0x02) | ((bank >> 1) & 0x04) | ((bank << 2) & 0x18);
  }

  // Bits 0, 1 stay; 2 to 5, 3 to 2, 4 to 6, 5 to 7, 6 to 4, 7 to 3.
  static unsigned Chr(unsigned bank, std::uint32_t scramble) {
    if (!scramble) return bank;
    return (bank & 0x03) | ((bank >> 1) & 0x04) | ((bank >> 4) & 0x08) | ((bank >> 2) & 0x10) | ((bank << 3) & 0x20) |
           ((bank << 2) & 0xC0);
  }
};

using Security = Mmc3OuterReg<SecurityOuter>;

}  // namespace Vud::Core::Boards::Waixing

ZVR_BOARD_FAMILY(waixingSecurityFamily, ZVR_BOARD_MAKER(Waixing::Security))
