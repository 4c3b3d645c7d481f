// Two small boards of the "magic" games: MagicKidGoogoo (a 16K PRG bank chosen by address
// and data, four 2K CHR registers) and MagicSeries' MagicDragon (one latch for 32K PRG and
// 8K CHR).

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud {
namespace Core {
namespace Boards {

class MagicKidGoogoo : public Board {
 public:
  explicit MagicKidGoogoo(const Context& context) : Board(context) {}

 private:
  void SubReset(bool hard) override {
    if (hard) prg.SwapBank<SIZE_16K, 0x4000>(0);

    // $8000-$9FFF and $C000-$DFFF (A13 clear) pick PRG, $A000-$BFFF the CHR register A0-A1 name.
    MapPokes<MagicKidGoogoo, &MagicKidGoogoo::Poke_8000>(0x8000, 0xDFFF, 0x2000, 0x0000);
    MapPokes<MagicKidGoogoo, &MagicKidGoogoo::Poke_A000>(0xA000, 0xBFFF);
  }

  // Address bits 11-14 reach the bank number too, OR-ed with the data's low three bits.
  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    prg.SwapBank<SIZE_16K, 0x0000>(address >> 11 | (data & 0x7));
  }

  void Poke_A000(std::uint32_t address, std::uint32_t data) {
    static constexpr Io::Port::Poker ports[4] = {&Poke_Chr_2k_0, &Poke_Chr_2k_1, &Poke_Chr_2k_2, &Poke_Chr_2k_3};
    ports[address & 0x3](this, address, data);
  }
};

namespace MagicSeries {

LatchMap RuleMagicDragon(std::uint32_t, std::uint32_t data) { return LatchMap::Prg32k(data >> 1, data, LatchMap::NMT_KEEP); }

using MagicDragon = Latch<&RuleMagicDragon>;

}  // namespace MagicSeries

ZVR_BOARD_FAMILY(magicFamily, ZVR_BOARD_MAKER(MagicKidGoogoo), ZVR_BOARD_MAKER(MagicSeries::MagicDragon));

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
