#include "core/boards/unlicensed/ZvrBoardUnlWorldHero.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

WorldHero::WorldHero(const Context& context) : Board(context), irq(*context.cpu) {}

void WorldHero::SubReset(bool hard) {
  if (hard) prgSwap = 0;
  irq.Reset(hard);

  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address) {
    const std::uint32_t reg = address & 0xF0C3;
    switch (reg & 0xF000) {
      case 0x8000:
        if (reg == 0x8000) cpu->Map(address).Set(&Io::Poker<WorldHero, &WorldHero::Poke_8000>);
        break;
      case 0x9000:
        if (reg == 0x9000)
          Map(address, address, NmtSwapVh01());
        else if (reg == 0x9002 || reg == 0x9080)
          cpu->Map(address).Set(&Io::Poker<WorldHero, &WorldHero::Poke_9000>);
        break;
      case 0xA000:
        if (reg == 0xA000) Map(address, address, PrgSwap8k1());
        break;
      case 0xF000:
        if (reg == 0xF000) cpu->Map(address).Set(&Io::Poker<WorldHero, &WorldHero::Poke_F000>);
        if (reg == 0xF001) cpu->Map(address).Set(&Io::Poker<WorldHero, &WorldHero::Poke_F001>);
        if (reg == 0xF002) cpu->Map(address).Set(&Io::Poker<WorldHero, &WorldHero::Poke_F002>);
        if (reg == 0xF003) cpu->Map(address).Set(&Io::Poker<WorldHero, &WorldHero::Poke_F003>);
        break;
      default:
        if ((reg & 0x0FC0) == 0) cpu->Map(address).Set(&Io::Poker<WorldHero, &WorldHero::Poke_B000>);
        break;
    }
  }
}

void WorldHero::Poke_8000(std::uint32_t, std::uint32_t data) {
  if (prgSwap)
    prg.SwapBank<SIZE_8K, 0x4000>(data);
  else
    prg.SwapBank<SIZE_8K, 0x0000>(data);
}

// A change of the layout bit exchanges the banks at $8000 and $C000.
void WorldHero::Poke_9000(std::uint32_t, std::uint32_t data) {
  if ((data & SWAP_BIT) == prgSwap) return;

  prgSwap = data & SWAP_BIT;
  const std::uint32_t low = prg.GetBank<SIZE_8K>(0x0000), high = prg.GetBank<SIZE_8K>(0x4000);
  prg.SwapBank<SIZE_8K, 0x0000>(high);
  prg.SwapBank<SIZE_8K, 0x4000>(low);
}

// Address bit 0 set: the high part, all eight data bits, so banks reach $FFF.
void WorldHero::Poke_B000(std::uint32_t address, std::uint32_t data) {
  ppu->Update();
  const std::uint32_t slot = ((address - 0xB000) >> 12) * 2 + ((address >> 1) & 0x1);
  const std::uint32_t bank = chr.GetBank<SIZE_1K>(slot << 10);
  chr.Source(0).SwapBank<SIZE_1K>(slot << 10, address & 0x1 ? (data << 4) | (bank & 0x0F) : (data & 0x0F) | (bank & 0xFF0));
}

void WorldHero::Poke_F000(std::uint32_t, std::uint32_t data) { irq.WriteLatch0(data); }
void WorldHero::Poke_F001(std::uint32_t, std::uint32_t data) { irq.WriteLatch1(data); }
void WorldHero::Poke_F002(std::uint32_t, std::uint32_t data) { irq.Toggle(data); }
void WorldHero::Poke_F003(std::uint32_t, std::uint32_t) { irq.Toggle(); }

void WorldHero::SubSave(State::Saver& saver) const {
  saver.Begin(CHUNK_UWH);
  saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(prgSwap)).End();
  irq.SaveState(saver, CHUNK_IRQ);
  saver.End();
}

void WorldHero::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_UWH) return;
  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_REG)
      prgSwap = loader.Read8() & SWAP_BIT;
    else if (chunk == CHUNK_IRQ)
      irq.LoadState(loader);
    loader.End();
  }
}

}  // namespace Unlicensed

namespace {

const BoardFactory::Maker makers[] = {{"Unlicensed::WorldHero", &BoardFactory::Make<Unlicensed::WorldHero>}};

}  // namespace

extern const BoardFactory::Family unlWorldHeroFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
