#include "core/boards/waixing/ZvrBoardWaixingSgz.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Waixing {

Sgz::Sgz(const Context& context) : Board(context), irq(*context.cpu) {}

void Sgz::SubReset(bool hard) {
  irq.Reset(hard);

  Map(0x8000, 0x8FFF, PrgSwap8k0());
  Map(0xA000, 0xAFFF, PrgSwap8k1());
  for (std::uint32_t address = 0xB000; address <= 0xEFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Sgz, &Sgz::Poke_B000>);

  static const Io::Port::Poker irqPorts[4] = {&Io::Poker<Sgz, &Sgz::Poke_F000>, &Io::Poker<Sgz, &Sgz::Poke_F004>,
                                              &Io::Poker<Sgz, &Sgz::Poke_F008>, &Io::Poker<Sgz, &Sgz::Poke_F00C>};
  for (std::uint32_t address = 0xF000; address <= 0xFFFF; ++address) cpu->Map(address).Set(irqPorts[(address >> 2) & 0x3]);

  // The game writes its own patterns.
  chr.Source(0)->SetWritable(true);
}

// $B000 slot 0, $B008 slot 1, $C000 slot 2, ... $E008 slot 7; address bit 2 picks the nibble.
void Sgz::Poke_B000(std::uint32_t address, std::uint32_t data) {
  ppu->Update();
  const std::uint32_t slot = ((address - 0xB000) >> 12) * 2 + ((address >> 3) & 0x1);
  const std::uint32_t shift = address & 0x4;
  const std::uint32_t bank = (chr.GetBank<SIZE_1K>(slot << 10) & ~(0xFU << shift)) | (data & 0xF) << shift;
  chr.Source(0).SwapBank<SIZE_1K>(slot << 10, bank);
}

void Sgz::Poke_F000(std::uint32_t, std::uint32_t data) { irq.WriteLatch0(data); }
void Sgz::Poke_F004(std::uint32_t, std::uint32_t data) { irq.WriteLatch1(data); }
void Sgz::Poke_F008(std::uint32_t, std::uint32_t data) { irq.Toggle(data); }
void Sgz::Poke_F00C(std::uint32_t, std::uint32_t) { irq.Toggle(); }

void Sgz::SubSave(State::Saver& saver) const {
  saver.Begin(CHUNK_WSZ);
  irq.SaveState(saver, CHUNK_IRQ);
  saver.End();
}

void Sgz::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_WSZ) return;
  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_IRQ) irq.LoadState(loader);
    loader.End();
  }
}

}  // namespace Waixing

namespace {

const BoardFactory::Maker makers[] = {{"Waixing::Sgz", &BoardFactory::Make<Waixing::Sgz>}};

}  // namespace

extern const BoardFactory::Family waixingSgzFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
