#include "core/boards/hosenkan/ZvrBoardHosenkan.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Hosenkan {

Standard::Standard(const Context& context) : Board(context), irq(*context.cpu, *context.ppu) {}

void Standard::SubReset(bool hard) {
  if (hard) index = 0;
  irq.Reset(hard);

  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address) {
    switch (address & 0xF003) {
      case 0x8001:
        Map(address, address, NmtSwapHv());
        break;
      case 0xA000:
        cpu->Map(address).Set(&Io::Poker<Standard, &Standard::Poke_A000>);
        break;
      case 0xC000:
        cpu->Map(address).Set(&Io::Poker<Standard, &Standard::Poke_C000>);
        break;
      case 0xE003:
        cpu->Map(address).Set(&Io::Poker<Standard, &Standard::Poke_E003>);
        break;
      default:
        break;
    }
  }
}

void Standard::Poke_A000(std::uint32_t, std::uint32_t data) { index = data; }

void Standard::Poke_C000(std::uint32_t, std::uint32_t data) {
  ppu->Update();
  switch (index & 0x7) {
    case 0:
      chr.SwapBank<SIZE_2K, 0x0000>(data >> 1);
      break;
    case 1:
      chr.SwapBank<SIZE_1K, 0x1400>(data);
      break;
    case 2:
      chr.SwapBank<SIZE_2K, 0x0800>(data >> 1);
      break;
    case 3:
      chr.SwapBank<SIZE_1K, 0x1C00>(data);
      break;
    case 4:
      prg.SwapBank<SIZE_8K, 0x0000>(data);
      break;
    case 5:
      prg.SwapBank<SIZE_8K, 0x2000>(data);
      break;
    case 6:
      chr.SwapBank<SIZE_1K, 0x1000>(data);
      break;
    default:
      chr.SwapBank<SIZE_1K, 0x1800>(data);
      break;
  }
}

// A non-zero value arms the counter to reload from it on the next edge; zero stops it.
void Standard::Poke_E003(std::uint32_t, std::uint32_t data) {
  ppu->Update();
  Mmc3::BaseIrq& unit = irq.GetUnit();
  cpu->ClearIRQ(Cpu::IRQ_EXT);
  if (data) {
    unit.latch = data;
    unit.reload = true;
    unit.enabled = true;
  } else {
    unit.enabled = false;
  }
}

void Standard::SubSave(State::Saver& saver) const {
  saver.Begin(CHUNK_HSN);
  saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(index)).End();
  irq.GetUnit().SaveState(saver, CHUNK_IRQ);
  saver.End();
}

void Standard::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_HSN) return;

  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_REG)
      index = loader.Read8();
    else if (chunk == CHUNK_IRQ)
      irq.GetUnit().LoadState(loader);
    loader.End();
  }
}

}  // namespace Hosenkan

namespace {

const BoardFactory::Maker makers[] = {{"Hosenkan::Standard", &BoardFactory::Make<Hosenkan::Standard>}};

}  // namespace

extern const BoardFactory::Family hosenkanFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
