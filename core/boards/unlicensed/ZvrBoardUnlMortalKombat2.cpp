#include "core/boards/unlicensed/ZvrBoardUnlMortalKombat2.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

namespace {

constexpr std::uint32_t LINES = 7;

}  // namespace

MortalKombat2::MortalKombat2(const Context& context) : Board(context), irq(*context.cpu, *context.ppu) {}

void MortalKombat2::SubReset(bool hard) {
  irq.Reset(hard);

  for (std::uint32_t address = 0x6000; address <= 0x6FFC; address += 4) {
    Map(address + 0, address + 0, ChrSwap2k0());
    Map(address + 1, address + 1, ChrSwap2k1());
    Map(address + 2, address + 2, ChrSwap2k2());
    Map(address + 3, address + 3, ChrSwap2k3());
    Map(address + 0x1000, address + 0x1000, PrgSwap8k0());
    Map(address + 0x1001, address + 0x1001, PrgSwap8k1());
    cpu->Map(address + 0x1002).Set(&Io::Poker<MortalKombat2, &MortalKombat2::Poke_7002>);
    cpu->Map(address + 0x1003).Set(&Io::Poker<MortalKombat2, &MortalKombat2::Poke_7003>);
  }
}

void MortalKombat2::Poke_7002(std::uint32_t, std::uint32_t) {
  ppu->Update();
  irq.GetUnit().enabled = false;
  cpu->ClearIRQ(Cpu::IRQ_EXT);
  irq.GetUnit().latch = 0;
}

void MortalKombat2::Poke_7003(std::uint32_t, std::uint32_t) {
  ppu->Update();
  irq.GetUnit().enabled = true;
  irq.GetUnit().latch = LINES;
}

void MortalKombat2::SubSave(State::Saver& saver) const {
  saver.Begin(CHUNK_UM2);
  irq.GetUnit().SaveState(saver, CHUNK_IRQ);
  saver.End();
}

void MortalKombat2::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_UM2) return;

  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_IRQ) irq.GetUnit().LoadState(loader);
    loader.End();
  }
}

}  // namespace Unlicensed

namespace {

const BoardFactory::Maker makers[] = {
    {"Unlicensed::MortalKombat2", &BoardFactory::Make<Unlicensed::MortalKombat2>}};

}  // namespace

extern const BoardFactory::Family unlMortalKombat2Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
