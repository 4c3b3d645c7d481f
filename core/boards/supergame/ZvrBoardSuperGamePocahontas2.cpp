#include "core/boards/supergame/ZvrBoardSuperGamePocahontas2.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace SuperGame {

Pocahontas2::Pocahontas2(const Context& context) : Mmc3(context, REV_B) {}

void Pocahontas2::SubReset(bool hard) {
  if (hard) {
    exRegs[0] = 0;
    exRegs[1] = 0;
  }
  cmd = 0;

  Mmc3::SubReset(hard);

  cpu->Map(0x5000).Set(&Io::Poker<Pocahontas2, &Pocahontas2::Poke_5000>);
  cpu->Map(0x5001).Set(&Io::Poker<Pocahontas2, &Pocahontas2::Poke_5001>);
  for (std::uint32_t address = 0x8000; address <= 0x9FFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Pocahontas2, &Pocahontas2::Poke_8000>);
  for (std::uint32_t address = 0xA000; address <= 0xBFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Pocahontas2, &Pocahontas2::Poke_A000>);
  for (std::uint32_t address = 0xC000; address <= 0xDFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Pocahontas2, &Pocahontas2::Poke_C000>);
  for (std::uint32_t address = 0xE000; address <= 0xEFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Mmc3, &Pocahontas2::Poke_E000>);
  for (std::uint32_t address = 0xF000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Pocahontas2, &Pocahontas2::Poke_F000>);
}

void Pocahontas2::UpdatePrg(unsigned address, unsigned bank) {
  if (!(exRegs[0] & 0x80)) Mmc3::UpdatePrg(address, bank);
}

void Pocahontas2::UpdateChr(unsigned address, unsigned bank) const {
  Mmc3::UpdateChr(address, bank | ((exRegs[1] & 0x04) << 6));
}

// Bit 7: a 16K bank at both halves, or with bit 5 a 32K bank; else the MMC3's banks.
void Pocahontas2::Poke_5000(std::uint32_t, std::uint32_t data) {
  if (data == exRegs[0]) return;

  exRegs[0] = data;
  if (!(data & 0x80))
    Mmc3::UpdatePrg();
  else if (!(data & 0x20))
    prg.SwapBanks<SIZE_16K, 0x0000>(data & 0x0F, data & 0x0F);
  else
    prg.SwapBank<SIZE_32K, 0x0000>((data & 0x0F) >> 1);
}

void Pocahontas2::Poke_5001(std::uint32_t, std::uint32_t data) {
  if (data == exRegs[1]) return;
  exRegs[1] = data;
  Mmc3::UpdateChr();
}

void Pocahontas2::Poke_8000(std::uint32_t address, std::uint32_t data) { Poke_Nmt_Hv(this, address, data | data >> 7); }

void Pocahontas2::Poke_A000(std::uint32_t address, std::uint32_t data) {
  static const std::uint8_t lut[8] = {0, 2, 6, 1, 7, 3, 4, 5};
  cmd = 1;
  Mmc3::Poke_8000(address, lut[data & 0x7] | (data & 0xC0));
}

void Pocahontas2::Poke_C000(std::uint32_t address, std::uint32_t data) {
  if (!cmd) return;
  cmd = 0;
  Mmc3::Poke_8001(address, data);
}

void Pocahontas2::Poke_F000(std::uint32_t address, std::uint32_t data) {
  Mmc3::Poke_E001(address, data);
  Mmc3::Poke_C000(address, data);
  Mmc3::Poke_C001(address, data);
}

void Pocahontas2::SubSave(State::Saver& saver) const {
  Mmc3::SubSave(saver);
  SaveRegs(saver, CHUNK_SP2, {exRegs[0], exRegs[1], cmd});
}

void Pocahontas2::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_SP2)
    LoadRegs(loader, {{exRegs[0], 0xFF}, {exRegs[1], 0xFF}, {cmd, 0x1}});
  else
    Mmc3::SubLoad(loader, id);
}

}  // namespace SuperGame

namespace {

const BoardFactory::Maker makers[] = {{"SuperGame::Pocahontas2", &BoardFactory::Make<SuperGame::Pocahontas2>}};

}  // namespace

extern const BoardFactory::Family superGamePocahontas2Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
