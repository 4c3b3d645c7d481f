#pragma once
// The TC0190FMC with a PAL16R4 beside it: the mirroring bit gets a register of its own at $E000
// and a scanline counter, the MMC3's counting unit with a negated latch, counts A12 rises.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/taito/ZvrBoardTaitoTc0190fmc.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud::Core::Boards::Taito {

class Tc0190fmcPal16r4 : public Tc0190fmc {
 public:
  // Not persistent: a count already at 0 asks for no IRQ.
  explicit Tc0190fmcPal16r4(const Context& context) : Tc0190fmc(context), irq(*context.cpu, *context.ppu) {
    irq.GetUnit().persistent = false;
  }

  static constexpr std::uint32_t CHUNK_TTC = AsciiId<'T', 'T', 'C'>::V;

 protected:
  void SubReset(bool hard) override;

  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_TTC);
    irq.GetUnit().SaveState(saver, CHUNK_IRQ);
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_TTC) return;

    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_IRQ) irq.GetUnit().LoadState(loader);
    });
  }

  // The IRQ comes two CPU cycles after the rise.
  Timer::A12<Mmc3::BaseIrq, 16u, 2u> irq;

 private:
  // The chip counts up to 0x100 from the value written: the unit counts down from its negation.
  void Poke_C000(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    irq.GetUnit().latch = (0x100 - data) & 0xFF;
  }

  void Poke_C001(std::uint32_t, std::uint32_t) {
    ppu->Update();
    irq.GetUnit().reload = true;
  }

  void Poke_C002(std::uint32_t, std::uint32_t) {
    ppu->Update();
    irq.GetUnit().enabled = true;
  }

  void Poke_C003(std::uint32_t, std::uint32_t) {
    ppu->Update();
    irq.GetUnit().enabled = false;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  void Poke_E000(std::uint32_t, std::uint32_t data) { SetMirroring(data); }
};

}  // namespace Vud::Core::Boards::Taito
