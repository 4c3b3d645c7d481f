// One port per register: four 8K PRG banks, eight 1K CHR banks, mirroring, and a scanline
// down-counter (rising edges of the picture unit's A12) loaded from a latch.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::FutureMedia {

class Standard : public Board {
 public:
  explicit Standard(const Context& context) : Board(context), irq(*context.cpu, *context.ppu) {}

  // Loaded with N it fires on the Nth counted edge, then rests at 0 until reloaded.
  class Irq {
   public:
    void Reset(bool) { *this = Irq(); }

    bool Clock() {
      if (!enabled || !count) return false;
      return --count == 0;
    }

    void Regs(Fields& each) {
      each(enabled, 0x1);
      each(latch, 0xFF);
      each(count, 0xFF);
    }

    std::uint32_t enabled = 0;
    std::uint32_t count = 0;
    std::uint32_t latch = 0;
  };

  static constexpr std::uint32_t CHUNK_FDA = AsciiId<'F', 'D', 'A'>::V;

 private:
  void SubReset(bool hard) override {
    irq.Reset(hard);

    Map(0x8000, 0x8000, PrgSwap8k0());
    Map(0x8001, 0x8001, PrgSwap8k1());
    Map(0x8002, 0x8002, PrgSwap8k2());
    Map(0x8003, 0x8003, PrgSwap8k3());
    Map(0xA000, 0xA000, ChrSwap1k0());
    Map(0xA001, 0xA001, ChrSwap1k1());
    Map(0xA002, 0xA002, ChrSwap1k2());
    Map(0xA003, 0xA003, ChrSwap1k3());
    Map(0xA004, 0xA004, ChrSwap1k4());
    Map(0xA005, 0xA005, ChrSwap1k5());
    Map(0xA006, 0xA006, ChrSwap1k6());
    Map(0xA007, 0xA007, ChrSwap1k7());
    MapPokes<Standard, &Standard::Poke_C001>(0xC001, 0xC001);
    MapPokes<Standard, &Standard::Poke_C002>(0xC002, 0xC002);
    MapPokes<Standard, &Standard::Poke_C003>(0xC003, 0xC003);
    Map(0xD000, 0xD000, NmtSwapHv());
    MapPokes<Standard, &Standard::Poke_E000>(0xE000, 0xE000);
  }

  void SubSave(State::Saver& saver) const override { SaveRegsOf(saver, CHUNK_FDA, irq.GetUnit(), CHUNK_IRQ); }
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id == CHUNK_FDA) LoadRegsOf(loader, irq.GetUnit(), CHUNK_IRQ);
  }

  void Poke_C001(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    irq.GetUnit().latch = data;
  }

  // Acknowledges only: the counter goes on.
  void Poke_C002(std::uint32_t, std::uint32_t) { cpu->ClearIRQ(Cpu::IRQ_EXT); }

  void Poke_C003(std::uint32_t, std::uint32_t) {
    ppu->Update();
    irq.GetUnit().count = irq.GetUnit().latch;
  }

  void Poke_E000(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    irq.GetUnit().enabled = data & 0x1;
  }

  Timer::A12<Irq, 16u, 0u> irq;
};

}  // namespace Vud::Core::Boards::FutureMedia

ZVR_BOARD_FAMILY(futureMediaFamily, ZVR_BOARD_MAKER(FutureMedia::Standard))
