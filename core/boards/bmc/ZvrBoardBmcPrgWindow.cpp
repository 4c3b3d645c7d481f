#include "core/boards/bmc/ZvrBoardBmcPrgWindow.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Bmc {

namespace {

constexpr std::uint32_t MENU_CRC = 0x63794E25;

bool MenuFirst(const Ram& prg) {
  return prg.Size() >= 0x8000 && Crc32::Compute(prg.Mem(), 0x8000) == MENU_CRC;
}

}  // namespace

// Ballgames11in1

Ballgames11in1::Ballgames11in1(const Context& context) : PrgWindowBoard(context) {}

void Ballgames11in1::SubReset(bool hard) {
  MapWindow();
  MapPokes<Ballgames11in1, &Ballgames11in1::Poke_6000>(0x6000, 0x7FFF);
  MapPokes<Ballgames11in1, &Ballgames11in1::Poke_8000>(0x8000, 0xBFFF);
  MapPokes<Ballgames11in1, &Ballgames11in1::Poke_C000>(0xC000, 0xDFFF);
  MapPokes<Ballgames11in1, &Ballgames11in1::Poke_8000>(0xE000, 0xFFFF);

  if (hard) {
    bank = 0;
    mode = MODE_32K;
    UpdateBanks();
  }
}

void Ballgames11in1::Poke_6000(std::uint32_t, std::uint32_t data) {
  mode = (data >> 1 & 0x1) | (data >> 3 & 0x2);
  UpdateBanks();
}

void Ballgames11in1::Poke_8000(std::uint32_t, std::uint32_t data) {
  bank = data & BANK_BITS;
  UpdateBanks();
}

void Ballgames11in1::Poke_C000(std::uint32_t, std::uint32_t data) {
  bank = data & BANK_BITS;
  mode = (mode & 0x1) | (data >> 3 & 0x2);
  UpdateBanks();
}

void Ballgames11in1::UpdateBanks() {
  if (mode & MODE_32K) {
    prg.SwapBank<SIZE_32K, 0x0000>(bank);
    ShowPrg(bank << 2 | 0x23);
  } else {
    prg.SwapBanks<SIZE_16K, 0x0000>(mode >> 1 | bank << 1, bank << 1 | 0x7);
    ShowPrg(bank << 2 | 0x2F);
  }
  MirrorHorizontalIf(mode == MODE_HORIZONTAL);
}

void Ballgames11in1::SubSave(State::Saver& saver) const { SaveRegs(saver, CHUNK_BBG, {mode | bank << 4}); }

void Ballgames11in1::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_BBG) return;

  std::uint32_t packed = mode | bank << 4;
  LoadRegs(loader, {{packed, 0xFF}});
  bank = packed >> 4 & BANK_BITS;
  mode = packed & MODE_BITS;
  UpdateBanks();
}

// SuperVision16in1

SuperVision16in1::SuperVision16in1(const Context& context)
    : PrgWindowBoard(context), menuFirst(MenuFirst(context.prg)) {}

void SuperVision16in1::SubReset(bool hard) {
  MapWindow();
  MapPokes<SuperVision16in1, &SuperVision16in1::Poke_6000>(0x6000, 0x7FFF);
  MapPokes<SuperVision16in1, &SuperVision16in1::Poke_8000>(0x8000, 0xFFFF);

  if (hard) {
    regs[0] = regs[1] = 0;
    UpdatePrg();
  }
}

void SuperVision16in1::Poke_6000(std::uint32_t, std::uint32_t data) {
  regs[0] = data;
  UpdatePrg();
  MirrorHorizontalIf(data & 0x20);
}

void SuperVision16in1::Poke_8000(std::uint32_t, std::uint32_t data) {
  regs[1] = data;
  UpdatePrg();
}

void SuperVision16in1::UpdatePrg() {
  const std::uint32_t game = regs[0] & 0x0F;
  const std::uint32_t skip = menuFirst ? 2 : 0;  // the menu's 32K before the games, in 16K banks

  ShowPrg((game << 4) + 0x0F + (menuFirst ? 4 : 0));

  if (regs[0] & 0x10)
    prg.SwapBanks<SIZE_16K, 0x0000>((game << 3 | (regs[1] & 0x7)) + skip, (game << 3 | 0x7) + skip);
  else if (menuFirst)
    prg.SwapBanks<SIZE_16K, 0x0000>(0, 1);
  else
    prg.SwapBanks<SIZE_16K, 0x0000>(0x80, 0x81);
}

void SuperVision16in1::SubSave(State::Saver& saver) const { SaveRegs(saver, CHUNK_BSV, {regs[0], regs[1]}); }

void SuperVision16in1::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_BSV) return;

  LoadRegs(loader, {{regs[0], 0xFF}, {regs[1], 0xFF}});
  UpdatePrg();
}

// B76in1

B76in1::B76in1(const Context& context) : Board(context) {}

void B76in1::SubReset(bool hard) {
  MapPokes<B76in1, &B76in1::Poke_8000>(0x8000, 0xFFFF);

  if (hard) {
    regs[0] = regs[1] = 0;
    Poke_8000(0x0000, 0);
  }
}

void B76in1::Poke_8000(std::uint32_t address, std::uint32_t data) {
  regs[address & 0x1] = data;

  const std::uint32_t r0 = regs[0], r1 = regs[1];
  const std::uint32_t bank = (r0 >> 1 & 0x0F) | (r0 >> 3 & 0x10) | (r1 & 0x1) << 5;
  if (r0 & 0x20)
    prg.SwapBanks<SIZE_16K, 0x0000>(bank << 1 | (r0 & 0x1), bank << 1 | (r0 & 0x1));
  else
    prg.SwapBank<SIZE_32K, 0x0000>(bank);
  ppu->SetMirroring((r0 & 0x40) ? Ppu::NMT_V : Ppu::NMT_H);
}

void B76in1::SubSave(State::Saver& saver) const { SaveRegs(saver, CHUNK_B76, {regs[0], regs[1]}); }

void B76in1::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_B76) LoadRegs(loader, {{regs[0], 0xFF}, {regs[1], 0xFF}});
}

// Y2k64in1

Y2k64in1::Y2k64in1(const Context& context) : Board(context) {}

void Y2k64in1::SubReset(bool) {
  MapPokes<Y2k64in1, &Y2k64in1::Poke_5000>(0x5000, 0x5003);
  MapPokes<Y2k64in1, &Y2k64in1::Poke_8000>(0x8000, 0xFFFF);

  regs[0] = 0x80;
  regs[1] = 0x43;
  regs[2] = regs[3] = 0;
  Update();
}

void Y2k64in1::Poke_5000(std::uint32_t address, std::uint32_t data) {
  regs[address & 0x3] = data;
  Update();
}

void Y2k64in1::Poke_8000(std::uint32_t, std::uint32_t data) {
  regs[3] = data;
  Update();
}

void Y2k64in1::Update() {
  const std::uint32_t r0 = regs[0], r1 = regs[1];

  if (r0 & r1 & 0x80) {
    prg.SwapBank<SIZE_32K, 0x0000>(r1 & 0x1F);
  } else {
    const std::uint32_t bank = (r1 & 0x1F) << 1 | (r1 >> 6 & 0x1);
    prg.SwapBank<SIZE_16K, 0x4000>(bank);
    if (r0 & 0x80) prg.SwapBank<SIZE_16K, 0x0000>(bank);
  }

  MirrorHorizontalIf(r0 & 0x20);
  ppu->Update();
  chr.SwapBank<SIZE_8K, 0x0000>(regs[2] << 2 | (r0 >> 1 & 0x3));
}

void Y2k64in1::SubSave(State::Saver& saver) const { SaveRegs(saver, CHUNK_BY2, {regs[0], regs[1], regs[2], regs[3]}); }

void Y2k64in1::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_BY2) LoadRegs(loader, {{regs[0], 0xFF}, {regs[1], 0xFF}, {regs[2], 0xFF}, {regs[3], 0xFF}});
}

}  // namespace Bmc

namespace {

const BoardFactory::Maker makers[] = {
    {"Bmc::Ballgames11in1", &BoardFactory::Make<Bmc::Ballgames11in1>},
    {"Bmc::SuperVision16in1", &BoardFactory::Make<Bmc::SuperVision16in1>},
    {"Bmc::B76in1", &BoardFactory::Make<Bmc::B76in1>},
    {"Bmc::Y2k64in1", &BoardFactory::Make<Bmc::Y2k64in1>},
};

}  // namespace

extern const BoardFactory::Family bmcPrgWindowFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
