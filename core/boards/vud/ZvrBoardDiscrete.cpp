// Boards named after the logic chips that do their banking.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardLatch.hpp"
#include "core/boards/ZvrBoardLatchPrgChr.hpp"

namespace Vud::Core::Boards::Discrete {

// An 8K CHR latch at $6000-$7FFF whose two data lines are wired crossed; the PRG banks and the
// CHR bank at power-on are the base's.
LatchMap Rule74x139x74(std::uint32_t, std::uint32_t data) {
  return {{0, 0}, (data >> 1 & 0x1) | (data << 1 & 0x2), LatchMap::NMT_KEEP, LatchMap::KEEP_PRG};
}
using Ic74x139x74 = Latch<&Rule74x139x74, 0x6000, 0x7FFF, false, &LatchPowerOnKeep>;

// One latch for a 16K PRG bank at $8000 (high nibble) and an 8K CHR bank (low nibble);
// the (b) board also drives one-screen mirroring from bit 7.
class Ic74x161x161x32 : public Board {
 public:
  using Board::Board;

  static constexpr Type::Id ONE_SCREEN = 0x98450030;

 private:
  void SubReset(bool) override {
    if (board.id == ONE_SCREEN)
      MapPokes<Ic74x161x161x32, &Ic74x161x161x32::Poke_8000_1>(0x8000, 0xFFFF);
    else
      MapPokes<Ic74x161x161x32, &Ic74x161x161x32::Poke_8000_0>(0x8000, 0xFFFF);
  }

  void Poke_8000_0(std::uint32_t address, std::uint32_t data) {
    data = GetBusData(address, data);
    ppu->Update();
    chr.SwapBank<SIZE_8K, 0x0000>(data);
    prg.SwapBank<SIZE_16K, 0x0000>(data >> 4);
  }

  void Poke_8000_1(std::uint32_t address, std::uint32_t data) {
    data = GetBusData(address, data);
    ppu->SetMirroring((data & 0x80) ? Ppu::NMT_1 : Ppu::NMT_0);
    chr.SwapBank<SIZE_8K, 0x0000>(data);
    prg.SwapBank<SIZE_16K, 0x0000>(data >> 4);
  }
};

// A latch at $6000-$7FFF: a 32K PRG bank from the low bits, an 8K CHR bank from bits 2 up.
using Ic74x161x138 = Latch<&LatchPrg32kChr8k<0, 2>, 0x6000, 0x7FFF, false, &LatchPowerOnPrg32k0>;

// GxROM's latch with the nibbles swapped: a 32K PRG bank from the low nibble and an 8K CHR bank
// from the high nibble.
using Ic74x377 = Latch<&LatchPrg32kChr8k<0, 4>, 0x8000, 0xFFFF, true, &LatchPowerOnPrg32k0>;

}  // namespace Vud::Core::Boards::Discrete

ZVR_BOARD_FAMILY(discreteFamily, ZVR_BOARD_MAKER(Discrete::Ic74x139x74), ZVR_BOARD_MAKER(Discrete::Ic74x161x138),
                 ZVR_BOARD_MAKER(Discrete::Ic74x161x161x32), ZVR_BOARD_MAKER(Discrete::Ic74x377))
