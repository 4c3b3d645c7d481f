#include "core/boards/btl/ZvrBoardBtlRamWindows.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Btl {

// B2708 --------------------------------------------------------------------------------------

B2708::B2708(const Context& context) : Board(context) {}

void B2708::SubReset(bool hard) {
  if (hard) {
    mode = 0;
    wrk.Source(1).SwapBank<SIZE_8K, 0x0000>(0);
    prg.SwapBank<SIZE_32K, 0x0000>(~0U);
  }

  for (std::uint32_t address = 0x6000; address <= 0x7FFF; ++address)
    cpu->Map(address).Set(this, &Io::Peeker<B2708, &B2708::Peek_6000>, &Io::Poker<B2708, &B2708::Poke_6000>);
  for (std::uint32_t address = 0x8000; address <= 0x8FFF; ++address)
    cpu->Map(address).Set(&Io::Poker<B2708, &B2708::Poke_8000>);
  for (std::uint32_t address = 0xB800; address <= 0xD7FF; ++address)
    cpu->Map(address).Set(this, &Io::Peeker<B2708, &B2708::Peek_B800>, &Io::Poker<B2708, &B2708::Poke_B800>);
  for (std::uint32_t address = 0xE000; address <= 0xEFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<B2708, &B2708::Poke_E000>);
  for (std::uint32_t address = 0xF000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<B2708, &B2708::Poke_F000>);
}

// The W-RAM addressed directly, past the window.
std::uint8_t& B2708::Wram(std::uint32_t offset) const {
  const Ram& ram = wrk.GetSource(0);
  return ram[offset & ram.Masking()];
}

std::uint32_t B2708::Peek_6000(std::uint32_t address) {
  return mode ? wrk.Peek(address - 0x6000) : Wram(address - 0x6000);
}

// Writes always reach the W-RAM, whatever reads show.
void B2708::Poke_6000(std::uint32_t address, std::uint32_t data) {
  Wram(address - 0x6000) = static_cast<std::uint8_t>(data);
}

void B2708::Poke_8000(std::uint32_t, std::uint32_t data) { wrk.Source(1).SwapBank<SIZE_8K, 0x0000>(data & 0x0F); }

// $B800-$D7FF hold W-RAM 0x2000-0x3FFF.
std::uint32_t B2708::Peek_B800(std::uint32_t address) {
  return mode ? prg.Peek(address - 0x8000) : Wram(address - 0x9800);
}

void B2708::Poke_B800(std::uint32_t address, std::uint32_t data) {
  Wram(address - 0x9800) = static_cast<std::uint8_t>(data);
}

void B2708::Poke_E000(std::uint32_t, std::uint32_t data) {
  ppu->SetMirroring(data & 0x08 ? Ppu::NMT_H : Ppu::NMT_V);
}

void B2708::Poke_F000(std::uint32_t, std::uint32_t data) { mode = data & MODE_ROM; }

void B2708::SubSave(State::Saver& saver) const { SaveRegs(saver, CHUNK_278, {mode}); }

void B2708::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_278) LoadRegs(loader, {{mode, MODE_ROM}});
}

// GeniusMerioBros ----------------------------------------------------------------------------

GeniusMerioBros::GeniusMerioBros(const Context& context) : Board(context) {}

void GeniusMerioBros::SubReset(bool hard) {
  if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);

  for (std::uint32_t address = 0x6000; address <= 0x6FFF; ++address)
    cpu->Map(address).Set(&Io::Peeker<GeniusMerioBros, &GeniusMerioBros::Peek_6000>);
  for (std::uint32_t address = 0x7000; address <= 0x7FFF; ++address)
    cpu->Map(address).Set(this, &Io::Peeker<GeniusMerioBros, &GeniusMerioBros::Peek_7000>,
                          &Io::Poker<GeniusMerioBros, &GeniusMerioBros::Poke_7000>);
}

// The 2K at PRG-ROM offset 32K, seen twice.
std::uint32_t GeniusMerioBros::Peek_6000(std::uint32_t address) {
  const Ram& rom = prg.GetSource(0);
  return rom[(0x8000 | (address & 0x7FF)) & rom.Masking()];
}

// The 2K of W-RAM, seen twice.
std::uint32_t GeniusMerioBros::Peek_7000(std::uint32_t address) { return wrk.Peek(address & 0x7FF); }

void GeniusMerioBros::Poke_7000(std::uint32_t address, std::uint32_t data) { wrk.Poke(address & 0x7FF, data); }

// TobidaseDaisakusen -------------------------------------------------------------------------

TobidaseDaisakusen::TobidaseDaisakusen(const Context& context) : Board(context) {}

void TobidaseDaisakusen::SubReset(bool hard) {
  if (hard) prg.SwapBanks<SIZE_8K, 0x0000>(8, 9, 10, 11);

  for (std::uint32_t address = 0x4100; address <= 0x5FFF; ++address) {
    if ((address & 0xE3C0) == 0x41C0)
      cpu->Map(address).Set(&Io::Poker<TobidaseDaisakusen, &TobidaseDaisakusen::Poke_41FF>);
  }
  for (std::uint32_t address = 0x6000; address <= 0x7FFF; ++address) cpu->Map(address).Set(&Peek_Wram_6);
}

void TobidaseDaisakusen::Poke_41FF(std::uint32_t, std::uint32_t data) { wrk.SwapBank<SIZE_8K, 0x0000>(data & 0x7); }

}  // namespace Btl

namespace {

const BoardFactory::Maker makers[] = {
    {"Btl::B2708", &BoardFactory::Make<Btl::B2708>},
    {"Btl::GeniusMerioBros", &BoardFactory::Make<Btl::GeniusMerioBros>},
    {"Btl::TobidaseDaisakusen", &BoardFactory::Make<Btl::TobidaseDaisakusen>}};

}  // namespace

extern const BoardFactory::Family btlRamWindowsFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
