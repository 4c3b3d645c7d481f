// Kay's MMC3 boards with protection: H2288 (a 16K/32K PRG mode, a read-back pattern at $5000
// and scrambled bank-select numbers) and PandaPrince (a read-back latch at $5000 and magic
// values that override the two upper PRG banks).

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3Outer.hpp"

namespace Vud::Core::Boards::Kay {

class H2288 : public Mmc3Outer<H2288> {
 public:
  using Mmc3Outer::Mmc3Outer;

  static constexpr std::uint32_t CHUNK = AsciiId<'K', 'H', '2'>::V;

  void Regs(Fields& each) {
    for (auto& reg : exRegs) each(reg, 0xFF);
  }

 private:
  void MapPorts() override {
    MapPeeks<H2288, &H2288::Peek_5000>(0x5000, 0x5FFF);
    MapPokes<H2288, &H2288::Poke_5800>(0x5800, 0x5FFF);
    MapPokes<H2288, &H2288::Poke_8000>(0x8000, 0x8FFF, 0x1, 0x0);
  }

  void UpdatePrg(unsigned address, unsigned bank) override {
    if (!(exRegs[0] & 0x40)) Mmc3::UpdatePrg(address, bank);
  }

  // The address high byte, its bit 0 cleared only at even addresses of odd pages.
  std::uint32_t Peek_5000(std::uint32_t address) {
    const bool low = (address & 0x100) && !(address & 0x1);
    return (address >> 8 & 0xFE) | (low ? 0x0 : 0x1);
  }

  void Poke_5800(std::uint32_t address, std::uint32_t data) {
    std::uint32_t& reg = exRegs[address & 0x1];
    if (reg == data) return;
    reg = data;

    if (exRegs[0] & 0x40)
      UpdatePrgMode();
    else
      Mmc3::UpdatePrg();
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    static const std::uint8_t security[8] = {0, 3, 1, 5, 6, 7, 2, 4};
    Mmc3::Poke_8000(address, security[data & 0x7] | (data & 0xC0));
  }

  // Register bits 0 and 2 stay, bit 3 becomes bit 1 and bit 5 bit 3; bit 1 pairs the halves.
  void UpdatePrgMode() {
    const std::uint32_t c = exRegs[0];
    const std::uint32_t bank = (c & 0x05) | (c >> 2 & 0x0A);
    const std::uint32_t pair = c >> 1 & 0x1;
    prg.SwapBanks<SIZE_16K, 0x0000>(bank & ~pair, bank | pair);
  }

  std::uint32_t exRegs[2] = {};
};

class PandaPrince : public Mmc3Outer<PandaPrince> {
 public:
  using Mmc3Outer::Mmc3Outer;

  static constexpr std::uint32_t CHUNK = AsciiId<'K', 'P', 'P'>::V;

  void Regs(Fields& each) {
    each(exPrg[0], 0xFF);
    each(exPrg[1], 0xFF);
    each(latch, 0xFF);
  }

 private:
  void SubReset(bool hard) override {
    ClearRegs();

    Mmc3::SubReset(hard);

    MapPeeks<PandaPrince, &PandaPrince::Peek_5000>(0x5000, 0x5FFF);
    MapPokes<PandaPrince, &PandaPrince::Poke_5000>(0x5000, 0x5FFF);
    MapPokes<PandaPrince, &PandaPrince::Poke_8000>(0x8000, 0x9FFF);
  }

  void UpdatePrg(unsigned address, unsigned bank) override {
    if (address == 0x4000 && exPrg[0]) bank = exPrg[0];
    if (address == 0x6000 && exPrg[1]) bank = exPrg[1];
    Mmc3::UpdatePrg(address, bank);
  }

  std::uint32_t Peek_5000(std::uint32_t) { return latch; }

  void Poke_5000(std::uint32_t, std::uint32_t data) {
    static const std::uint8_t lut[4] = {0x00, 0x83, 0x42, 0x00};
    latch = lut[data & 0x3];
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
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

  // Overrides of the 8K banks at $C000 and $E000; 0 leaves the MMC3's.
  std::uint32_t exPrg[2] = {};
  std::uint32_t latch = 0;
};

}  // namespace Vud::Core::Boards::Kay

ZVR_BOARD_FAMILY(kayFamily, ZVR_BOARD_MAKER(Kay::H2288), ZVR_BOARD_MAKER(Kay::PandaPrince))
