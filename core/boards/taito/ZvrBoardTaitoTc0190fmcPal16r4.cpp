#include "core/boards/taito/ZvrBoardTaitoTc0190fmcPal16r4.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Taito {

// Not persistent: a count already at 0 asks for no IRQ.
Tc0190fmcPal16r4::Tc0190fmcPal16r4(const Context& context) : Tc0190fmc(context), irq(*context.cpu, *context.ppu) {
  irq.GetUnit().persistent = false;
}

void Tc0190fmcPal16r4::SubReset(bool hard) {
  Tc0190fmc::SubReset(hard);
  irq.Reset(hard);

  Map(0x8000, 0x8FFF, PrgSwap8k0(), 0x3, 0x0);
  MapPokes<Tc0190fmcPal16r4, &Tc0190fmcPal16r4::Poke_C000>(0xC000, 0xCFFF, 0x3, 0x0);
  MapPokes<Tc0190fmcPal16r4, &Tc0190fmcPal16r4::Poke_C001>(0xC000, 0xCFFF, 0x3, 0x1);
  MapPokes<Tc0190fmcPal16r4, &Tc0190fmcPal16r4::Poke_C002>(0xC000, 0xCFFF, 0x3, 0x2);
  MapPokes<Tc0190fmcPal16r4, &Tc0190fmcPal16r4::Poke_C003>(0xC000, 0xCFFF, 0x3, 0x3);
  MapPokes<Tc0190fmcPal16r4, &Tc0190fmcPal16r4::Poke_E000>(0xE000, 0xEFFF, 0x3, 0x0);
}

// The chip counts up to 0x100 from the value written: the unit counts down from its negation.
void Tc0190fmcPal16r4::Poke_C000(std::uint32_t, std::uint32_t data) {
  ppu->Update();
  irq.GetUnit().latch = (0x100 - data) & 0xFF;
}

void Tc0190fmcPal16r4::Poke_C001(std::uint32_t, std::uint32_t) {
  ppu->Update();
  irq.GetUnit().reload = true;
}

void Tc0190fmcPal16r4::Poke_C002(std::uint32_t, std::uint32_t) {
  ppu->Update();
  irq.GetUnit().enabled = true;
}

void Tc0190fmcPal16r4::Poke_C003(std::uint32_t, std::uint32_t) {
  ppu->Update();
  irq.GetUnit().enabled = false;
  cpu->ClearIRQ(Cpu::IRQ_EXT);
}

void Tc0190fmcPal16r4::Poke_E000(std::uint32_t, std::uint32_t data) { SetMirroring(data); }

void Tc0190fmcPal16r4::SubSave(State::Saver& saver) const {
  saver.Begin(CHUNK_TTC);
  irq.GetUnit().SaveState(saver, CHUNK_IRQ);
  saver.End();
}

void Tc0190fmcPal16r4::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_TTC) return;

  loader.ReadChunks([&](std::uint32_t chunk) {
    if (chunk == CHUNK_IRQ) irq.GetUnit().LoadState(loader);
  });
}

}  // namespace Taito

ZVR_BOARD_FAMILY(taitoTc0190fmcPal16r4Family, ZVR_BOARD_MAKER(Taito::Tc0190fmcPal16r4));

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
