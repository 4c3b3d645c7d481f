// The MMC3 with its bank select at $A000 (register number permuted), bank data at $C000 once per
// bank select, mirroring at $8000, an outer register with 16K and 32K modes and a CHR outer bit.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3Outer.hpp"

namespace Vud::Core::Boards::SuperGame {

class Pocahontas2 : public Mmc3Outer<Pocahontas2> {
 public:
  using Mmc3Outer::Mmc3Outer;

  static constexpr std::uint32_t CHUNK = AsciiId<'S', 'P', '2'>::V;

  void Regs(Fields& each) {
    each(exRegs[0], 0xFF);
    each(exRegs[1], 0xFF);
    each(cmd, 0x1);
  }

 private:
  void SubReset(bool hard) override {
    if (hard) {
      exRegs[0] = 0;
      exRegs[1] = 0;
    }
    cmd = 0;

    Mmc3::SubReset(hard);

    MapPokes<Pocahontas2, &Pocahontas2::Poke_5000>(0x5000, 0x5000);
    MapPokes<Pocahontas2, &Pocahontas2::Poke_5001>(0x5001, 0x5001);
    MapPokes<Pocahontas2, &Pocahontas2::Poke_8000>(0x8000, 0x9FFF);
    MapPokes<Pocahontas2, &Pocahontas2::Poke_A000>(0xA000, 0xBFFF);
    MapPokes<Pocahontas2, &Pocahontas2::Poke_C000>(0xC000, 0xDFFF);
    MapPokes<Mmc3, &Pocahontas2::Poke_E000>(0xE000, 0xEFFF);
    MapPokes<Pocahontas2, &Pocahontas2::Poke_F000>(0xF000, 0xFFFF);
  }

  void UpdatePrg(unsigned address, unsigned bank) override {
    if (!(exRegs[0] & 0x80)) Mmc3::UpdatePrg(address, bank);
  }

  void UpdateChr(unsigned address, unsigned bank) const override {
    Mmc3::UpdateChr(address, bank | ((exRegs[1] & 0x04) << 6));
  }

  // Bit 7: a 16K bank at both halves, or with bit 5 a 32K bank; else the MMC3's banks.
  void Poke_5000(std::uint32_t, std::uint32_t data) {
    if (data == exRegs[0]) return;

    exRegs[0] = data;
    if (!(data & 0x80))
      Mmc3::UpdatePrg();
    else if (!(data & 0x20))
      prg.SwapBanks<SIZE_16K, 0x0000>(data & 0x0F, data & 0x0F);
    else
      prg.SwapBank<SIZE_32K, 0x0000>((data & 0x0F) >> 1);
  }

  void Poke_5001(std::uint32_t, std::uint32_t data) {
    if (data == exRegs[1]) return;
    exRegs[1] = data;
    Mmc3::UpdateChr();
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) { Poke_Nmt_Hv(this, address, data | data >> 7); }

  void Poke_A000(std::uint32_t address, std::uint32_t data) {
    static const std::uint8_t lut[8] = {0, 2, 6, 1, 7, 3, 4, 5};
    cmd = 1;
    Mmc3::Poke_8000(address, lut[data & 0x7] | (data & 0xC0));
  }

  void Poke_C000(std::uint32_t address, std::uint32_t data) {
    if (!cmd) return;
    cmd = 0;
    Mmc3::Poke_8001(address, data);
  }

  void Poke_F000(std::uint32_t address, std::uint32_t data) {
    Mmc3::Poke_E001(address, data);
    Mmc3::Poke_C000(address, data);
    Mmc3::Poke_C001(address, data);
  }

  std::uint32_t exRegs[2] = {0, 0};
  std::uint32_t cmd = 0;  // a bank select has come
};

}  // namespace Vud::Core::Boards::SuperGame

ZVR_BOARD_FAMILY(superGamePocahontas2Family, ZVR_BOARD_MAKER(SuperGame::Pocahontas2))
