// Waixing's boards on an MMC3 clone: battery W-RAM that stays enabled (with a second window at
// $5000 when there are 9K of it), CHR bank numbers that select CHR-RAM instead of CHR-ROM, a
// mirroring register with one-screen pages, and PRG or CHR registers beyond the MMC3's.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud::Core::Boards::Waixing {

namespace {

constexpr std::uint32_t SECOND_WINDOW_WRAM = 0x2400;

}  // namespace

class TypeI : public Mmc3 {
 public:
  explicit TypeI(const Context& context) : Mmc3(context, REV_B) {}

 protected:
  void SubReset(bool hard) override {
    Mmc3::SubReset(hard);
    wrk.Source(0)->SetSecurity(true, true);

    if (board.GetWram() >= SECOND_WINDOW_WRAM) {
      MapPeeks<TypeI, &TypeI::Peek_5000>(0x5000, 0x5FFF);
      MapPokes<TypeI, &TypeI::Poke_5000>(0x5000, 0x5FFF);
    }
  }

  // Which of four PRG registers in MMC3 order (R6, R7, second-last, last) serves the 8K slot at
  // the offset; which 1K CHR register of the plain layout serves the 1K slot.
  unsigned GetPrgIndex(unsigned address) const {
    const unsigned slot = address >> 13 & 0x3;
    return (slot & 0x1) ? slot : slot ^ (regs.ctrl0 >> 5 & 0x2);
  }

  unsigned GetChrIndex(unsigned address) const { return (address >> 10 & 0x7) ^ (regs.ctrl0 >> 5 & 0x4); }

  // The extended registers from the banks a state restored.
  void StorePrg(std::uint8_t (&exPrg)[4]) const {
    for (unsigned address = 0x0000; address < 0x8000; address += SIZE_8K)
      exPrg[GetPrgIndex(address)] = static_cast<std::uint8_t>(prg.GetBank<SIZE_8K>(address));
  }

  void MapPrg(const std::uint8_t (&exPrg)[4], unsigned address) {
    Mmc3::UpdatePrg(address, exPrg[GetPrgIndex(address)]);
  }

 private:
  // W-RAM bytes $2000-$2FFF, past the 8K that $6000 shows.
  std::uint32_t Peek_5000(std::uint32_t address) {
    const Ram& wram = wrk.GetSource(0);
    return wram[(address - 0x3000) & wram.Masking()];
  }

  void Poke_5000(std::uint32_t address, std::uint32_t data) {
    Ram& wram = *wrk.Source(0);
    wram[(address - 0x3000) & wram.Masking()] = static_cast<std::uint8_t>(data);
  }
};

class TypeA : public TypeI {
 public:
  using TypeI::TypeI;

 protected:
  // $A001 is not decoded, so the W-RAM stays enabled.
  void SubReset(bool hard) override {
    TypeI::SubReset(hard);
    Map(0xA000, 0xBFFF, NmtSwapVh01(), 0x1, 0x0);
    Map(0xA000, 0xBFFF, NopPoke(), 0x1, 0x1);
  }

  // A bank number of the CHR-RAM wraps within it.
  void UpdateChr(unsigned address, unsigned bank) const override {
    chr.Source(GetChrSource(bank)).SwapBank<SIZE_1K>(address, bank);
  }

  // 0: CHR-ROM, 1: CHR-RAM, for a 1K bank number.
  virtual unsigned GetChrSource(unsigned bank) const { return bank == 8 || bank == 9; }
};

// The same board with another rule for which 1K bank numbers select CHR-RAM.
template <unsigned (*CHR_RAM)(unsigned bank)>
class TypeAOf : public TypeA {
 public:
  using TypeA::TypeA;

 private:
  unsigned GetChrSource(unsigned bank) const override { return CHR_RAM(bank); }
};

constexpr unsigned ChrRamB(unsigned bank) { return bank >> 7 & 0x1; }
constexpr unsigned ChrRamC(unsigned bank) { return bank >= 8 && bank <= 11; }
constexpr unsigned ChrRamD(unsigned bank) { return bank <= 1; }
constexpr unsigned ChrRamE(unsigned bank) { return bank <= 3; }

using TypeB = TypeAOf<&ChrRamB>;
using TypeC = TypeAOf<&ChrRamC>;
using TypeD = TypeAOf<&ChrRamD>;
using TypeE = TypeAOf<&ChrRamE>;

// Four PRG registers of the board's own in place of the MMC3's; a state load rebuilds them from
// the banks it restored.
template <class Base>
class OwnPrg : public Base {
 public:
  using Base::Base;

 protected:
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    Mmc3::SubLoad(loader, id);
    if (id == Mmc3::CHUNK_MM3) this->StorePrg(exPrg);
  }

  void UpdatePrg(unsigned address, unsigned) override { this->MapPrg(exPrg, address); }

  std::uint8_t exPrg[4] = {};
};

class TypeF : public OwnPrg<TypeA> {
 public:
  using OwnPrg::OwnPrg;

 private:
  void SubReset(bool hard) override {
    static constexpr std::uint8_t START[4] = {0x00, 0x01, 0x4E, 0x4F};
    for (unsigned i = 0; i < 4; ++i) exPrg[i] = START[i];

    TypeA::SubReset(hard);
    MapPokes<TypeF, &TypeF::Poke_8001>(0x8000, 0x9FFF, 0x1, 0x1);
  }

  // Its only CHR memory is the CHR-RAM.
  unsigned GetChrSource(unsigned) const override { return 0; }

  // Banks from $40 up keep bit 6 and the low four bits.
  void Poke_8001(std::uint32_t address, std::uint32_t data) {
    const unsigned number = regs.ctrl0 & 0x7;
    if (number >= 6) exPrg[number - 6] = static_cast<std::uint8_t>(data < 0x40 ? data & 0x3F : data & 0x4F);
    Mmc3::Poke_8001(address, data);
  }

};

class TypeG : public OwnPrg<TypeA> {
 public:
  using OwnPrg::OwnPrg;

 private:
  void SubReset(bool hard) override {
    static constexpr std::uint8_t START[4] = {0x00, 0x01, 0x3E, 0x3F};
    for (unsigned i = 0; i < 4; ++i) exPrg[i] = START[i];
    exChr[0] = 7;

    TypeA::SubReset(hard);
    MapPokes<TypeG, &TypeG::Poke_8001>(0x8000, 0x9FFF, 0x1, 0x1);
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    Mmc3::SubLoad(loader, id);
    if (id != CHUNK_MM3) return;

    StorePrg(exPrg);
    for (unsigned address = 0x0000; address < 0x2000; address += SIZE_1K)
      exChr[GetChrIndex(address)] = static_cast<std::uint8_t>(chr.GetBank<SIZE_1K>(address));
  }

  // Banks 0-7 come from the CHR-RAM.
  void UpdateChr(unsigned address, unsigned) const override {
    const unsigned bank = exChr[GetChrIndex(address)];
    chr.Source(bank < 8 ? 1 : 0).SwapBank<SIZE_1K>(address, bank);
  }

  // Sixteen register numbers of its own; the MMC3's bank registers stay untouched.
  void Poke_8001(std::uint32_t, std::uint32_t data) {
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

  // The reset sets only the first; the others start at 0.
  std::uint8_t exChr[8] = {};
};

class TypeJ : public OwnPrg<TypeI> {
 public:
  using OwnPrg::OwnPrg;

 private:
  void SubReset(bool hard) override {
    if (hard) {
      static constexpr std::uint8_t START[4] = {0x01, 0x02, 0x7E, 0x7F};
      for (unsigned i = 0; i < 4; ++i) exPrg[i] = START[i];
    }

    TypeI::SubReset(hard);
    MapPokes<TypeJ, &TypeJ::Poke_8001>(0x8000, 0x9FFF, 0x1, 0x1);
  }

  // R6 and R7 keep all eight bits.
  void Poke_8001(std::uint32_t address, std::uint32_t data) {
    const unsigned number = regs.ctrl0 & 0x7;
    if (number >= 6 && exPrg[number - 6] != data) {
      exPrg[number - 6] = static_cast<std::uint8_t>(data);
      Mmc3::UpdatePrg();
    }
    Mmc3::Poke_8001(address, data);
  }

};

class TypeH : public Mmc3 {
 public:
  explicit TypeH(const Context& context) : Mmc3(context, REV_B) {}

 private:
  void SubReset(bool hard) override {
    exPrg = 0;

    Mmc3::SubReset(hard);
    wrk.Source(0)->SetSecurity(true, true);
    MapPokes<TypeH, &TypeH::Poke_8001>(0x8000, 0x9FFF, 0x1, 0x1);
    // The W-RAM enable is not decoded.
    Map(0xA000, 0xBFFF, NopPoke(), 0x1, 0x1);
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    Mmc3::SubLoad(loader, id);
    if (id == CHUNK_MM3) exPrg = prg.GetBank<SIZE_8K>(0x0000) & OUTER_BIT;
  }

  void UpdatePrg(unsigned address, unsigned bank) override { Mmc3::UpdatePrg(address, bank | exPrg); }
  // With CHR-RAM the pattern tables stay as the reset set them.
  void UpdateChr(unsigned address, unsigned bank) const override {
    if (chr.GetSource(0).GetType() == Ram::ROM) Mmc3::UpdateChr(address, bank);
  }

  // Bit 1 of register 0 is the outer PRG line.
  void Poke_8001(std::uint32_t address, std::uint32_t data) {
    if ((regs.ctrl0 & 0x7) == 0) {
      const std::uint32_t outer = (data & 0x2) ? OUTER_BIT : 0;
      if (outer != exPrg) {
        exPrg = outer;
        Mmc3::UpdatePrg();
      }
    }
    Mmc3::Poke_8001(address, data);
  }

  static constexpr std::uint32_t OUTER_BIT = 0x40;

  std::uint32_t exPrg = 0;  // 0 or OUTER_BIT: the upper 512K
};

}  // namespace Vud::Core::Boards::Waixing

ZVR_BOARD_FAMILY(waixingFamily, ZVR_BOARD_MAKER(Waixing::TypeA), ZVR_BOARD_MAKER(Waixing::TypeB),
                 ZVR_BOARD_MAKER(Waixing::TypeC), ZVR_BOARD_MAKER(Waixing::TypeD), ZVR_BOARD_MAKER(Waixing::TypeE),
                 ZVR_BOARD_MAKER(Waixing::TypeF), ZVR_BOARD_MAKER(Waixing::TypeG), ZVR_BOARD_MAKER(Waixing::TypeH),
                 ZVR_BOARD_MAKER(Waixing::TypeI), ZVR_BOARD_MAKER(Waixing::TypeJ))
