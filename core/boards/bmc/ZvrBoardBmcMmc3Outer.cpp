#include "core/boards/bmc/ZvrBoardBmcMmc3Outer.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Bmc {

// B15in1

B15in1::B15in1(const Context& context) : Mmc3(context, REV_B) {}

void B15in1::SubReset(bool hard) {
  if (hard) block = 0;

  Mmc3::SubReset(hard);

  MapPokes<B15in1, &B15in1::Poke_6800>(0x6800, 0x6FFF);
  MapPokes<B15in1, &B15in1::Poke_6800>(0x7800, 0x7FFF);
}

void B15in1::Poke_6800(std::uint32_t, std::uint32_t data) { SetOuter(block, data & BLOCK_BITS); }

void B15in1::UpdatePrg(unsigned address, unsigned bank) {
  Mmc3::UpdatePrg(address, block << 4 | (bank & ((block & 0x2) ? 0x0F : 0x1F)));
}

void B15in1::UpdateChr(unsigned address, unsigned bank) const { Mmc3::UpdateChr(address, bank | block << 7); }

void B15in1::SubSave(State::Saver& saver) const { SaveOuter(saver, CHUNK_B15, {block}); }

void B15in1::SubLoad(State::Loader& loader, std::uint32_t id) {
  LoadOuter(loader, id, CHUNK_B15, {{block, BLOCK_BITS}});
}

// Family4646B

Family4646B::Family4646B(const Context& context) : Mmc3(context, REV_B) {}

void Family4646B::SubReset(bool hard) {
  if (hard) exReg = 0;

  Mmc3::SubReset(hard);

  MapPokes<Family4646B, &Family4646B::Poke_6001>(0x6001, 0x6001);
}

void Family4646B::Poke_6001(std::uint32_t, std::uint32_t data) { SetOuter(exReg, data); }

void Family4646B::UpdatePrg(unsigned address, unsigned bank) {
  Mmc3::UpdatePrg(address, (bank & 0x1F) | (exReg << 4 & 0x20));
}

void Family4646B::UpdateChr(unsigned address, unsigned bank) const {
  Mmc3::UpdateChr(address, bank | (exReg << 3 & 0x100));
}

void Family4646B::SubSave(State::Saver& saver) const { SaveOuter(saver, CHUNK_BFK, {exReg}); }

void Family4646B::SubLoad(State::Loader& loader, std::uint32_t id) {
  LoadOuter(loader, id, CHUNK_BFK, {{exReg, 0xFF}});
}

// Hero

Hero::Hero(const Context& context) : Mmc3(context, REV_B) {}

void Hero::SubReset(bool hard) {
  if (hard) {
    for (std::uint32_t& reg : exRegs) reg = 0;
    index = 0;
  }

  Mmc3::SubReset(hard);

  MapPokes<Hero, &Hero::Poke_6000>(0x6000, 0x7FFF);
}

// The menu writes the four registers in turn; the write that sets bit 6 of the last locks them
// and hands the window back to the W-RAM.
void Hero::Poke_6000(std::uint32_t address, std::uint32_t data) {
  if (exRegs[3] & 0x40) {
    Poke_Wram_6(this, address, data);
    return;
  }

  exRegs[index] = data;
  index = (index + 1) & INDEX_BITS;
  Mmc3::UpdatePrg();
  Mmc3::UpdateChr();
}

void Hero::UpdatePrg(unsigned address, unsigned bank) {
  Mmc3::UpdatePrg(address, exRegs[1] | (bank & (exRegs[3] ^ 0x3F)));
}

void Hero::UpdateChr(unsigned address, unsigned bank) const {
  if (chr.GetSource(0).GetType() != Ram::ROM) return;

  std::uint32_t low = 0;
  if (exRegs[2] & 0x8)
    low = bank & ((1U << ((exRegs[2] & 0x7) + 1)) - 1);
  else if (exRegs[2] == 0)
    low = bank;

  Mmc3::UpdateChr(address, exRegs[0] | (exRegs[2] << 4 & 0xF00) | low);
}

void Hero::SubSave(State::Saver& saver) const {
  SaveOuter(saver, CHUNK_BHR, {exRegs[0], exRegs[1], exRegs[2], exRegs[3], index});
}

void Hero::SubLoad(State::Loader& loader, std::uint32_t id) {
  LoadOuter(loader, id, CHUNK_BHR,
            {{exRegs[0], 0xFF}, {exRegs[1], 0xFF}, {exRegs[2], 0xFF}, {exRegs[3], 0xFF}, {index, INDEX_BITS}});
}

// MarioParty7in1

MarioParty7in1::MarioParty7in1(const Context& context) : Mmc3(context, REV_C) {}

void MarioParty7in1::SubReset(bool hard) {
  if (hard) exReg = lock = 0;

  Mmc3::SubReset(hard);

  MapPokes<MarioParty7in1, &MarioParty7in1::Poke_6000>(0x6000, 0x7FFF);
}

void MarioParty7in1::Poke_6000(std::uint32_t address, std::uint32_t data) {
  if (lock) {
    Poke_Wram_6(this, address, data);
    return;
  }

  exReg = data;
  lock = 1;
  Mmc3::UpdatePrg();
  Mmc3::UpdateChr();
}

void MarioParty7in1::UpdatePrg(unsigned address, unsigned bank) {
  const bool narrow = exReg & 0x08;
  const std::uint32_t outer = (exReg & 0x6) | (narrow ? exReg & 0x1 : 0);
  Mmc3::UpdatePrg(address, (bank & (narrow ? 0x0F : 0x1F)) | outer << 4);
}

void MarioParty7in1::UpdateChr(unsigned address, unsigned bank) const {
  const bool narrow = exReg & 0x40;
  const std::uint32_t outer = (exReg >> 1 & 0x2) | (exReg >> 3 & 0x4) | (narrow ? exReg >> 4 & 0x1 : 0);
  Mmc3::UpdateChr(address, (bank & (narrow ? 0x7F : 0xFF)) | outer << 7);
}

void MarioParty7in1::SubSave(State::Saver& saver) const { SaveOuter(saver, CHUNK_BMP, {exReg, lock}); }

void MarioParty7in1::SubLoad(State::Loader& loader, std::uint32_t id) {
  LoadOuter(loader, id, CHUNK_BMP, {{exReg, 0xFF}, {lock, 0x1}});
}

// Super24in1

Super24in1::Super24in1(const Context& context) : Mmc3(context, REV_B) {}

void Super24in1::SubReset(bool hard) {
  if (hard) {
    exRegs[0] = 0x24;
    exRegs[1] = 0x9F;
    exRegs[2] = 0x00;
  }

  Mmc3::SubReset(hard);

  MapPokes<Super24in1, &Super24in1::Poke_5FF0>(0x5FF0, 0x5FF0);
  MapPokes<Super24in1, &Super24in1::Poke_5FF1>(0x5FF1, 0x5FF1);
  MapPokes<Super24in1, &Super24in1::Poke_5FF2>(0x5FF2, 0x5FF2);
}

void Super24in1::Poke_5FF0(std::uint32_t, std::uint32_t data) {
  if (data == exRegs[0]) return;

  exRegs[0] = data;
  Mmc3::UpdateChr();
  Mmc3::UpdatePrg();
}

void Super24in1::Poke_5FF1(std::uint32_t, std::uint32_t data) {
  if (data == exRegs[1]) return;

  exRegs[1] = data;
  Mmc3::UpdatePrg();
}

void Super24in1::Poke_5FF2(std::uint32_t, std::uint32_t data) {
  if (data == exRegs[2]) return;

  exRegs[2] = data;
  Mmc3::UpdateChr();
}

void Super24in1::UpdatePrg(unsigned address, unsigned bank) {
  static const std::uint8_t masks[8] = {63, 31, 15, 1, 3, 0, 0, 0};
  Mmc3::UpdatePrg(address, exRegs[1] << 1 | (bank & masks[exRegs[0] & 0x7]));
}

void Super24in1::UpdateChr(unsigned address, unsigned bank) const {
  // Mode bit 5 switches the pattern tables to the board's CHR-RAM.
  chr.Source(exRegs[0] >> 5 & 0x1).SwapBank<SIZE_1K>(address, bank | (exRegs[2] << 3 & 0xF00));
}

void Super24in1::SubSave(State::Saver& saver) const { SaveOuter(saver, CHUNK_B24, {exRegs[0], exRegs[1], exRegs[2]}); }

void Super24in1::SubLoad(State::Loader& loader, std::uint32_t id) {
  LoadOuter(loader, id, CHUNK_B24, {{exRegs[0], 0xFF}, {exRegs[1], 0xFF}, {exRegs[2], 0xFF}});
}

// SuperBig7in1

SuperBig7in1::SuperBig7in1(const Context& context) : Mmc3(context, REV_B) {}

void SuperBig7in1::SubReset(bool hard) {
  if (hard) exReg = 0;

  Mmc3::SubReset(hard);

  MapPokes<SuperBig7in1, &SuperBig7in1::Poke_A001>(0xA001, 0xBFFF, 0x1, 0x1);
}

void SuperBig7in1::Poke_A001(std::uint32_t, std::uint32_t data) { SetOuter(exReg, data & BLOCK_BITS); }

void SuperBig7in1::UpdatePrg(unsigned address, unsigned bank) {
  Mmc3::UpdatePrg(address, exReg << 4 | (bank & (Wide() ? 0x1F : 0x0F)));
}

void SuperBig7in1::UpdateChr(unsigned address, unsigned bank) const {
  Mmc3::UpdateChr(address, exReg << 7 | (bank & (Wide() ? 0xFF : 0x7F)));
}

void SuperBig7in1::SubSave(State::Saver& saver) const { SaveOuter(saver, CHUNK_BSB, {exReg}); }

void SuperBig7in1::SubLoad(State::Loader& loader, std::uint32_t id) {
  LoadOuter(loader, id, CHUNK_BSB, {{exReg, BLOCK_BITS}});
}

// SuperHiK4in1

SuperHiK4in1::SuperHiK4in1(const Context& context) : Mmc3(context, REV_B) {}

void SuperHiK4in1::SubReset(bool hard) {
  if (hard) exReg = 0;

  Mmc3::SubReset(hard);

  MapPokes<SuperHiK4in1, &SuperHiK4in1::Poke_6000>(0x6000, 0x7FFF);
  prg.SwapBank<SIZE_32K, 0x0000>(0);
}

// The outer register answers only while the MMC3 has its W-RAM enabled.
void SuperHiK4in1::Poke_6000(std::uint32_t, std::uint32_t data) {
  if (!(regs.ctrl1 & 0x80) || data == exReg) return;

  exReg = data;
  if (data & 0x1)
    Mmc3::UpdatePrg();
  else
    prg.SwapBank<SIZE_32K, 0x0000>(data >> 4 & 0x3);
  Mmc3::UpdateChr();
}

void SuperHiK4in1::UpdatePrg(unsigned address, unsigned bank) {
  if (exReg & 0x1) Mmc3::UpdatePrg(address, (bank & 0x0F) | (exReg >> 2 & 0x30));
}

void SuperHiK4in1::UpdateChr(unsigned address, unsigned bank) const {
  Mmc3::UpdateChr(address, (bank & 0x7F) | (exReg << 1 & 0x180));
}

void SuperHiK4in1::SubSave(State::Saver& saver) const { SaveOuter(saver, CHUNK_BH4, {exReg}); }

void SuperHiK4in1::SubLoad(State::Loader& loader, std::uint32_t id) {
  LoadOuter(loader, id, CHUNK_BH4, {{exReg, 0xFF}});
}

}  // namespace Bmc

namespace {

const BoardFactory::Maker makers[] = {
    {"Bmc::B15in1", &BoardFactory::Make<Bmc::B15in1>},
    {"Bmc::Family4646B", &BoardFactory::Make<Bmc::Family4646B>},
    {"Bmc::Hero", &BoardFactory::Make<Bmc::Hero>},
    {"Bmc::MarioParty7in1", &BoardFactory::Make<Bmc::MarioParty7in1>},
    {"Bmc::Super24in1", &BoardFactory::Make<Bmc::Super24in1>},
    {"Bmc::SuperBig7in1", &BoardFactory::Make<Bmc::SuperBig7in1>},
    {"Bmc::SuperHiK4in1", &BoardFactory::Make<Bmc::SuperHiK4in1>},
};

}  // namespace

extern const BoardFactory::Family bmcMmc3OuterFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
