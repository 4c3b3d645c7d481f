// A bootleg board with two 8K PRG and eight 1K CHR registers on the first and third address of
// every four, and a counter of rendered scanlines (rising edges of the picture unit's A12) that
// runs up from the written value and fires at 240.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Btl {

class DragonNinja : public Board {
 public:
  explicit DragonNinja(const Context& context) : Board(context), irq(*context.cpu, *context.ppu) {}

  class Irq {
   public:
    void Reset(bool) { count = 0; }

    bool Clock() {
      if (!count) return false;
      if (++count < FIRE_AT) return false;
      count = 0;
      return true;
    }

    std::uint32_t count = 0;  // 0: stopped
  };

  static constexpr std::uint32_t CHUNK_BDN = AsciiId<'B', 'D', 'N'>::V;

 private:
  static constexpr std::uint32_t FIRE_AT = 240;

  // Address bits 12-15 and 0-1 ($F003) pick the register.
  void SubReset(bool hard) override {
    irq.Reset(hard);
    Map(0x8000, 0x8FFF, PrgSwap8k0(), 0x3, 0x0);
    Map(0x9000, 0x9FFF, NmtSwapHv(), 0x3, 0x0);
    Map(0xA000, 0xAFFF, PrgSwap8k1(), 0x3, 0x0);
    Map(0xB000, 0xBFFF, ChrSwap1k0(), 0x3, 0x0);
    Map(0xB000, 0xBFFF, ChrSwap1k1(), 0x3, 0x2);
    Map(0xC000, 0xCFFF, ChrSwap1k2(), 0x3, 0x0);
    Map(0xC000, 0xCFFF, ChrSwap1k3(), 0x3, 0x2);
    Map(0xD000, 0xDFFF, ChrSwap1k4(), 0x3, 0x0);
    Map(0xD000, 0xDFFF, ChrSwap1k5(), 0x3, 0x2);
    Map(0xE000, 0xEFFF, ChrSwap1k6(), 0x3, 0x0);
    Map(0xE000, 0xEFFF, ChrSwap1k7(), 0x3, 0x2);
    MapPokes<DragonNinja, &DragonNinja::Poke_F000>(0xF000, 0xFFFF, 0x3, 0x0);
  }

  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_BDN).Begin(CHUNK_IRQ).Write8(static_cast<std::uint8_t>(irq.GetUnit().count)).End().End();
  }
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_BDN) return;
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_IRQ) irq.GetUnit().count = loader.Read8();
    });
  }

  void Poke_F000(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    cpu->ClearIRQ(Cpu::IRQ_EXT);
    irq.GetUnit().count = data;
  }

  Timer::A12<Irq, 16u, 0u> irq;
};

}  // namespace Vud::Core::Boards::Btl

ZVR_BOARD_FAMILY(btlDragonNinjaFamily, ZVR_BOARD_MAKER(Btl::DragonNinja))
