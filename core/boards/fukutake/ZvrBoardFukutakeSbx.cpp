#include "core/boards/fukutake/ZvrBoardFukutakeSbx.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Fukutake {

Sbx::Sbx(const Context& context) : Board(context) {}

void Sbx::SubReset(bool hard) {
  if (hard) {
    wrk.Source(1).SwapBank<SIZE_8K, 0x0000>(0);
    prg.SwapBanks<SIZE_16K, 0x0000>(0, 0);
  }

  const Io::Port::Poker poke4200 = &Io::Poker<Sbx, &Sbx::Poke_4200>;
  cpu->Map(0x4200).Set(this, &Io::Peeker<Sbx, &Sbx::Peek_4200>, poke4200);
  cpu->Map(0x4201).Set(&Io::Peeker<Sbx, &Sbx::Peek_4200>);
  Map(0x4201, 0x4201, PrgSwap16k0());
  cpu->Map(0x4202).Set(this, &Io::Peeker<Sbx, &Sbx::Peek_4202>, poke4200);
  cpu->Map(0x4203).Set(&Io::Peeker<Sbx, &Sbx::Peek_4200>);
  Map(0x4203, 0x4203, PrgSwap16k0());
  for (std::uint32_t address = 0x4204; address <= 0x43FF; address += 2) {
    cpu->Map(address).Set(this, &Io::Peeker<Sbx, &Sbx::Peek_4204>, poke4200);
    cpu->Map(address + 1).Set(&Io::Peeker<Sbx, &Sbx::Peek_4204>);
    Map(address + 1, address + 1, PrgSwap16k0());
  }

  if (board.GetWram() >= SIZE_1K) {
    for (std::uint32_t address = 0x4400; address <= 0x4EFF; ++address)
      cpu->Map(address).Set(this, &Io::Peeker<Sbx, &Sbx::Peek_4400>, &Io::Poker<Sbx, &Sbx::Poke_4400>);
  }

  for (std::uint32_t address = 0x6000; address <= 0x7FFF; ++address) cpu->Map(address).Set(&Peek_Wram_6);
}

std::uint32_t Sbx::Peek_4200(std::uint32_t) { return 0x00; }
std::uint32_t Sbx::Peek_4202(std::uint32_t) { return 0x40; }
std::uint32_t Sbx::Peek_4204(std::uint32_t) { return 0xFF; }

// Data bits 6-7 pick one of the first four 8K banks of PRG-ROM for $6000.
void Sbx::Poke_4200(std::uint32_t, std::uint32_t data) { wrk.Source(1).SwapBank<SIZE_8K, 0x0000>(data >> 6); }

// The W-RAM itself, not the window, which shows PRG-ROM.
std::uint32_t Sbx::Peek_4400(std::uint32_t address) {
  const Ram& ram = wrk.GetSource(0);
  return ram[(address - 0x4400) & (board.GetWram() - 1) & ram.Masking()];
}

void Sbx::Poke_4400(std::uint32_t address, std::uint32_t data) {
  const Ram& ram = wrk.GetSource(0);
  ram[(address - 0x4400) & (board.GetWram() - 1) & ram.Masking()] = static_cast<std::uint8_t>(data);
}

}  // namespace Fukutake

namespace {

const BoardFactory::Maker makers[] = {{"Fukutake::Sbx", &BoardFactory::Make<Fukutake::Sbx>}};

}  // namespace

extern const BoardFactory::Family fukutakeFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
