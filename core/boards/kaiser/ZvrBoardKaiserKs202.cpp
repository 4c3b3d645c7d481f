// Kaiser KS-202: a 16-bit CPU-cycle counter that counts up and reloads on overflow, a select
// and data pair for three 8K PRG banks and the $6000 window, and, decoded from address bits
// of $F000-$FFFF, the fifth PRG bank bit, mirroring and eight 1K CHR banks. The KS-7032 is the
// same chip reading PRG-ROM through the $6000 window.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Kaiser {

// Register writes reach handlers that SubReset maps in 4K steps, and these change either the IRQ
// unit or the PRG, CHR and window banks. The counter sits inside a timer that may run its clocks
// late, so handlers that touch it call irq.Update() first. A PRG bank number is put together from
// two decodes of one $F000-$FFFF write, each keeping the bits the other owns.
class Ks202 : public Board {
 public:
  explicit Ks202(const Context& context) : Board(context), irq(*context.cpu) {}

  class Irq {
   public:
    void Reset(bool hard) {
      if (hard) *this = Irq();
    }

    // An IRQ comes 0x10000 - latch clocks after a reload: with latch 0xFFFE the first clock gives
    // 0xFFFF, the second reloads and fires.
    bool Clock() {
      if (count == 0xFFFF) {
        count = latch;
        return true;
      }
      ++count;
      return false;
    }

    // The same clocks in closed form, for the scheduled timer.
    std::uint32_t ClocksUntilIrq() const { return 0x10000 - (count & 0xFFFF); }
    // Has to equal that many Clock() calls, with at most one overflow and that on the last clock,
    // so clocks may not exceed ClocksUntilIrq(). From count 0xFFF0, 15 clocks give 0xFFFF and 16
    // give the latch.
    void Advance(std::uint32_t clocks) {
      if (clocks == ClocksUntilIrq())
        count = latch;
      else
        count += clocks;
    }

    void Regs(Fields& each) {
      each(ctrl, 0xFF);
      each.Word(count, 0xFFFF);
      each.Word(latch, 0xFFFF);
    }

    std::uint32_t count = 0;
    std::uint32_t latch = 0;
    std::uint32_t ctrl = 0;
  };

  static constexpr std::uint32_t CHUNK_K02 = AsciiId<'K', '0', '2'>::V;

  void Regs(Fields& each) { each(select, 0xFF); }

 protected:
  void SubReset(bool hard) override {
    if (hard) select = 0;
    // A soft reset keeps the counter, the latch and a running connection; a hard one clears and
    // disconnects them.
    irq.Reset(hard, !hard && irq.Connected());

    MapPokes<Ks202, &Ks202::Poke_8000<0>>(0x8000, 0x8FFF);
    MapPokes<Ks202, &Ks202::Poke_8000<1>>(0x9000, 0x9FFF);
    MapPokes<Ks202, &Ks202::Poke_8000<2>>(0xA000, 0xAFFF);
    MapPokes<Ks202, &Ks202::Poke_8000<3>>(0xB000, 0xBFFF);
    MapPokes<Ks202, &Ks202::Poke_C000>(0xC000, 0xCFFF);
    MapPokes<Ks202, &Ks202::Poke_D000>(0xD000, 0xDFFF);
    MapPokes<Ks202, &Ks202::Poke_E000>(0xE000, 0xEFFF);
    MapPokes<Ks202, &Ks202::Poke_F000>(0xF000, 0xFFFF);
  }

 private:
  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_K02);
    Fields::SaveChunk(saver, CHUNK_REG, *this);
    Fields::SaveChunk(saver, CHUNK_IRQ, irq.GetUnit());
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_K02) return;
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_REG) {
        Fields::Load(loader, *this);
      } else if (chunk == CHUNK_IRQ) {
        Fields::Load(loader, irq.GetUnit());
        // The connection is rebuilt from ctrl, so the unit has to be loaded first.
        irq.Connect(irq.GetUnit().ctrl & 0x0F);
      }
    });
  }

  // Latch nibbles, $8000 (bits 0-3) to $B000 (bits 12-15).
  template <std::uint32_t Nibble>
  void Poke_8000(std::uint32_t, std::uint32_t data) {
    // Clocks already due must still reload from the old latch. Writing 0x0A as nibble 2 turns
    // latch 0x1234 into 0x1A34.
    irq.Update();
    Irq& unit = irq.GetUnit();
    unit.latch = (unit.latch & ~(0xFU << Nibble * 4)) | (data & 0x0F) << Nibble * 4;
  }

  void Poke_C000(std::uint32_t, std::uint32_t data) {
    irq.Update();
    Irq& unit = irq.GetUnit();
    unit.ctrl = data;
    irq.Connect(data & 0x0F);
    // A zero low nibble stops the counter and leaves its count alone.
    if (data & 0x0F) unit.count = unit.latch;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  void Poke_D000(std::uint32_t, std::uint32_t) {
    // Catching up first lets an overflow already due raise its IRQ before the clear, not after it.
    irq.Update();
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  void Poke_E000(std::uint32_t, std::uint32_t data) { select = data; }

  void Poke_F000(std::uint32_t address, std::uint32_t data) {
    const std::uint32_t reg = select & 0x0F;
    if (reg >= 1 && reg <= 3) {
      const std::uint32_t slot = (reg - 1) * SIZE_8K;
      // Runs for every address in the range, so a CHR or mirroring write also changes the selected
      // bank. Bit 4 is kept here.
      prg.Source(0).SwapBank<SIZE_8K>(slot, (prg.GetBank<SIZE_8K>(slot) & 0x10) | (data & 0x0F));
    } else if (reg == 4) {
      wrk.Source(0).SwapBank<SIZE_8K, 0x0000>(data);
    }

    switch (address & 0xC00) {
      case 0x000: {
        const std::uint32_t slot = (address & 0x3) * SIZE_8K;
        // With select 2, writing 0x15 to $F001 sets the low bits above and bit 4 here, giving bank
        // 0x15. Address 3 would be the fourth slot and is skipped.
        if (slot < 3 * SIZE_8K) prg.Source(0).SwapBank<SIZE_8K>(slot, (prg.GetBank<SIZE_8K>(slot) & 0x0F) | (data & 0x10));
        break;
      }
      case 0x800:
        ppu->SetMirroring((data & 0x1) ? Ppu::NMT_V : Ppu::NMT_H);
        break;
      case 0xC00:
        // Pixels due before this write must still be drawn from the old CHR bank.
        ppu->Update();
        chr.Source(0).SwapBank<SIZE_1K>((address & 0x7) * SIZE_1K, data);
        break;
      default:
        break;
    }
  }

  std::uint32_t select = 0;
  Timer::M2<Irq, 1> irq;
};

// Shares the save format of its base, chunk id included.
class Ks7032 : public Ks202 {
 public:
  using Ks202::Ks202;

 private:
  void SubReset(bool hard) override {
    Ks202::SubReset(hard);
    Map(0x6000, 0x7FFF, OpenWindowPeek());
  }
};

}  // namespace Vud::Core::Boards::Kaiser

ZVR_BOARD_FAMILY(kaiserKs202Family, ZVR_BOARD_MAKER(Kaiser::Ks202), ZVR_BOARD_MAKER(Kaiser::Ks7032))
