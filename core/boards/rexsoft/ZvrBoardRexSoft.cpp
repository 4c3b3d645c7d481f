// RexSoft's MMC3 boards, both adding a ninth CHR bank bit from an extra register: DBZ5 (a
// register in $4100-$5FFF, reads of $4100-$7FFF answering 1) and SL-1632, which can also act
// as a VRC2, switched by a mode register at $A131.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3Outer.hpp"

namespace Vud::Core::Boards::RexSoft {

class Dbz5 : public Mmc3Outer<Dbz5> {
 public:
  explicit Dbz5(const Context& context) : Mmc3Outer(context, REV_A) {}

  static constexpr std::uint32_t CHUNK = AsciiId<'R', 'Z', '5'>::V;

  void Regs(Fields& each) {
    each(exReg, 0xFF);
  }

 private:
  void MapPorts() override {
    MapPeeks<Dbz5, &Dbz5::Peek_4100>(0x4100, 0x7FFF);
    MapPokes<Dbz5, &Dbz5::Poke_4100>(0x4100, 0x5FFF);
  }

  // Bit 0 reaches the lower pattern table, bit 4 the upper one.
  void UpdateChr(unsigned address, unsigned bank) const override {
    Mmc3::UpdateChr(address, bank | ((exReg << (address < 0x1000 ? 8 : 4)) & 0x100));
  }

  // The protection answers 1 wherever the game looks.
  std::uint32_t Peek_4100(std::uint32_t) { return 0x01; }

  void Poke_4100(std::uint32_t, std::uint32_t data) { SetOuter(exReg, data); }

  std::uint32_t exReg = 0;
};

class Sl1632 : public Mmc3Outer<Sl1632> {
 public:
  using Mmc3Outer::Mmc3Outer;

  static constexpr std::uint32_t CHUNK = AsciiId<'R', '1', '2'>::V;

  // The mode, then the VRC2 mode's registers.
  void Regs(Fields& each) {
    each(mode, 0xFF);
    for (auto& bank : vrc2.prg) each(bank, 0xFF);
    for (auto& bank : vrc2.chr) each(bank, 0xFF);
    each(vrc2.nmt, 0xFF);
  }

 private:
  void SubReset(bool hard) override {
    mode = 0;
    if (hard) vrc2 = Vrc2();

    Mmc3::SubReset(hard);

    MapPokes<Sl1632, &Sl1632::Poke_8000>(0x8000, 0xFFFF);
  }

  // In VRC2 mode the chip maps all four pages itself, whatever the MMC3 asks for.
  void UpdatePrg(unsigned address, unsigned bank) override {
    if (IsMmc3())
      Mmc3::UpdatePrg(address, bank);
    else
      prg.SwapBanks<SIZE_8K, 0x0000>(vrc2.prg[0], vrc2.prg[1], ~1U, ~0U);
  }

  void UpdateChr(unsigned address, unsigned bank) const override {
    if (!IsMmc3()) {
      Mmc3::UpdateChr(address, vrc2.chr[address >> 10 & 0x7]);
      return;
    }
    static const std::uint8_t shifts[4] = {5, 5, 3, 1};
    const unsigned pair = (address >> 11 & 0x3) ^ ((regs.ctrl0 & 0x80) ? 0x2 : 0x0);
    Mmc3::UpdateChr(address, bank | ((mode << shifts[pair]) & 0x100));
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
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

  void PokeVrc2(std::uint32_t address, std::uint32_t data) {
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
  bool IsMmc3() const { return mode & 0x02; }

  // Bit 1: MMC3 mode; bits 3, 5, 7: CHR bank bit 8 of the 2K, first 1K and second 1K pairs.
  std::uint32_t mode = 0;
  struct Vrc2 {
    std::uint32_t prg[2] = {};
    std::uint32_t chr[8] = {};
    std::uint32_t nmt = 0;
  } vrc2;
};

}  // namespace Vud::Core::Boards::RexSoft

ZVR_BOARD_FAMILY(rexSoftFamily, ZVR_BOARD_MAKER(RexSoft::Dbz5), ZVR_BOARD_MAKER(RexSoft::Sl1632))
