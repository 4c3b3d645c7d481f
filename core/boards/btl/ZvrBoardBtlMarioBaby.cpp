// A bootleg board with a switchable 8K PRG window at $6000, one 8K CHR bank and a free-running
// CPU-cycle count whose bits 13-14 drive the IRQ line: up at 0x6000, down again at 0x8000.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Btl {

class MarioBaby : public Board {
 public:
  explicit MarioBaby(const Context& context) : Board(context), irq(*context.cpu, *context.cpu) {}

  class Irq {
   public:
    explicit Irq(Cpu& cpu) : cpu(cpu) {}

    void Reset(bool hard) {
      if (hard) count = 0;
    }

    bool Clock() {
      const std::uint32_t old = count++;
      if (!((old ^ count) & LINE_BITS)) return false;
      if ((count & LINE_BITS) == LINE_BITS) return true;
      cpu.ClearIRQ(Cpu::IRQ_EXT);
      return false;
    }

    std::uint32_t count = 0;

   private:
    Cpu& cpu;
  };

  static constexpr std::uint32_t CHUNK_BMB = AsciiId<'B', 'M', 'B'>::V;

 private:
  static constexpr std::uint32_t LINE_BITS = 0x6000;
  static constexpr std::uint32_t COUNT_BITS = 0x7FFF;

  // Address bits 0-1 pick the register at $E000-$FFFF.
  void SubReset(bool hard) override {
    irq.Reset(hard, !hard && irq.Connected());
    if (hard) prg.SwapBank<SIZE_32K, 0x0000>(~0U);

    // The base's window reader whatever the W-RAM size.
    Map(0x6000, 0x7FFF, WramPeek());
    Map(0x8000, 0x9FFF, ChrSwap8k(), 0x3, 0x0);
    MapPokes<MarioBaby, &MarioBaby::Poke_E000>(0xE000, 0xFFFF, 0x3, 0x0);
    MapPokes<MarioBaby, &MarioBaby::Poke_E001>(0xE000, 0xFFFF, 0x3, 0x1);
    MapPokes<MarioBaby, &MarioBaby::Poke_E002>(0xE000, 0xFFFF, 0x3, 0x2);
  }

  void SubSave(State::Saver& saver) const override {
    const std::uint32_t count = irq.GetUnit().count;
    saver.Begin(CHUNK_BMB)
        .Begin(CHUNK_IRQ)
        .Write8(irq.Connected() ? 1 : 0)
        .Write8(static_cast<std::uint8_t>(count))
        .Write8(static_cast<std::uint8_t>(count >> 8 & 0x7F))
        .End()
        .End();
  }
  // Fifteen bits of the count are enough for the line: its pattern repeats every 0x8000 cycles.
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_BMB) return;
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_IRQ) {
        irq.Connect(loader.Read8() & 0x1);
        irq.GetUnit().count = loader.Read16() & COUNT_BITS;
      }
    });
  }

  void Poke_E000(std::uint32_t, std::uint32_t data) { wrk.SwapBank<SIZE_8K, 0x0000>(data & 0x0F); }

  void Poke_E001(std::uint32_t, std::uint32_t data) { ppu->SetMirroring(data & 0x08 ? Ppu::NMT_H : Ppu::NMT_V); }

  void Poke_E002(std::uint32_t, std::uint32_t data) {
    irq.Update();
    irq.Connect(data & 0x02);
    if (!(data & 0x02)) {
      irq.GetUnit().count = 0;
      cpu->ClearIRQ(Cpu::IRQ_EXT);
    }
  }

  // The timer's connection is the enable.
  Timer::M2<Irq, 1u> irq;
};

}  // namespace Vud::Core::Boards::Btl

ZVR_BOARD_FAMILY(btlMarioBabyFamily, ZVR_BOARD_MAKER(Btl::MarioBaby))
