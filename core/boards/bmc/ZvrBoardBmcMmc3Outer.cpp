// MMC3 multicarts with outer bank registers that pick the game's 128K/256K block: each keeps
// the MMC3 and puts its outer bits above a masked part of the MMC3's banks.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3Outer.hpp"

namespace Vud::Core::Boards::Bmc {

// The outer block at $6800-$6FFF and $7800-$7FFF; its bank offset is block << 4.
struct B15in1Outer {
  static constexpr std::uint32_t CHUNK = AsciiId<'B', '1', '5'>::V;
  static constexpr std::uint32_t FIRST = 0x6800, LAST = 0x7FFF, MASK = 0x0800, MATCH = 0x0800;
  static constexpr std::uint32_t OUTER_BITS = 0x3;

  static unsigned Prg(unsigned bank, std::uint32_t block) {
    return block << 4 | (bank & ((block & 0x2) ? 0x0F : 0x1F));
  }
  static unsigned Chr(unsigned bank, std::uint32_t block) { return bank | block << 7; }
};

using B15in1 = Mmc3OuterReg<B15in1Outer>;

// One full byte at $6001 alone.
struct Family4646BOuter {
  static constexpr std::uint32_t CHUNK = AsciiId<'B', 'F', 'K'>::V;
  static constexpr std::uint32_t FIRST = 0x6001, LAST = 0x6001, MASK = 0, MATCH = 0;
  static constexpr std::uint32_t OUTER_BITS = 0xFF;

  static unsigned Prg(unsigned bank, std::uint32_t outer) { return (bank & 0x1F) | (outer << 4 & 0x20); }
  static unsigned Chr(unsigned bank, std::uint32_t outer) { return bank | (outer << 3 & 0x100); }
};

using Family4646B = Mmc3OuterReg<Family4646BOuter>;

// The block at the odd addresses of $A001-$BFFF, in place of the W-RAM control; blocks 6 and
// 7 are the one 256K block at the end.
struct SuperBig7in1Outer {
  static constexpr std::uint32_t CHUNK = AsciiId<'B', 'S', 'B'>::V;
  static constexpr std::uint32_t FIRST = 0xA001, LAST = 0xBFFF, MASK = 0x1, MATCH = 0x1;
  static constexpr std::uint32_t OUTER_BITS = 0x7;

  static bool Wide(std::uint32_t block) { return block >= 6; }
  static unsigned Prg(unsigned bank, std::uint32_t block) { return block << 4 | (bank & (Wide(block) ? 0x1F : 0x0F)); }
  static unsigned Chr(unsigned bank, std::uint32_t block) { return block << 7 | (bank & (Wide(block) ? 0xFF : 0x7F)); }
};

using SuperBig7in1 = Mmc3OuterReg<SuperBig7in1Outer>;

// The menu writes the four registers in turn; the write that sets bit 6 of the last locks them
// and hands the window back to the W-RAM.
class Hero : public Mmc3Outer<Hero> {
 public:
  using Mmc3Outer::Mmc3Outer;

  static constexpr std::uint32_t CHUNK = AsciiId<'B', 'H', 'R'>::V;

  void Regs(Fields& each) {
    for (auto& reg : exRegs) each(reg, 0xFF);
    each(index, INDEX_BITS);
  }

 private:
  void MapPorts() override {
    MapPokes<Hero, &Hero::Poke_6000>(0x6000, 0x7FFF);
  }

  void Poke_6000(std::uint32_t address, std::uint32_t data) {
    if (exRegs[3] & 0x40) {
      Poke_Wram_6(this, address, data);
      return;
    }

    exRegs[index] = data;
    index = (index + 1) & INDEX_BITS;
    Mmc3::UpdatePrg();
    Mmc3::UpdateChr();
  }

  void UpdatePrg(unsigned address, unsigned bank) override {
    Mmc3::UpdatePrg(address, exRegs[1] | (bank & (exRegs[3] ^ 0x3F)));
  }

  void UpdateChr(unsigned address, unsigned bank) const override {
    if (chr.GetSource(0).GetType() != Ram::ROM) return;

    std::uint32_t low = 0;
    if (exRegs[2] & 0x8)
      low = bank & ((1U << ((exRegs[2] & 0x7) + 1)) - 1);
    else if (exRegs[2] == 0)
      low = bank;

    Mmc3::UpdateChr(address, exRegs[0] | (exRegs[2] << 4 & 0xF00) | low);
  }

  static constexpr std::uint32_t INDEX_BITS = 0x3;

  // [0] CHR base, [1] PRG base, [2] CHR mask and high base, [3] PRG mask and, in bit 6, the lock.
  std::uint32_t exRegs[4] = {};
  std::uint32_t index = 0;
};

class MarioParty7in1 : public Mmc3Outer<MarioParty7in1> {
 public:
  explicit MarioParty7in1(const Context& context) : Mmc3Outer(context, REV_C) {}

  static constexpr std::uint32_t CHUNK = AsciiId<'B', 'M', 'P'>::V;

  void Regs(Fields& each) {
    each(exReg, 0xFF);
    each(lock, 0x1);
  }

 private:
  void MapPorts() override {
    MapPokes<MarioParty7in1, &MarioParty7in1::Poke_6000>(0x6000, 0x7FFF);
  }

  void Poke_6000(std::uint32_t address, std::uint32_t data) {
    if (lock) {
      Poke_Wram_6(this, address, data);
      return;
    }

    exReg = data;
    lock = 1;
    Mmc3::UpdatePrg();
    Mmc3::UpdateChr();
  }

  void UpdatePrg(unsigned address, unsigned bank) override {
    const bool narrow = exReg & 0x08;
    const std::uint32_t outer = (exReg & 0x6) | (narrow ? exReg & 0x1 : 0);
    Mmc3::UpdatePrg(address, (bank & (narrow ? 0x0F : 0x1F)) | outer << 4);
  }

  void UpdateChr(unsigned address, unsigned bank) const override {
    const bool narrow = exReg & 0x40;
    const std::uint32_t outer = (exReg >> 1 & 0x2) | (exReg >> 3 & 0x4) | (narrow ? exReg >> 4 & 0x1 : 0);
    Mmc3::UpdateChr(address, (bank & (narrow ? 0x7F : 0xFF)) | outer << 7);
  }

  std::uint32_t exReg = 0;
  std::uint32_t lock = 0;  // set by the first write, cleared only at power-on
};

class Super24in1 : public Mmc3Outer<Super24in1> {
 public:
  using Mmc3Outer::Mmc3Outer;

  static constexpr std::uint32_t CHUNK = AsciiId<'B', '2', '4'>::V;

  void Regs(Fields& each) {
    for (auto& reg : exRegs) each(reg, 0xFF);
  }

 private:
  void SubReset(bool hard) override {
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

  void Poke_5FF0(std::uint32_t, std::uint32_t data) {
    if (data == exRegs[0]) return;

    exRegs[0] = data;
    Mmc3::UpdateChr();
    Mmc3::UpdatePrg();
  }

  void Poke_5FF1(std::uint32_t, std::uint32_t data) {
    if (data == exRegs[1]) return;

    exRegs[1] = data;
    Mmc3::UpdatePrg();
  }

  void Poke_5FF2(std::uint32_t, std::uint32_t data) {
    if (data == exRegs[2]) return;

    exRegs[2] = data;
    Mmc3::UpdateChr();
  }

  void UpdatePrg(unsigned address, unsigned bank) override {
    static const std::uint8_t masks[8] = {63, 31, 15, 1, 3, 0, 0, 0};
    Mmc3::UpdatePrg(address, exRegs[1] << 1 | (bank & masks[exRegs[0] & 0x7]));
  }

  void UpdateChr(unsigned address, unsigned bank) const override {
    // Mode bit 5 switches the pattern tables to the board's CHR-RAM.
    chr.Source(exRegs[0] >> 5 & 0x1).SwapBank<SIZE_1K>(address, bank | (exRegs[2] << 3 & 0xF00));
  }

  // [0] mode (PRG mask, CHR-RAM select), [1] outer PRG, [2] outer CHR.
  std::uint32_t exRegs[3] = {};
};

class SuperHiK4in1 : public Mmc3Outer<SuperHiK4in1> {
 public:
  using Mmc3Outer::Mmc3Outer;

  static constexpr std::uint32_t CHUNK = AsciiId<'B', 'H', '4'>::V;

  void Regs(Fields& each) {
    each(exReg, 0xFF);
  }

 private:
  void SubReset(bool hard) override {
    if (hard) ClearRegs();

    Mmc3::SubReset(hard);

    MapPokes<SuperHiK4in1, &SuperHiK4in1::Poke_6000>(0x6000, 0x7FFF);
    prg.SwapBank<SIZE_32K, 0x0000>(0);
  }

  // The outer register answers only while the MMC3 has its W-RAM enabled.
  void Poke_6000(std::uint32_t, std::uint32_t data) {
    if (!(regs.ctrl1 & 0x80) || data == exReg) return;

    exReg = data;
    if (data & 0x1)
      Mmc3::UpdatePrg();
    else
      prg.SwapBank<SIZE_32K, 0x0000>(data >> 4 & 0x3);
    Mmc3::UpdateChr();
  }

  void UpdatePrg(unsigned address, unsigned bank) override {
    if (exReg & 0x1) Mmc3::UpdatePrg(address, (bank & 0x0F) | (exReg >> 2 & 0x30));
  }

  void UpdateChr(unsigned address, unsigned bank) const override {
    Mmc3::UpdateChr(address, (bank & 0x7F) | (exReg << 1 & 0x180));
  }

  std::uint32_t exReg = 0;  // bit 0 set: MMC3 PRG banking, clear: a 32K bank
};

}  // namespace Vud::Core::Boards::Bmc

ZVR_BOARD_FAMILY(bmcMmc3OuterFamily, ZVR_BOARD_MAKER(Bmc::B15in1), ZVR_BOARD_MAKER(Bmc::Family4646B),
                 ZVR_BOARD_MAKER(Bmc::Hero), ZVR_BOARD_MAKER(Bmc::MarioParty7in1), ZVR_BOARD_MAKER(Bmc::Super24in1),
                 ZVR_BOARD_MAKER(Bmc::SuperBig7in1), ZVR_BOARD_MAKER(Bmc::SuperHiK4in1))
