// A six-game cartridge: the address of a write to $6000-$67FF latches the 32K PRG bank, the
// mirroring and the upper CHR bits, and opens the CHR register at $8000-$FFFF.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardRegs.hpp"

namespace Vud::Core::Boards::Caltron {

class Mc6in1 : public RegsBoard<Mc6in1> {
 public:
  using RegsBoard::RegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'C', '6', '1'>::V;

  void Regs(Fields& each) {
    each(reg, 0xFF);
  }

 private:
  void SubReset(bool hard) override {
    if (hard) {
      ClearRegs();
      prg.SwapBank<SIZE_32K, 0x0000>(0);
    }
    MapPokes<Mc6in1, &Mc6in1::Poke_6000>(0x6000, 0x67FF);
    MapPokes<Mc6in1, &Mc6in1::Poke_8000>(0x8000, 0xFFFF);
  }

  void Poke_6000(std::uint32_t address, std::uint32_t) {
    reg = address & 0xFF;
    prg.SwapBank<SIZE_32K, 0x0000>(address & 0x7);
    ppu->SetMirroring(address & 0x10 ? Ppu::NMT_H : Ppu::NMT_V);
  }

  // Open only while bit 2 of the outer register is set.
  void Poke_8000(std::uint32_t, std::uint32_t data) {
    if (!(reg & 0x4)) return;
    ppu->Update();
    chr.SwapBank<SIZE_8K, 0x0000>(((reg >> 1) & 0x0C) | (data & 0x3));
  }

  // The low byte of the address last written at $6000-$67FF.
  std::uint32_t reg = 0;
};

}  // namespace Vud::Core::Boards::Caltron

ZVR_BOARD_FAMILY(caltronFamily, ZVR_BOARD_MAKER(Caltron::Mc6in1))
