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

  for (std::uint32_t address = 0x8000; address <= 0x8FFC; address += 0x4) {
    Map(address, address, PrgSwap8k0());
    cpu->Map(address + 0x4000).Set(&Io::Poker<Tc0190fmcPal16r4, &Tc0190fmcPal16r4::Poke_C000>);
    cpu->Map(address + 0x4001).Set(&Io::Poker<Tc0190fmcPal16r4, &Tc0190fmcPal16r4::Poke_C001>);
    cpu->Map(address + 0x4002).Set(&Io::Poker<Tc0190fmcPal16r4, &Tc0190fmcPal16r4::Poke_C002>);
    cpu->Map(address + 0x4003).Set(&Io::Poker<Tc0190fmcPal16r4, &Tc0190fmcPal16r4::Poke_C003>);
    cpu->Map(address + 0x6000).Set(&Io::Poker<Tc0190fmcPal16r4, &Tc0190fmcPal16r4::Poke_E000>);
  }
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

  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_IRQ) irq.GetUnit().LoadState(loader);
    loader.End();
  }
}

}  // namespace Taito

namespace {

const BoardFactory::Maker makers[] = {{"Taito::Tc0190fmcPal16r4", &BoardFactory::Make<Taito::Tc0190fmcPal16r4>}};

}  // namespace

extern const BoardFactory::Family taitoTc0190fmcPal16r4Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
