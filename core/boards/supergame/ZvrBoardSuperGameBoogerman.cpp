#include "core/boards/supergame/ZvrBoardSuperGameBoogerman.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace SuperGame {

namespace {

constexpr BoardType::Id ID_MK3E = 0xD7570000;

}  // namespace

Boogerman::Boogerman(const Context& context) : Mmc3(context, REV_B), mirrorsAt6000(context.type.id != ID_MK3E) {}

void Boogerman::SubReset(bool hard) {
  exRegs[0] = 0;
  exRegs[1] = 0xFF;
  exRegs[2] = 4;
  exRegs[3] = 0;

  Mmc3::SubReset(hard);

  for (const std::uint32_t base : {0x5000U, 0x6000U}) {
    if (base == 0x6000 && !mirrorsAt6000) break;
    cpu->Map(base + 0).Set(&Io::Poker<Boogerman, &Boogerman::Poke_5000>);
    cpu->Map(base + 1).Set(&Io::Poker<Boogerman, &Boogerman::Poke_5001>);
    cpu->Map(base + 7).Set(&Io::Poker<Boogerman, &Boogerman::Poke_5007>);
  }

  for (std::uint32_t address = 0x8000; address <= 0x9FFE; address += 2) {
    cpu->Map(address).Set(&Io::Poker<Boogerman, &Boogerman::Poke_8000>);
    cpu->Map(address + 1).Set(&Io::Poker<Boogerman, &Boogerman::Poke_8001>);
    cpu->Map(address + 0x2000).Set(&Io::Poker<Boogerman, &Boogerman::Poke_A000>);
    cpu->Map(address + 0x4000).Set(&Io::Poker<Boogerman, &Boogerman::Poke_C000>);
    cpu->Map(address + 0x4001).Set(&Io::Poker<Boogerman, &Boogerman::Poke_C001>);
    cpu->Map(address + 0x6001).Set(&Io::Poker<Boogerman, &Boogerman::Poke_E001>);
  }
}

void Boogerman::UpdatePrg() {
  if (exRegs[0] & 0x80)
    prg.SwapBanks<SIZE_16K, 0x0000>((exRegs[1] & 0x10) | (exRegs[0] & 0x0F), (exRegs[1] & 0x10) | (exRegs[0] & 0x0F));
  else
    Mmc3::UpdatePrg();
}

void Boogerman::UpdatePrg(unsigned address, unsigned bank) {
  if (exRegs[0] & 0x80) return;
  Mmc3::UpdatePrg(address, exRegs[1] & 0x08 ? (bank & 0x1F) | 0x20 : (bank & 0x0F) | (exRegs[1] & 0x10));
}

void Boogerman::UpdateChr(unsigned address, unsigned bank) const {
  Mmc3::UpdateChr(address, exRegs[1] & 0x04 ? bank | 0x100 : ((exRegs[1] & 0x10) << 3) | (bank & 0x7F));
}

void Boogerman::Poke_5000(std::uint32_t, std::uint32_t data) {
  if (data == exRegs[0]) return;
  exRegs[0] = data;
  UpdatePrg();
}

void Boogerman::Poke_5001(std::uint32_t, std::uint32_t data) {
  if (data == exRegs[1]) return;
  exRegs[1] = data;
  Mmc3::UpdateChr();
}

// Every write clears the bank-select value first.
void Boogerman::Poke_5007(std::uint32_t, std::uint32_t data) {
  regs.ctrl0 = 0;
  if (data == exRegs[2]) return;
  exRegs[2] = data;
  UpdatePrg();
  Mmc3::UpdateChr();
}

void Boogerman::Poke_8000(std::uint32_t address, std::uint32_t data) {
  if (!exRegs[2]) Mmc3::Poke_8000(address, data);
}

// Scrambled: once per bank select, and never to R6/R7 in the 16K mode.
void Boogerman::Poke_8001(std::uint32_t address, std::uint32_t data) {
  if (exRegs[2]) {
    if (!exRegs[3]) return;
    if ((exRegs[0] & 0x80) && (regs.ctrl0 & 0x7) >= 6) return;
    exRegs[3] = 0;
  }
  Mmc3::Poke_8001(address, data);
}

void Boogerman::Poke_A000(std::uint32_t address, std::uint32_t data) {
  static const std::uint8_t security[8] = {0, 2, 5, 3, 6, 1, 7, 4};
  if (!exRegs[2]) {
    Poke_Nmt_Hv(this, address, data);
    return;
  }
  exRegs[3] = 1;
  Mmc3::Poke_8000(address, security[data & 0x7] | (data & 0xC0));
}

void Boogerman::Poke_C000(std::uint32_t address, std::uint32_t data) {
  if (exRegs[2])
    Poke_Nmt_Hv(this, address, data | data >> 7);
  else
    Mmc3::Poke_C000(address, data);
}

void Boogerman::Poke_C001(std::uint32_t address, std::uint32_t data) {
  if (exRegs[2])
    Mmc3::Poke_E001(address, data);
  else
    Mmc3::Poke_C001(address, data);
}

void Boogerman::Poke_E001(std::uint32_t address, std::uint32_t data) {
  if (!exRegs[2]) {
    Mmc3::Poke_E001(address, data);
    return;
  }
  Mmc3::Poke_C000(address, data);
  Mmc3::Poke_C001(address, data);
}

void Boogerman::SubSave(State::Saver& saver) const {
  Mmc3::SubSave(saver);
  SaveRegs(saver, CHUNK_SBG, {exRegs[0], exRegs[1], exRegs[2], exRegs[3]});
}

void Boogerman::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_SBG)
    LoadRegs(loader, {{exRegs[0], BYTE_BITS}, {exRegs[1], BYTE_BITS}, {exRegs[2], BYTE_BITS}, {exRegs[3], 0x1}});
  else
    Mmc3::SubLoad(loader, id);
}

}  // namespace SuperGame

namespace {

const BoardFactory::Maker makers[] = {{"SuperGame::Boogerman", &BoardFactory::Make<SuperGame::Boogerman>}};

}  // namespace

extern const BoardFactory::Family superGameBoogermanFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
