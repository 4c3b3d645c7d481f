// A VRC-like pirate board: a programmable 8K PRG bank that swaps between $8000 and $C000, an
// 8K bank at $A000, eight 1K CHR banks written a nibble at a time, and a scanline up-counter
// of its own that fires when its low byte reaches $EE.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Unlicensed {

class Tf1201 : public Board {
 public:
  explicit Tf1201(const Context& context) : Board(context), irq(*context.cpu, *context.ppu) {}

  class Irq {
   public:
    void Reset(bool) { *this = Irq(); }

    bool Clock() {
      if (!enabled) return false;
      count = (count + 1) & BYTE_BITS;
      return count == FIRE_AT;
    }

    // After the enable, saved as 0 or 1.
    void Regs(Fields& each) { each(count, BYTE_BITS); }

    std::uint32_t enabled = 0;  // 0 or 2, as written
    std::uint32_t count = 0;
  };

  static constexpr std::uint32_t CHUNK_UT2 = AsciiId<'U', 'T', '2'>::V;

  void Regs(Fields& each) { each(prgSwap, BYTE_BITS); }

 private:
  static constexpr std::uint32_t BYTE_BITS = 0xFF;
  static constexpr std::uint32_t FIRE_AT = 0xEE;
  // Each write to the IRQ control steps the count back by this, but during line 240.
  static constexpr std::uint32_t CONTROL_STEP = 8;
  static constexpr int IDLE_LINE = 240;

  // Address bits 0-1 pick the register; $B000-$E003 decode bit 1 only.
  void SubReset(bool hard) override {
    irq.Reset(hard);
    if (hard) prgSwap = 0;

    MapPokes<Tf1201, &Tf1201::Poke_8000>(0x8000, 0x8FFF, 0x3, 0x0);
    Map(0x9000, 0x9FFF, NmtSwapHv(), 0x3, 0x0);
    Map(0xA000, 0xAFFF, PrgSwap8k1(), 0x3, 0x0);
    MapPokes<Tf1201, &Tf1201::Poke_9001>(0x9000, 0x9FFF, 0x3, 0x1);
    MapPokes<Tf1201, &Tf1201::Poke_B000>(0xB000, 0xE003, 0x2, 0x0);
    MapPokes<Tf1201, &Tf1201::Poke_B002>(0xB000, 0xE003, 0x2, 0x2);
    MapPokes<Tf1201, &Tf1201::Poke_F000>(0xF000, 0xFFFF, 0x3, 0x0);
    MapPokes<Tf1201, &Tf1201::Poke_F001>(0xF000, 0xFFFF, 0x1, 0x1);
    MapPokes<Tf1201, &Tf1201::Poke_F002>(0xF000, 0xFFFF, 0x3, 0x2);
  }

  void SubSave(State::Saver& saver) const override {
    const Irq& unit = irq.GetUnit();
    saver.Begin(CHUNK_UT2);
    Fields::SaveChunk(saver, CHUNK_REG, *this);
    saver.Begin(CHUNK_IRQ).Write8(unit.enabled ? 1 : 0);
    Fields::Save(saver, unit);
    saver.End().End();
  }
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_UT2) return;
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_REG) {
        Fields::Load(loader, *this);
      } else if (chunk == CHUNK_IRQ) {
        irq.GetUnit().enabled = loader.Read8() & 0x1;
        Fields::Load(loader, irq.GetUnit());
      }
    });
  }

  // The programmable bank sits at $8000, or at $C000 with the layout bit; the second-last bank
  // takes the other slot.
  void UpdatePrg(std::uint32_t bank) {
    const bool swapped = prgSwap & 0x2;
    prg.SwapBank<SIZE_8K, 0x0000>(swapped ? ~1U : bank);
    prg.SwapBank<SIZE_8K, 0x4000>(swapped ? bank : ~1U);
  }

  void Poke_8000(std::uint32_t, std::uint32_t data) { UpdatePrg(data); }

  // The bank moves to the other slot with the layout.
  void Poke_9001(std::uint32_t, std::uint32_t data) {
    const std::uint32_t bank = prg.GetBank<SIZE_8K>(prgSwap & 0x2 ? 0x4000 : 0x0000);
    prgSwap = data & BYTE_BITS;
    UpdatePrg(bank);
  }

  // $B000 slot 0, $B001 slot 1, $C000 slot 2, ... $E001 slot 7.
  void SwapChrNibble(std::uint32_t address, std::uint32_t data, std::uint32_t shift) {
    ppu->Update();
    const std::uint32_t slot = (((address >> 11) + 2) & 0x7) | (address & 0x1);
    const std::uint32_t bank = (chr.GetBank<SIZE_1K>(slot << 10) & ~(0xFU << shift)) | (data & 0xF) << shift;
    chr.Source(0).SwapBank<SIZE_1K>(slot << 10, bank);
  }

  void Poke_B000(std::uint32_t address, std::uint32_t data) { SwapChrNibble(address, data, 0); }
  void Poke_B002(std::uint32_t address, std::uint32_t data) { SwapChrNibble(address, data, 4); }

  void Poke_F000(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    irq.GetUnit().count = (irq.GetUnit().count & 0xF0) | (data & 0x0F);
  }

  void Poke_F002(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    irq.GetUnit().count = ((data << 4) & 0xF0) | (irq.GetUnit().count & 0x0F);
  }

  void Poke_F001(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    irq.GetUnit().enabled = data & 0x2;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
    ppu->Update();
    if (ppu->GetScanline() != IDLE_LINE) irq.GetUnit().count = (irq.GetUnit().count - CONTROL_STEP) & BYTE_BITS;
  }

  std::uint32_t prgSwap = 0;
  Timer::A12<Irq, 16u, 0u> irq;
};

}  // namespace Vud::Core::Boards::Unlicensed

ZVR_BOARD_FAMILY(unlTf1201Family, ZVR_BOARD_MAKER(Unlicensed::Tf1201))
