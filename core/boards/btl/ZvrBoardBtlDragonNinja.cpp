#include "core/boards/btl/ZvrBoardBtlDragonNinja.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Btl {

namespace {

constexpr std::uint32_t FIRE_AT = 240;

}  // namespace

void DragonNinja::Irq::Reset(bool) { count = 0; }

bool DragonNinja::Irq::Clock() {
  if (!count) return false;
  if (++count < FIRE_AT) return false;

  count = 0;
  return true;
}

DragonNinja::DragonNinja(const Context& context) : Board(context), irq(*context.cpu, *context.ppu) {}

void DragonNinja::SubReset(bool hard) {
  irq.Reset(hard);

  for (std::uint32_t address = 0x8000; address <= 0xFFFF; address += 2) {
    switch (address & 0xF003) {
      case 0x8000:
        Map(address, address, PrgSwap8k0());
        break;
      case 0x9000:
        Map(address, address, NmtSwapHv());
        break;
      case 0xA000:
        Map(address, address, PrgSwap8k1());
        break;
      case 0xB000:
        Map(address, address, ChrSwap1k0());
        break;
      case 0xB002:
        Map(address, address, ChrSwap1k1());
        break;
      case 0xC000:
        Map(address, address, ChrSwap1k2());
        break;
      case 0xC002:
        Map(address, address, ChrSwap1k3());
        break;
      case 0xD000:
        Map(address, address, ChrSwap1k4());
        break;
      case 0xD002:
        Map(address, address, ChrSwap1k5());
        break;
      case 0xE000:
        Map(address, address, ChrSwap1k6());
        break;
      case 0xE002:
        Map(address, address, ChrSwap1k7());
        break;
      case 0xF000:
        cpu->Map(address).Set(&Io::Poker<DragonNinja, &DragonNinja::Poke_F000>);
        break;
      default:
        break;
    }
  }
}

void DragonNinja::Poke_F000(std::uint32_t, std::uint32_t data) {
  ppu->Update();
  cpu->ClearIRQ(Cpu::IRQ_EXT);
  irq.GetUnit().count = data;
}

void DragonNinja::SubSave(State::Saver& saver) const {
  saver.Begin(CHUNK_BDN).Begin(CHUNK_IRQ).Write8(static_cast<std::uint8_t>(irq.GetUnit().count)).End().End();
}

void DragonNinja::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_BDN) return;

  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_IRQ) irq.GetUnit().count = loader.Read8();
    loader.End();
  }
}

}  // namespace Btl

namespace {

const BoardFactory::Maker makers[] = {{"Btl::DragonNinja", &BoardFactory::Make<Btl::DragonNinja>}};

}  // namespace

extern const BoardFactory::Family btlDragonNinjaFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
