#include "core/boards/sachen/ZvrBoardSachen.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Sachen {

// The PRG banks stay the first and last 16K the power-on put there.
LatchMap RuleSa0036(std::uint32_t, std::uint32_t data) {
  return LatchMap::Prg16kPair(0, ~0U, data >> 7, LatchMap::NMT_KEEP);
}

LatchMap RuleSa0037(std::uint32_t, std::uint32_t data) { return LatchMap::Prg32k(data >> 3, data, LatchMap::NMT_KEEP); }

Sa72007::Sa72007(const Context& context) : Board(context) {}

void Sa72007::SubReset(bool) {
  for (std::uint32_t block = 0x4100; block < 0x6000; block += 0x200) {
    for (std::uint32_t address = block; address <= block + 0x100; ++address)
      cpu->Map(address).Set(&Io::Poker<Sa72007, &Sa72007::Poke_4100>);
  }
}

void Sa72007::Poke_4100(std::uint32_t, std::uint32_t data) { Poke_Chr_8k(this, 0, data >> 7); }

Sa72008::Sa72008(const Context& context) : Board(context) {}

void Sa72008::SubReset(bool) {
  for (std::uint32_t address = 0x4100; address <= 0x6000; ++address)
    cpu->Map(address).Set(&Io::Poker<Sa72008, &Sa72008::Poke_4100>);
}

void Sa72008::Poke_4100(std::uint32_t, std::uint32_t data) {
  prg.SwapBank<SIZE_32K, 0x0000>(data >> 2);
  Poke_Chr_8k(this, 0, data);
}

Tca01::Tca01(const Context& context) : Board(context) {}

// The game checks the RAM it finds at power-on.
void Tca01::SubReset(bool hard) {
  if (hard) {
    for (std::uint32_t address = 0x0000; address < 0x0800; ++address) cpu->Poke(address, (address & 0x4) ? 0x7F : 0x00);
    cpu->Poke(0x0008, 0xF7);
    cpu->Poke(0x0009, 0xEF);
    cpu->Poke(0x000A, 0xDF);
    cpu->Poke(0x000B, 0xBF);
  }

  for (std::uint32_t block = 0x4100; block < 0x6000; block += 0x200) {
    for (std::uint32_t address = block; address < block + 0x100; ++address)
      cpu->Map(address).Set(&Io::Peeker<Tca01, &Tca01::Peek_4100>);
  }
}

std::uint32_t Tca01::Peek_4100(std::uint32_t address) { return (~address & 0x3F) | 0x40; }

Tcu01::Tcu01(const Context& context) : Board(context) {}

void Tcu01::SubReset(bool hard) {
  if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);
  for (std::uint32_t address = 0x4102; address <= 0xFFFF; address += 4) {
    if ((address & 0x103) == 0x102) cpu->Map(address).Set(&Io::Poker<Tcu01, &Tcu01::Poke_4102>);
  }
}

void Tcu01::Poke_4102(std::uint32_t, std::uint32_t data) {
  prg.SwapBank<SIZE_32K, 0x0000>((data >> 2 & 0x1) | (data >> 6 & 0x2));
  Poke_Chr_8k(this, 0, data >> 3);
}

Tcu02::Tcu02(const Context& context) : Board(context) {}

void Tcu02::SubReset(bool hard) {
  if (hard) reg = 0;
  for (std::uint32_t block = 0x4100; block < 0x6000; block += 0x200) {
    for (std::uint32_t address = block; address < block + 0x100; address += 4) {
      cpu->Map(address).Set(&Io::Peeker<Tcu02, &Tcu02::Peek_4100>);
      cpu->Map(address + 2).Set(&Io::Poker<Tcu02, &Tcu02::Poke_4102>);
    }
  }
}

std::uint32_t Tcu02::Peek_4100(std::uint32_t) { return reg | 0x40; }

void Tcu02::Poke_4102(std::uint32_t, std::uint32_t data) {
  reg = ((data + 3) & 0x0F) | (data & 0x30);
  Poke_Chr_8k(this, 0, reg);
}

void Tcu02::SubSave(State::Saver& saver) const { SaveRegs(saver, CHUNK_S02, {reg}); }

void Tcu02::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_S02) LoadRegs(loader, {{reg, REG_BITS}});
}

// Street Heroes.

StreetHeroes::StreetHeroes(const Context& context) : Mmc3(context, REV_B) {}

Board::Device StreetHeroes::QueryDevice(DeviceType type) {
  return type == DEVICE_DIP_SWITCHES ? static_cast<DipSwitches*>(&cartSwitches) : nullptr;
}

void StreetHeroes::SubReset(bool hard) {
  if (hard) reg = 0;
  Mmc3::SubReset(hard);
  cpu->Map(0x4100).Set(this, &Io::Peeker<StreetHeroes, &StreetHeroes::Peek_4100>,
                       &Io::Poker<StreetHeroes, &StreetHeroes::Poke_4100>);
}

std::uint32_t StreetHeroes::Peek_4100(std::uint32_t) { return cartSwitches.value; }

// Bit 6 puts the 8K CHR-RAM over the patterns; the others add bit 8 to the MMC3's banks.
void StreetHeroes::Poke_4100(std::uint32_t, std::uint32_t data) {
  if (data == reg) return;
  reg = data;
  if (reg & 0x40) {
    ppu->Update();
    chr.Source(1).SwapBank<SIZE_8K, 0x0000>(0);
  } else {
    Mmc3::UpdateChr();
  }
}

void StreetHeroes::UpdateChr(unsigned address, unsigned bank) const {
  if (reg & 0x40) return;
  static const std::uint8_t shifts[4] = {5, 6, 8, 7};
  Mmc3::UpdateChr(address, ((reg << shifts[address >> 11 & 0x3]) & 0x100) | bank);
}

void StreetHeroes::SubSave(State::Saver& saver) const {
  Mmc3::SubSave(saver);
  SaveRegs(saver, CHUNK_SSH, {cartSwitches.value ? 1U : 0U, reg});
}

void StreetHeroes::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_SSH) {
    Mmc3::SubLoad(loader, id);
    return;
  }
  std::uint32_t region = cartSwitches.value ? 1 : 0;
  LoadRegs(loader, {{region, 0x1}, {reg, 0xFF}});
  cartSwitches.value = region ? 0xFF : 0x00;
}

}  // namespace Sachen

namespace {

const BoardFactory::Maker makers[] = {
    {"Sachen::Sa0036", &BoardFactory::Make<Sachen::Sa0036>},   {"Sachen::Sa0037", &BoardFactory::Make<Sachen::Sa0037>},
    {"Sachen::Sa72007", &BoardFactory::Make<Sachen::Sa72007>}, {"Sachen::Sa72008", &BoardFactory::Make<Sachen::Sa72008>},
    {"Sachen::Tca01", &BoardFactory::Make<Sachen::Tca01>},     {"Sachen::Tcu01", &BoardFactory::Make<Sachen::Tcu01>},
    {"Sachen::Tcu02", &BoardFactory::Make<Sachen::Tcu02>},
    {"Sachen::StreetHeroes", &BoardFactory::Make<Sachen::StreetHeroes>}};

}  // namespace

extern const BoardFactory::Family sachenFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
