// MMC3 multicarts whose extra registers do more than add an outer bank: the SPC009 card
// (GoldenCard6in1) can scramble the MMC3's register map and fix a 16K PRG bank; the Powerjoy
// card has fixed 16K/32K PRG modes, an 8K CHR mode and a lock on two of its registers.

#include <cstddef>
#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3Outer.hpp"

namespace Vud::Core::Boards::Bmc {

class GoldenCard6in1 : public Mmc3Outer<GoldenCard6in1> {
 public:
  using Mmc3Outer::Mmc3Outer;

  static constexpr std::uint32_t CHUNK = AsciiId<'B', 'G', 'C'>::V;

  void Regs(Fields& each) {
    for (std::size_t i = 0; i < 3; ++i) each(exRegs[i], 0xFF);
    each(exRegs[3], 0x1);
  }

 private:
  void SubReset(bool hard) override {
    if (hard) {
      exRegs[0] = 0x00;
      exRegs[1] = 0xFF;
      exRegs[2] = 0x03;
    }
    exRegs[3] = 0;

    Mmc3::SubReset(hard);

    MapPokes<GoldenCard6in1, &GoldenCard6in1::Poke_5000>(0x5000, 0x5000);
    MapPokes<GoldenCard6in1, &GoldenCard6in1::Poke_5001>(0x5001, 0x5001);
    MapPokes<GoldenCard6in1, &GoldenCard6in1::Poke_5007>(0x5007, 0x5007);
    MapPokes<GoldenCard6in1, &GoldenCard6in1::Poke_8000>(0x8000, 0x9FFF, 0x1, 0x0);
    MapPokes<GoldenCard6in1, &GoldenCard6in1::Poke_8001>(0x8000, 0x9FFF, 0x1, 0x1);
    MapPokes<GoldenCard6in1, &GoldenCard6in1::Poke_A000>(0xA000, 0xBFFF, 0x1, 0x0);
    MapPokes<GoldenCard6in1, &GoldenCard6in1::Poke_A001>(0xA000, 0xBFFF, 0x1, 0x1);
  }

  void UpdatePrg(unsigned address, unsigned bank) override {
    const std::uint32_t outer = exRegs[1];
    const std::uint32_t inner = (outer & 0x08) ? bank & 0x1F : (bank & 0x0F) | (outer & 0x10);
    Mmc3::UpdatePrg(address, inner | (outer << 5 & 0x60));
  }

  void UpdateChr(unsigned address, unsigned bank) const override {
    const std::uint32_t outer = exRegs[1];
    const std::uint32_t inner = (outer & 0x08) ? bank : (bank & 0x7F) | (outer << 3 & 0x80);
    Mmc3::UpdateChr(address, inner | (outer << 8 & 0x300));
  }

  void Poke_5000(std::uint32_t, std::uint32_t data) {
    exRegs[0] = data;

    if (data & 0x80) {
      const std::uint32_t bank = (exRegs[1] << 4 & 0x30) | (data & 0x0F);
      prg.SwapBanks<SIZE_16K, 0x0000>(bank, bank);
    } else {
      Mmc3::UpdatePrg();
    }
  }

  void Poke_5001(std::uint32_t, std::uint32_t data) {
    if (data == exRegs[1]) return;

    exRegs[1] = data;
    Mmc3::UpdatePrg();
  }

  void Poke_5007(std::uint32_t, std::uint32_t data) { exRegs[2] = data; }
  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    if (Scrambled())
      Mmc3::Poke_C000(address, data);
    else
      Mmc3::Poke_8000(address, data);
  }

  void Poke_8001(std::uint32_t address, std::uint32_t data) {
    if (!Scrambled()) {
      Mmc3::Poke_8001(address, data);
      return;
    }

    // The scrambled map renumbers the bank registers and takes their data at $A000.
    static const std::uint8_t lut[8] = {0, 6, 3, 7, 5, 2, 4, 1};
    exRegs[3] = 1;
    Mmc3::Poke_8000(address, lut[data & 0x7] | (data & 0xC0));
  }

  void Poke_A000(std::uint32_t address, std::uint32_t data) {
    if (!Scrambled()) {
      Poke_Nmt_Hv(this, address, data);
      return;
    }

    if (!exRegs[3]) return;
    if ((exRegs[0] & 0x80) && (regs.ctrl0 & 0x7) >= 6) return;

    exRegs[3] = 0;
    Mmc3::Poke_8001(address, data);
  }

  void Poke_A001(std::uint32_t address, std::uint32_t data) {
    if (Scrambled())
      Poke_Nmt_Hv(this, address, data);
    else
      Mmc3::Poke_A001(address, data);
  }

  bool Scrambled() const { return exRegs[2] != 0; }

  // [0] 16K mode and bank, [1] outer bank and masks, [2] scrambled map, [3] a select awaits its data.
  std::uint32_t exRegs[4] = {};
};

class Powerjoy84in1 : public Mmc3Outer<Powerjoy84in1> {
 public:
  explicit Powerjoy84in1(const Context& context) : Mmc3Outer(context, REV_C) {}

  static constexpr std::uint32_t CHUNK = AsciiId<'B', 'P', 'J'>::V;

  void Regs(Fields& each) {
    for (auto& reg : exRegs) each(reg, 0xFF);
  }

 private:
  void MapPorts() override {
    // Registers 0 and 3 sit at (address & 3) = 0 and 3, behind the lock; 1 and 2 stay open.
    MapPokes<Powerjoy84in1, &Powerjoy84in1::Poke_6000>(0x6000, 0x7FFF, 0x3, 0x0);
    MapPokes<Powerjoy84in1, &Powerjoy84in1::Poke_6001>(0x6000, 0x7FFF, 0x3, 0x1);
    MapPokes<Powerjoy84in1, &Powerjoy84in1::Poke_6001>(0x6000, 0x7FFF, 0x3, 0x2);
    MapPokes<Powerjoy84in1, &Powerjoy84in1::Poke_6000>(0x6000, 0x7FFF, 0x3, 0x3);
  }

  void UpdatePrg(unsigned address, unsigned bank) override {
    const std::uint32_t outer = exRegs[0];
    const bool narrow = outer & 0x40;
    const std::uint32_t block = (outer & 0x6) | (narrow ? outer & 0x1 : 0);
    const std::uint32_t mmc3Bank = block << 4 | (bank & (narrow ? 0x0F : 0x1F)) | (outer & 0x10) << 3;

    const std::uint32_t mode = exRegs[3] & 0x3;
    if (mode == 0) {
      Mmc3::UpdatePrg(address, mmc3Bank);
      return;
    }

    // The fixed modes follow register 6 alone.
    const unsigned r6Slot = (regs.ctrl0 & 0x40) ? 0x4000 : 0x0000;
    if (address != r6Slot) return;

    if (mode == 3) {
      const std::uint32_t high = narrow ? 0x7 : 0x6, low = narrow ? 0x3 : 0x7;
      prg.SwapBank<SIZE_32K, 0x0000>((outer & 0x10) << 1 | (outer & high) << 2 | (bank >> 2 & low));
    } else {
      prg.SwapBanks<SIZE_16K, 0x0000>(mmc3Bank >> 1, mmc3Bank >> 1);
    }
  }

  void UpdateChr(unsigned address, unsigned bank) const override {
    if (exRegs[3] & 0x10) return;

    Mmc3::UpdateChr(address, GetExChrExBank() | ((exRegs[0] & 0x80) ? bank & 0x7F : bank));
  }

  void Poke_6000(std::uint32_t address, std::uint32_t data) {
    if (!(exRegs[3] & 0x80)) Poke_6001(address, data);
  }

  void Poke_6001(std::uint32_t address, std::uint32_t data) {
    std::uint32_t& reg = exRegs[address & 0x3];
    if (data == reg) return;

    reg = data;
    if (exRegs[3] & 0x10) {
      // The 8K bank takes effect without a catch-up to this cycle, from where the picture unit
      // stood after the last instruction; only the catch-up's wait must not move that back.
      ppu->SyncToHook();
      chr.SwapBank<SIZE_8K, 0x0000>(GetExChrExBank() >> 3 | (exRegs[2] & 0x0F));
    } else {
      Mmc3::UpdateChr();
    }
    Mmc3::UpdatePrg();
  }

  // The outer 1K CHR bits.
  std::uint32_t GetExChrExBank() const {
    const std::uint32_t outer = exRegs[0];
    return (outer << 5 & 0x200) | (outer << 3 & 0x100) | ((outer & 0x80) ? outer << 4 & 0x80 : exRegs[2] & 0x80);
  }

  // [0] outer bank and masks, [1] stored only, [2] outer CHR, [3] modes and, in bit 7, the lock.
  std::uint32_t exRegs[4] = {};
};

}  // namespace Vud::Core::Boards::Bmc

ZVR_BOARD_FAMILY(bmcMmc3ModeFamily, ZVR_BOARD_MAKER(Bmc::GoldenCard6in1), ZVR_BOARD_MAKER(Bmc::Powerjoy84in1))
