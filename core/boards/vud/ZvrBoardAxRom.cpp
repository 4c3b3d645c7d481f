#include "core/boards/vud/ZvrBoardAxRom.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

AxRom::AxRom(const Context& context) : Board(context) {}

void AxRom::SubReset(bool hard) {
  if (hard) prg.SwapBank<0x8000, 0x0000>(0);

  // Only AMROM lets the ROM fight the written value.
  const Io::Port::Poker poke =
      board.id == AMROM ? &Io::Poker<AxRom, &AxRom::Poke_8000_1> : &Io::Poker<AxRom, &AxRom::Poke_8000_0>;
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address) cpu->Map(address).Set(poke);
}

void AxRom::Switch(std::uint32_t data) {
  ppu->SetMirroring((data & 0x10) ? Ppu::NMT_1 : Ppu::NMT_0);
  prg.SwapBank<0x8000, 0x0000>(data);
}

void AxRom::Poke_8000_0(std::uint32_t, std::uint32_t data) { Switch(data); }

void AxRom::Poke_8000_1(std::uint32_t address, std::uint32_t data) { Switch(GetBusData(address, data)); }

namespace {

const BoardFactory::Maker makers[] = {{"AxRom", &BoardFactory::Make<AxRom>}};

}  // namespace

extern const BoardFactory::Family axRomFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
