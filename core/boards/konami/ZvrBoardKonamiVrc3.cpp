#include "core/boards/konami/ZvrBoardKonamiVrc3.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Konami {

void Vrc3::Irq::Reset(bool hard) {
  if (hard) {
    enabled = 0;
    count = 0;
  }
}

bool Vrc3::Irq::Clock() {
  if (!enabled) return false;

  count = (count + 1) & 0xFFFF;
  if (count != 0) return false;

  // The counter stops on the wrap until the program enables it again.
  enabled = 0;
  return true;
}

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

void Vrc3::Sync(Event event, Input::Controllers*) {
  if (event == EVENT_END_FRAME) irq.VSync();
}

void Vrc3::SubSave(State::Saver& saver) const {
  const Irq& unit = irq.GetUnit();
  const std::uint8_t data[3] = {static_cast<std::uint8_t>(unit.enabled ? 1 : 0),
                                static_cast<std::uint8_t>(unit.count & 0xFF),
                                static_cast<std::uint8_t>(unit.count >> 8)};
  saver.Begin(CHUNK_KV3).Begin(CHUNK_IRQ).Write(data, sizeof data).End().End();
}

void Vrc3::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_KV3) return;

  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_IRQ) {
      std::uint8_t data[3];
      loader.Read(data, sizeof data);
      Irq& unit = irq.GetUnit();
      unit.enabled = data[0] & 0x1;
      unit.count = data[1] | static_cast<std::uint32_t>(data[2]) << 8;
    }
    loader.End();
  }
}

}  // namespace Konami

namespace {

const BoardFactory::Maker makers[] = {{"Konami::Vrc3", &BoardFactory::Make<Konami::Vrc3>}};

}  // namespace

extern const BoardFactory::Family konamiVrc3Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
