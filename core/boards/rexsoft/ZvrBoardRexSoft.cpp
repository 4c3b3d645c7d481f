#include "core/boards/rexsoft/ZvrBoardRexSoft.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace RexSoft {

// DBZ5.

Dbz5::Dbz5(const Context& context) : Mmc3(context, REV_A) {}

void Dbz5::SubReset(bool hard) {
  if (hard) exReg = 0;
  Mmc3::SubReset(hard);

  for (std::uint32_t address = 0x4100; address < 0x6000; ++address)
    cpu->Map(address).Set(this, &Io::Peeker<Dbz5, &Dbz5::Peek_4100>, &Io::Poker<Dbz5, &Dbz5::Poke_4100>);
  for (std::uint32_t address = 0x6000; address < 0x8000; ++address)
    cpu->Map(address).Set(&Io::Peeker<Dbz5, &Dbz5::Peek_4100>);
}

// The protection answers 1 wherever the game looks.
std::uint32_t Dbz5::Peek_4100(std::uint32_t) { return 0x01; }

void Dbz5::Poke_4100(std::uint32_t, std::uint32_t data) { SetOuter(exReg, data); }

// Bit 0 reaches the lower pattern table, bit 4 the upper one.
void Dbz5::UpdateChr(unsigned address, unsigned bank) const {
  Mmc3::UpdateChr(address, bank | ((exReg << (address < 0x1000 ? 8 : 4)) & 0x100));
}

void Dbz5::SubSave(State::Saver& saver) const {
  Mmc3::SubSave(saver);
  SaveRegs(saver, CHUNK_RZ5, {exReg});
}

void Dbz5::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_RZ5)
    LoadRegs(loader, {{exReg, 0xFF}});
  else
    Mmc3::SubLoad(loader, id);
}

// SL-1632.

Sl1632::Sl1632(const Context& context) : Mmc3(context, REV_B) {}

void Sl1632::SubReset(bool hard) {
  mode = 0;
  if (hard) vrc2 = Vrc2();

  Mmc3::SubReset(hard);

  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Sl1632, &Sl1632::Poke_8000>);
}

void Sl1632::Poke_8000(std::uint32_t address, std::uint32_t data) {
  if ((address & 0xA131) == 0xA131 && data != mode) {
    mode = data;
    Mmc3::UpdatePrg();
    Mmc3::UpdateChr();
    if (!IsMmc3()) Poke_Nmt_Hv(this, address, vrc2.nmt);
  }

  if (!IsMmc3()) {
    PokeVrc2(address, data);
    return;
  }

  switch (address & 0xE001) {
    case 0x8000: Mmc3::Poke_8000(address, data); break;
    case 0x8001: Mmc3::Poke_8001(address, data); break;
    // The MMC3's mirroring port follows the VRC2 register, with the sense reversed.
    case 0xA000: Poke_Nmt_Vh(this, address, vrc2.nmt); break;
    case 0xA001: Mmc3::Poke_A001(address, data); break;
    case 0xC000: Mmc3::Poke_C000(address, data); break;
    case 0xC001: Mmc3::Poke_C001(address, data); break;
    case 0xE000: Mmc3::Poke_E000(address, data); break;
    default: Mmc3::Poke_E001(address, data); break;
  }
}

void Sl1632::PokeVrc2(std::uint32_t address, std::uint32_t data) {
  if (address >= 0xB000 && address <= 0xE003) {
    std::uint32_t& bank = vrc2.chr[((address >> 11 | (address >> 1 & 0x1)) + 2) & 0x7];
    bank = (address & 0x1) ? (bank & 0x0F) | (data & 0x0F) << 4 : (bank & 0xF0) | (data & 0x0F);
    Mmc3::UpdateChr();
    return;
  }

  switch (address & 0xF003) {
    case 0x8000:
    case 0xA000: {
      std::uint32_t& bank = vrc2.prg[address >> 13 & 0x1];
      if (bank == data) break;
      bank = data;
      Mmc3::UpdatePrg();
      break;
    }
    case 0x9000:
      if (vrc2.nmt == data) break;
      vrc2.nmt = data;
      Poke_Nmt_Hv(this, address, data);
      break;
    default:
      break;
  }
}

// In VRC2 mode the chip maps all four pages itself, whatever the MMC3 asks for.
void Sl1632::UpdatePrg(unsigned address, unsigned bank) {
  if (IsMmc3())
    Mmc3::UpdatePrg(address, bank);
  else
    prg.SwapBanks<SIZE_8K, 0x0000>(vrc2.prg[0], vrc2.prg[1], ~1U, ~0U);
}

void Sl1632::UpdateChr(unsigned address, unsigned bank) const {
  if (!IsMmc3()) {
    Mmc3::UpdateChr(address, vrc2.chr[address >> 10 & 0x7]);
    return;
  }
  static const std::uint8_t shifts[4] = {5, 5, 3, 1};
  const unsigned pair = (address >> 11 & 0x3) ^ ((regs.ctrl0 & 0x80) ? 0x2 : 0x0);
  Mmc3::UpdateChr(address, bank | ((mode << shifts[pair]) & 0x100));
}

void Sl1632::SubSave(State::Saver& saver) const {
  Mmc3::SubSave(saver);
  SaveRegs(saver, CHUNK_R12,
           {mode, vrc2.prg[0], vrc2.prg[1], vrc2.chr[0], vrc2.chr[1], vrc2.chr[2], vrc2.chr[3], vrc2.chr[4], vrc2.chr[5],
            vrc2.chr[6], vrc2.chr[7], vrc2.nmt});
}

void Sl1632::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_R12) {
    Mmc3::SubLoad(loader, id);
    return;
  }
  LoadRegs(loader, {{mode, 0xFF},
                    {vrc2.prg[0], 0xFF},
                    {vrc2.prg[1], 0xFF},
                    {vrc2.chr[0], 0xFF},
                    {vrc2.chr[1], 0xFF},
                    {vrc2.chr[2], 0xFF},
                    {vrc2.chr[3], 0xFF},
                    {vrc2.chr[4], 0xFF},
                    {vrc2.chr[5], 0xFF},
                    {vrc2.chr[6], 0xFF},
                    {vrc2.chr[7], 0xFF},
                    {vrc2.nmt, 0xFF}});
}

}  // namespace RexSoft

namespace {

const BoardFactory::Maker makers[] = {{"RexSoft::Dbz5", &BoardFactory::Make<RexSoft::Dbz5>},
                                      {"RexSoft::Sl1632", &BoardFactory::Make<RexSoft::Sl1632>}};

}  // namespace

extern const BoardFactory::Family rexSoftFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
