#include "core/boards/kay/ZvrBoardKay.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Kay {

// H2288.

H2288::H2288(const Context& context) : Mmc3(context, REV_B) {}

void H2288::SubReset(bool hard) {
  if (hard) {
    exRegs[0] = 0;
    exRegs[1] = 0;
  }

  Mmc3::SubReset(hard);

  for (std::uint32_t address = 0x5000; address < 0x6000; ++address)
    cpu->Map(address).Set(&Io::Peeker<H2288, &H2288::Peek_5000>);
  for (std::uint32_t address = 0x5800; address < 0x6000; ++address)
    cpu->Map(address).Set(&Io::Poker<H2288, &H2288::Poke_5800>);
  for (std::uint32_t address = 0x8000; address < 0x9000; address += 2)
    cpu->Map(address).Set(&Io::Poker<H2288, &H2288::Poke_8000>);
}

// The address high byte, its bit 0 cleared only at even addresses of odd pages.
std::uint32_t H2288::Peek_5000(std::uint32_t address) {
  const bool low = (address & 0x100) && !(address & 0x1);
  return (address >> 8 & 0xFE) | (low ? 0x0 : 0x1);
}

void H2288::Poke_5800(std::uint32_t address, std::uint32_t data) {
  std::uint32_t& reg = exRegs[address & 0x1];
  if (reg == data) return;
  reg = data;

  if (exRegs[0] & 0x40)
    UpdatePrgMode();
  else
    Mmc3::UpdatePrg();
}

void H2288::Poke_8000(std::uint32_t address, std::uint32_t data) {
  static const std::uint8_t security[8] = {0, 3, 1, 5, 6, 7, 2, 4};
  Mmc3::Poke_8000(address, security[data & 0x7] | (data & 0xC0));
}

void H2288::UpdatePrg(unsigned address, unsigned bank) {
  if (!(exRegs[0] & 0x40)) Mmc3::UpdatePrg(address, bank);
}

// Register bits 0 and 2 stay, bit 3 becomes bit 1 and bit 5 bit 3; bit 1 pairs the halves.
void H2288::UpdatePrgMode() {
  const std::uint32_t c = exRegs[0];
  const std::uint32_t bank = (c & 0x05) | (c >> 2 & 0x0A);
  const std::uint32_t pair = c >> 1 & 0x1;
  prg.SwapBanks<SIZE_16K, 0x0000>(bank & ~pair, bank | pair);
}

void H2288::SubSave(State::Saver& saver) const {
  Mmc3::SubSave(saver);
  SaveRegs(saver, CHUNK_KH2, {exRegs[0], exRegs[1]});
}

void H2288::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_KH2)
    LoadRegs(loader, {{exRegs[0], 0xFF}, {exRegs[1], 0xFF}});
  else
    Mmc3::SubLoad(loader, id);
}

// PandaPrince.

PandaPrince::PandaPrince(const Context& context) : Mmc3(context, REV_B) {}

void PandaPrince::SubReset(bool hard) {
  exPrg[0] = 0;
  exPrg[1] = 0;
  latch = 0;

  Mmc3::SubReset(hard);

  for (std::uint32_t address = 0x5000; address < 0x6000; ++address) {
    cpu->Map(address).Set(this, &Io::Peeker<PandaPrince, &PandaPrince::Peek_5000>,
                          &Io::Poker<PandaPrince, &PandaPrince::Poke_5000>);
  }
  for (std::uint32_t address = 0x8000; address < 0xA000; ++address)
    cpu->Map(address).Set(&Io::Poker<PandaPrince, &PandaPrince::Poke_8000>);
}

std::uint32_t PandaPrince::Peek_5000(std::uint32_t) { return latch; }

void PandaPrince::Poke_5000(std::uint32_t, std::uint32_t data) {
  static const std::uint8_t lut[4] = {0x00, 0x83, 0x42, 0x00};
  latch = lut[data & 0x3];
}

void PandaPrince::Poke_8000(std::uint32_t address, std::uint32_t data) {
  if ((address & 0x3) == 0x3) {
    switch (data) {
      case 0x20: exPrg[1] = 0x13; break;
      case 0x26: exPrg[1] = 0x08; break;
      case 0x28: exPrg[0] = 0x0C; break;
      case 0x29: exPrg[1] = 0x1B; break;
      case 0xAB: exPrg[1] = 0x07; break;
      case 0xEC:
      case 0xEF: exPrg[1] = 0x0D; break;
      case 0xFF: exPrg[1] = 0x09; break;
      default:
        exPrg[0] = 0;
        exPrg[1] = 0;
        break;
    }
  } else if (address & 0x1) {
    Mmc3::Poke_8001(address, data);
  } else {
    Mmc3::Poke_8000(address, data);
  }
  Mmc3::UpdatePrg();
}

void PandaPrince::UpdatePrg(unsigned address, unsigned bank) {
  if (address == 0x4000 && exPrg[0]) bank = exPrg[0];
  if (address == 0x6000 && exPrg[1]) bank = exPrg[1];
  Mmc3::UpdatePrg(address, bank);
}

void PandaPrince::SubSave(State::Saver& saver) const {
  Mmc3::SubSave(saver);
  SaveRegs(saver, CHUNK_KPP, {exPrg[0], exPrg[1], latch});
}

void PandaPrince::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_KPP)
    LoadRegs(loader, {{exPrg[0], 0xFF}, {exPrg[1], 0xFF}, {latch, 0xFF}});
  else
    Mmc3::SubLoad(loader, id);
}

}  // namespace Kay

namespace {

const BoardFactory::Maker makers[] = {{"Kay::H2288", &BoardFactory::Make<Kay::H2288>},
                                      {"Kay::PandaPrince", &BoardFactory::Make<Kay::PandaPrince>}};

}  // namespace

extern const BoardFactory::Family kayFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
