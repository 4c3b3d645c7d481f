// AVE's boards: the D-1012 with two registers that also latch on reads and a self-locking first
// one, the NINA-001 with its registers at the top of the W-RAM window and the NINA-03/06 latch
// in the expansion area.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardRegs.hpp"

namespace Vud::Core::Boards::Ave {

class D1012 : public RegsBoard<D1012> {
 public:
  using RegsBoard::RegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'A', 'D', '1'>::V;

  void Regs(Fields& each) {
    each(reg0, 0xFF);
    each(reg1, 0xFF);
  }

 private:
  void SubReset(bool hard) override {
    if (hard) {
      ClearRegs();
      Update();
    }
    MapPeeks<D1012, &D1012::Peek_FF80>(0xFF80, 0xFF9F);
    MapPokes<D1012, &D1012::Poke_FF80>(0xFF80, 0xFF9F);
    MapPeeks<D1012, &D1012::Peek_FFE8>(0xFFE8, 0xFFF7);
    MapPokes<D1012, &D1012::Poke_FFE8>(0xFFE8, 0xFFF7);
  }

  // A read latches the byte the ROM puts on the bus.
  std::uint32_t Peek_FF80(std::uint32_t address) {
    const std::uint32_t data = prg.Peek(address - 0x8000);
    Poke_FF80(address, data);
    return data;
  }

  void Poke_FF80(std::uint32_t, std::uint32_t data) {
    if (reg0 & 0x3F) return;
    reg0 = data & 0xFF;
    ppu->SetMirroring(data & 0x80 ? Ppu::NMT_H : Ppu::NMT_V);
    Update();
  }

  std::uint32_t Peek_FFE8(std::uint32_t address) {
    const std::uint32_t data = prg.Peek(address - 0x8000);
    Poke_FFE8(address, data);
    return data;
  }

  void Poke_FFE8(std::uint32_t, std::uint32_t data) {
    reg1 = data & 0xFF;
    Update();
  }

  // Bit 6 of the first register moves one bank bit from the first register to the second.
  void Update() {
    ppu->Update();
    if (reg0 & 0x40) {
      prg.SwapBank<SIZE_32K, 0x0000>((reg0 & 0x0E) | (reg1 & 0x01));
      chr.SwapBank<SIZE_8K, 0x0000>((reg0 & 0x0E) << 2 | (reg1 >> 4 & 0x7));
    } else {
      prg.SwapBank<SIZE_32K, 0x0000>(reg0 & 0x0F);
      chr.SwapBank<SIZE_8K, 0x0000>((reg0 & 0x0F) << 2 | (reg1 >> 4 & 0x3));
    }
  }

  std::uint32_t reg0 = 0;  // $FF80: locks itself once it holds a bank
  std::uint32_t reg1 = 0;  // $FFE8
};

class Nina001 : public Board {
 public:
  using Board::Board;

 private:
  // The three registers take writes only: reads still reach the W-RAM, which keeps its bytes.
  void SubReset(bool hard) override {
    if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);
    Map(0x7FFD, 0x7FFD, PrgSwap32k());
    Map(0x7FFE, 0x7FFE, ChrSwap4k0());
    Map(0x7FFF, 0x7FFF, ChrSwap4k1());
  }
};

class Nina06 : public Board {
 public:
  using Board::Board;

 private:
  // Decodes address bit 8 in $4100-$5FFF.
  void SubReset(bool hard) override {
    if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);
    MapPokes<Nina06, &Nina06::Poke_4100>(0x4100, 0x5FFF, 0x100, 0x100);
  }

  void Poke_4100(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    prg.SwapBank<SIZE_32K, 0x0000>(data >> 3);
    chr.SwapBank<SIZE_8K, 0x0000>(data);
  }
};

}  // namespace Vud::Core::Boards::Ave

ZVR_BOARD_FAMILY(aveFamily, ZVR_BOARD_MAKER(Ave::D1012), ZVR_BOARD_MAKER(Ave::Nina001), ZVR_BOARD_MAKER(Ave::Nina06))
