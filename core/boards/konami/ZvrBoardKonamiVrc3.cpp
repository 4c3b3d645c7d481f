#include "core/boards/konami/ZvrBoardKonamiVrc3.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Konami {

Vrc3::Vrc3(const Context& context) : Board(context), irq(*context.cpu) {}

void Vrc3::SubReset(bool hard) {
  irq.Reset(hard, true);

  for (std::uint32_t address = 0x0000; address <= 0x0FFF; ++address) {
    cpu->Map(0x8000 + address).Set(&Io::Poker<Vrc3, &Vrc3::Poke_8000>);
    cpu->Map(0x9000 + address).Set(&Io::Poker<Vrc3, &Vrc3::Poke_9000>);
    cpu->Map(0xA000 + address).Set(&Io::Poker<Vrc3, &Vrc3::Poke_A000>);
    cpu->Map(0xB000 + address).Set(&Io::Poker<Vrc3, &Vrc3::Poke_B000>);
    cpu->Map(0xC000 + address).Set(&Io::Poker<Vrc3, &Vrc3::Poke_C000>);
    cpu->Map(0xD000 + address).Set(&Io::Poker<Vrc3, &Vrc3::Poke_D000>);
  }
  Map(0xF000, 0xFFFF, PrgSwap16k0());
}

void Vrc3::WriteCount(std::uint32_t shift, std::uint32_t data) {
  irq.Update();
  Irq& unit = irq.GetUnit();
  unit.count = (unit.count & ~(0xFU << shift)) | (data & 0x0F) << shift;
}

void Vrc3::Poke_8000(std::uint32_t, std::uint32_t data) { WriteCount(0, data); }
void Vrc3::Poke_9000(std::uint32_t, std::uint32_t data) { WriteCount(4, data); }
void Vrc3::Poke_A000(std::uint32_t, std::uint32_t data) { WriteCount(8, data); }
void Vrc3::Poke_B000(std::uint32_t, std::uint32_t data) { WriteCount(12, data); }

void Vrc3::Poke_C000(std::uint32_t, std::uint32_t data) {
  irq.Update();
  irq.GetUnit().enabled = data & 0x2;
  cpu->ClearIRQ(Cpu::IRQ_EXT);
}

void Vrc3::Poke_D000(std::uint32_t, std::uint32_t) {
  irq.Update();
  irq.GetUnit().enabled = 0;
  cpu->ClearIRQ(Cpu::IRQ_EXT);
}

void Vrc3::SubSave(State::Saver& saver) const { irq.GetUnit().SaveChunk(saver, CHUNK_KV3); }

void Vrc3::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_KV3) return;
  irq.GetUnit().LoadChunk(loader);
}

}  // namespace Konami

namespace {

const BoardFactory::Maker makers[] = {{"Konami::Vrc3", &BoardFactory::Make<Konami::Vrc3>}};

}  // namespace

extern const BoardFactory::Family konamiVrc3Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
