// Tengen's other boards: the 800037, a RAMBO-1 whose CHR bank registers' bit 7 pick the name-table
// pages, and the discrete 800008 latch.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardLatch.hpp"
#include "core/boards/ZvrBoardLatchPrgChr.hpp"
#include "core/boards/tengen/ZvrBoardTengenRambo1.hpp"

namespace Vud::Core::Boards::Tengen {

class T800037 : public Rambo1 {
 public:
  using Rambo1::Rambo1;

 private:
  // No mirroring register: the name tables follow the CHR registers.
  void SubReset(bool hard) override {
    Rambo1::SubReset(hard);
    Map(0xA000, 0xAFFF, NopPoke(), 0x1, 0x0);
  }

  // Bit 7 clear selects page 1 of the console's name-table RAM, set page 0.
  void UpdateChr() const override {
    Rambo1::UpdateChr();

    // The CHR registers that serve the four slots, by the CHR inversion bit.
    static constexpr std::uint8_t PLAIN[4] = {0, 0, 1, 1}, INVERTED[4] = {2, 3, 4, 5};
    const std::uint8_t* const serving = (regs.ctrl & 0x80) ? INVERTED : PLAIN;
    for (std::uint32_t slot = 0; slot < 4; ++slot)
      nmt.Source(0).SwapBank<SIZE_1K>(slot * SIZE_1K, (regs.chr[serving[slot]] & 0x80) ? 0 : 1);
  }
};

// The latch sees the ROM byte too; power-on leaves the base's banks.
using T800008 = Latch<&LatchPrg32kChr8k<3, 0>, 0x8000, 0xFFFF, true, &LatchPowerOnKeep>;

}  // namespace Vud::Core::Boards::Tengen

ZVR_BOARD_FAMILY(tengenFamily, ZVR_BOARD_MAKER(Tengen::T800037), ZVR_BOARD_MAKER(Tengen::T800008))
