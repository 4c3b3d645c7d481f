// A bootleg board with three 8K PRG registers, eight 1K CHR banks written a nibble at a time,
// and an 8-bit counter clocked every 114 CPU cycles that fires on each wrap to 0.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Btl {

class ShuiGuanPipe : public Board {
 public:
  explicit ShuiGuanPipe(const Context& context) : Board(context), irq(*context.cpu) {}

  class Irq {
   public:
    void Reset(bool hard) {
      if (hard) *this = Irq();
    }

    bool Clock() {
      if (++prescaler < PERIOD) return false;
      prescaler = 0;
      if (!enabled) return false;
      return (++count & 0xFF) == 0;
    }

    // After the enable, saved as 0 or 1.
    void Regs(Fields& each) { each(count, 0xFF); }

    static constexpr std::uint32_t PERIOD = 114;

    std::uint32_t enabled = 0;
    std::uint32_t prescaler = 0;
    std::uint32_t count = 0;
  };

  static constexpr std::uint32_t CHUNK_BSP = AsciiId<'B', 'S', 'P'>::V;

 private:
  // Address bits 11-15 and 2-3 ($F80C) pick the register.
  void SubReset(bool hard) override {
    irq.Reset(hard, true);

    // The base's window reader whatever the W-RAM size.
    Map(0x6000, 0x7FFF, WramPeek());
    Map(0x8800, 0x8FFF, PrgSwap8k0(), 0xC, 0x0);
    Map(0x9800, 0x9FFF, NmtSwapVh01(), 0xC, 0x0);
    Map(0xA000, 0xA7FF, PrgSwap8k2(), 0xC, 0x0);
    Map(0xA800, 0xAFFF, PrgSwap8k1(), 0xC, 0x0);
    MapPokes<ShuiGuanPipe, &ShuiGuanPipe::Poke_B000>(0xB000, 0xEFFF);
    MapPokes<ShuiGuanPipe, &ShuiGuanPipe::Poke_F000>(0xF000, 0xFFFF, 0xC, 0x0);
    MapPokes<ShuiGuanPipe, &ShuiGuanPipe::Poke_F004>(0xF000, 0xFFFF, 0xC, 0x4);
    MapPokes<ShuiGuanPipe, &ShuiGuanPipe::Poke_F008>(0xF000, 0xFFFF, 0xC, 0x8);
  }

  void SubSave(State::Saver& saver) const override {
    const Irq& unit = irq.GetUnit();
    saver.Begin(CHUNK_BSP).Begin(CHUNK_IRQ).Write8(unit.enabled ? 1 : 0);
    Fields::Save(saver, unit);
    saver.End().End();
  }
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_BSP) return;
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_IRQ) {
        Irq& unit = irq.GetUnit();
        unit.enabled = loader.Read8() & 0x1;
        Fields::Load(loader, unit);
        // States are taken between frames, where every period starts afresh.
        unit.prescaler = 0;
      }
    });
  }

  // Every frame starts a fresh prescaler period.
  void Sync(Event event, Input::Controllers*) override {
    if (event == EVENT_END_FRAME) irq.GetUnit().prescaler = 0;
  }

  // Address bit 2 picks the nibble; the other half of the bank number stays.
  void Poke_B000(std::uint32_t address, std::uint32_t data) {
    ppu->Update();
    const std::uint32_t slot = (((address - 0xB000) >> 11) & 0x7) | ((address >> 3) & 0x7);
    const std::uint32_t shift = address & 0x4;
    const std::uint32_t bank = (chr.GetBank<SIZE_1K>(slot << 10) & (0xF0 >> shift)) | ((data & 0x0F) << shift);
    chr.Source(0).SwapBank<SIZE_1K>(slot << 10, bank);
  }

  void Poke_F000(std::uint32_t, std::uint32_t data) {
    irq.Update();
    irq.GetUnit().count = (irq.GetUnit().count & 0xF0) | (data & 0x0F);
  }

  void Poke_F004(std::uint32_t, std::uint32_t data) {
    irq.Update();
    irq.GetUnit().count = ((data << 4) & 0xF0) | (irq.GetUnit().count & 0x0F);
  }

  void Poke_F008(std::uint32_t, std::uint32_t data) {
    irq.Update();
    irq.GetUnit().enabled = data;
    if (!data) cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  Timer::M2<Irq, 1u> irq;
};

}  // namespace Vud::Core::Boards::Btl

ZVR_BOARD_FAMILY(btlShuiGuanPipeFamily, ZVR_BOARD_MAKER(Btl::ShuiGuanPipe))
