#include "core/boards/waixing/ZvrBoardWaixing.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Waixing {

namespace {

constexpr std::uint32_t SECOND_WINDOW_WRAM = 0x2400;

}  // namespace

void TypeI::SubReset(bool hard) {
  Mmc3::SubReset(hard);
  wrk.Source(0)->SetSecurity(true, true);

  if (board.GetWram() >= SECOND_WINDOW_WRAM) {
    for (std::uint32_t address = 0x5000; address <= 0x5FFF; ++address)
      cpu->Map(address).Set(this, &Io::Peeker<TypeI, &TypeI::Peek_5000>, &Io::Poker<TypeI, &TypeI::Poke_5000>);
  }
}

// W-RAM bytes $2000-$2FFF, past the 8K that $6000 shows.
std::uint32_t TypeI::Peek_5000(std::uint32_t address) {
  const Ram& wram = wrk.GetSource(0);
  return wram[(address - 0x3000) & wram.Masking()];
}

void TypeI::Poke_5000(std::uint32_t address, std::uint32_t data) {
  Ram& wram = *wrk.Source(0);
  wram[(address - 0x3000) & wram.Masking()] = static_cast<std::uint8_t>(data);
}

unsigned TypeI::GetPrgIndex(unsigned address) const {
  const unsigned slot = address >> 13 & 0x3;
  return (slot & 0x1) ? slot : slot ^ (regs.ctrl0 >> 5 & 0x2);
}

unsigned TypeI::GetChrIndex(unsigned address) const { return (address >> 10 & 0x7) ^ (regs.ctrl0 >> 5 & 0x4); }

void TypeI::StorePrg(std::uint8_t (&exPrg)[4]) const {
  for (unsigned address = 0x0000; address < 0x8000; address += SIZE_8K)
    exPrg[GetPrgIndex(address)] = static_cast<std::uint8_t>(prg.GetBank<SIZE_8K>(address));
}

void TypeI::MapPrg(const std::uint8_t (&exPrg)[4], unsigned address) {
  Mmc3::UpdatePrg(address, exPrg[GetPrgIndex(address)]);
}

// $A001 is not decoded, so the W-RAM stays enabled.
void TypeA::SubReset(bool hard) {
  TypeI::SubReset(hard);
  for (std::uint32_t address = 0xA000; address <= 0xBFFF; address += 0x2) {
    Map(address, address, NmtSwapVh01());
    Map(address + 1, address + 1, NopPoke());
  }
}

// A bank number of the CHR-RAM wraps within it.
void TypeA::UpdateChr(unsigned address, unsigned bank) const {
  chr.Source(GetChrSource(bank)).SwapBank<SIZE_1K>(address, bank);
}

void TypeF::SubReset(bool hard) {
  static constexpr std::uint8_t START[4] = {0x00, 0x01, 0x4E, 0x4F};
  for (unsigned i = 0; i < 4; ++i) exPrg[i] = START[i];

  TypeA::SubReset(hard);
  for (std::uint32_t address = 0x8001; address <= 0x9FFF; address += 0x2)
    cpu->Map(address).Set(&Io::Poker<TypeF, &TypeF::Poke_8001>);
}

// Banks from $40 up keep bit 6 and the low four bits.
void TypeF::Poke_8001(std::uint32_t address, std::uint32_t data) {
  const unsigned number = regs.ctrl0 & 0x7;
  if (number >= 6) exPrg[number - 6] = static_cast<std::uint8_t>(data < 0x40 ? data & 0x3F : data & 0x4F);
  Mmc3::Poke_8001(address, data);
}

void TypeF::UpdatePrg(unsigned address, unsigned) { MapPrg(exPrg, address); }

void TypeF::SubLoad(State::Loader& loader, std::uint32_t id) {
  Mmc3::SubLoad(loader, id);
  if (id == CHUNK_MM3) StorePrg(exPrg);
}

void TypeG::SubReset(bool hard) {
  static constexpr std::uint8_t START[4] = {0x00, 0x01, 0x3E, 0x3F};
  for (unsigned i = 0; i < 4; ++i) exPrg[i] = START[i];
  exChr[0] = 7;

  TypeA::SubReset(hard);
  for (std::uint32_t address = 0x8001; address <= 0x9FFF; address += 0x2)
    cpu->Map(address).Set(&Io::Poker<TypeG, &TypeG::Poke_8001>);
}

// Sixteen register numbers of its own; the MMC3's bank registers stay untouched.
void TypeG::Poke_8001(std::uint32_t, std::uint32_t data) {
  static constexpr std::int8_t CHR_OF[16] = {0, 2, 4, 5, 6, 7, -1, -1, -1, -1, 1, 3, -1, -1, -1, -1};
  const unsigned number = regs.ctrl0 & 0xF;

  if (CHR_OF[number] >= 0) {
    exChr[CHR_OF[number]] = static_cast<std::uint8_t>(data);
    Mmc3::UpdateChr();
  } else if (number >= 6 && number <= 9) {
    exPrg[number - 6] = static_cast<std::uint8_t>(data);
    Mmc3::UpdatePrg();
  }
}

void TypeG::UpdatePrg(unsigned address, unsigned) { MapPrg(exPrg, address); }

// Banks 0-7 come from the CHR-RAM.
void TypeG::UpdateChr(unsigned address, unsigned) const {
  const unsigned bank = exChr[GetChrIndex(address)];
  chr.Source(bank < 8 ? 1 : 0).SwapBank<SIZE_1K>(address, bank);
}

void TypeG::SubLoad(State::Loader& loader, std::uint32_t id) {
  Mmc3::SubLoad(loader, id);
  if (id != CHUNK_MM3) return;

  StorePrg(exPrg);
  for (unsigned address = 0x0000; address < 0x2000; address += SIZE_1K)
    exChr[GetChrIndex(address)] = static_cast<std::uint8_t>(chr.GetBank<SIZE_1K>(address));
}

void TypeJ::SubReset(bool hard) {
  if (hard) {
    static constexpr std::uint8_t START[4] = {0x01, 0x02, 0x7E, 0x7F};
    for (unsigned i = 0; i < 4; ++i) exPrg[i] = START[i];
  }

  TypeI::SubReset(hard);
  for (std::uint32_t address = 0x8001; address <= 0x9FFF; address += 0x2)
    cpu->Map(address).Set(&Io::Poker<TypeJ, &TypeJ::Poke_8001>);
}

// R6 and R7 keep all eight bits.
void TypeJ::Poke_8001(std::uint32_t address, std::uint32_t data) {
  const unsigned number = regs.ctrl0 & 0x7;
  if (number >= 6 && exPrg[number - 6] != data) {
    exPrg[number - 6] = static_cast<std::uint8_t>(data);
    Mmc3::UpdatePrg();
  }
  Mmc3::Poke_8001(address, data);
}

void TypeJ::UpdatePrg(unsigned address, unsigned) { MapPrg(exPrg, address); }

void TypeJ::SubLoad(State::Loader& loader, std::uint32_t id) {
  Mmc3::SubLoad(loader, id);
  if (id == CHUNK_MM3) StorePrg(exPrg);
}

void TypeH::SubReset(bool hard) {
  exPrg = 0;

  Mmc3::SubReset(hard);
  wrk.Source(0)->SetSecurity(true, true);
  for (std::uint32_t address = 0x8001; address <= 0x9FFF; address += 0x2)
    cpu->Map(address).Set(&Io::Poker<TypeH, &TypeH::Poke_8001>);
  for (std::uint32_t address = 0xA001; address <= 0xBFFF; address += 0x2) Map(address, address, NopPoke());
}

// Bit 1 of register 0 is the outer PRG line.
void TypeH::Poke_8001(std::uint32_t address, std::uint32_t data) {
  if ((regs.ctrl0 & 0x7) == 0) {
    const std::uint32_t outer = (data & 0x2) ? OUTER_BIT : 0;
    if (outer != exPrg) {
      exPrg = outer;
      Mmc3::UpdatePrg();
    }
  }
  Mmc3::Poke_8001(address, data);
}

void TypeH::UpdatePrg(unsigned address, unsigned bank) { Mmc3::UpdatePrg(address, bank | exPrg); }

// With CHR-RAM the pattern tables stay as the reset set them.
void TypeH::UpdateChr(unsigned address, unsigned bank) const {
  if (chr.GetSource(0).GetType() == Ram::ROM) Mmc3::UpdateChr(address, bank);
}

void TypeH::SubLoad(State::Loader& loader, std::uint32_t id) {
  Mmc3::SubLoad(loader, id);
  if (id == CHUNK_MM3) exPrg = prg.GetBank<SIZE_8K>(0x0000) & OUTER_BIT;
}

}  // namespace Waixing

namespace {

const BoardFactory::Maker makers[] = {
    {"Waixing::TypeA", &BoardFactory::Make<Waixing::TypeA>}, {"Waixing::TypeB", &BoardFactory::Make<Waixing::TypeB>},
    {"Waixing::TypeC", &BoardFactory::Make<Waixing::TypeC>}, {"Waixing::TypeD", &BoardFactory::Make<Waixing::TypeD>},
    {"Waixing::TypeE", &BoardFactory::Make<Waixing::TypeE>}, {"Waixing::TypeF", &BoardFactory::Make<Waixing::TypeF>},
    {"Waixing::TypeG", &BoardFactory::Make<Waixing::TypeG>}, {"Waixing::TypeH", &BoardFactory::Make<Waixing::TypeH>},
    {"Waixing::TypeI", &BoardFactory::Make<Waixing::TypeI>}, {"Waixing::TypeJ", &BoardFactory::Make<Waixing::TypeJ>},
};

}  // namespace

extern const BoardFactory::Family waixingFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
