// Direct PRG and CHR registers at $6000-$7FFF and the MMC3's scanline counter, which a write
// arms with a latch of 7: an IRQ on every eighth counted line.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud::Core::Boards::Unlicensed {

class MortalKombat2 : public Board {
 public:
  // The scanline counter needs both chips: the PPU, whose address line A12 clocks it, and the CPU,
  // which takes the IRQ.
  explicit MortalKombat2(const Context& context) : Board(context), irq(*context.cpu, *context.ppu) {}

  static constexpr std::uint32_t CHUNK_UM2 = AsciiId<'U', 'M', '2'>::V;

 private:
  static constexpr std::uint32_t LINES = 7;

  // Address bits 0-1 and 12 pick the register.
  void SubReset(bool hard) override {
    irq.Reset(hard);
    // Each mapping compares only the address bits in the mask 0x3 with its last argument, so
    // registers repeat every four bytes: $6002, $6006 and $6FFE all reach the third 2K CHR bank.
    Map(0x6000, 0x6FFF, ChrSwap2k0(), 0x3, 0x0);
    Map(0x6000, 0x6FFF, ChrSwap2k1(), 0x3, 0x1);
    Map(0x6000, 0x6FFF, ChrSwap2k2(), 0x3, 0x2);
    Map(0x6000, 0x6FFF, ChrSwap2k3(), 0x3, 0x3);
    Map(0x7000, 0x7FFF, PrgSwap8k0(), 0x3, 0x0);
    Map(0x7000, 0x7FFF, PrgSwap8k1(), 0x3, 0x1);
    MapPokes<MortalKombat2, &MortalKombat2::Poke_7002>(0x7000, 0x7FFF, 0x3, 0x2);
    MapPokes<MortalKombat2, &MortalKombat2::Poke_7003>(0x7000, 0x7FFF, 0x3, 0x3);
  }

  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_UM2);
    // The counter's chunk is nested inside the board's, and SubLoad has to walk the same two
    // levels to find it.
    irq.GetUnit().SaveState(saver, CHUNK_IRQ);
    saver.End();
  }
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_UM2) return;
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_IRQ) irq.GetUnit().LoadState(loader);
    });
  }

  void Poke_7002(std::uint32_t, std::uint32_t) {
    // The PPU is caught up first, so that lines already passed are counted under the old enable
    // and latch.
    ppu->Update();
    irq.GetUnit().enabled = false;
    // Clearing the enable does not withdraw an IRQ already raised, so the line is released as
    // well.
    cpu->ClearIRQ(Cpu::IRQ_EXT);
    irq.GetUnit().latch = 0;
  }

  // The data written is ignored. Only the enable and the latch change here; an IRQ still pending
  // stays pending until $7002 is written.
  void Poke_7003(std::uint32_t, std::uint32_t) {
    ppu->Update();
    irq.GetUnit().enabled = true;
    irq.GetUnit().latch = LINES;
  }

  Timer::A12<Mmc3::BaseIrq, 16u, 0u> irq;
};

}  // namespace Vud::Core::Boards::Unlicensed

ZVR_BOARD_FAMILY(unlMortalKombat2Family, ZVR_BOARD_MAKER(Unlicensed::MortalKombat2))
