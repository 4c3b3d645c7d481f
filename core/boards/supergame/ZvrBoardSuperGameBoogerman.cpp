// The MMC3 behind a register decoder that starts in a scrambled mode: its registers moved to
// other addresses, the register number permuted, bank data accepted once per bank select; and
// outer PRG/CHR bits with a mode of one 16K bank that bypasses the MMC3.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3Outer.hpp"

namespace Vud::Core::Boards::SuperGame {

namespace {

constexpr BoardType::Id ID_MK3E = 0xD7570000;

}  // namespace

class Boogerman : public Mmc3Outer<Boogerman> {
 public:
  explicit Boogerman(const Context& context) : Mmc3Outer(context), mirrorsAt6000(context.type.id != ID_MK3E) {}

  static constexpr std::uint32_t CHUNK = AsciiId<'S', 'B', 'G'>::V;

  void Regs(Fields& each) {
    each(exRegs[0], 0xFF);
    each(exRegs[1], 0xFF);
    each(exRegs[2], 0xFF);
    each(exRegs[3], 0x1);
  }

 private:
  void SubReset(bool hard) override {
    exRegs[0] = 0;
    exRegs[1] = 0xFF;
    exRegs[2] = 4;
    exRegs[3] = 0;

    Mmc3::SubReset(hard);

    for (const std::uint32_t base : {0x5000U, 0x6000U}) {
      if (base == 0x6000 && !mirrorsAt6000) break;
      MapPokes<Boogerman, &Boogerman::Poke_5000>(base + 0, base + 0);
      MapPokes<Boogerman, &Boogerman::Poke_5001>(base + 1, base + 1);
      MapPokes<Boogerman, &Boogerman::Poke_5007>(base + 7, base + 7);
    }

    MapPokes<Boogerman, &Boogerman::Poke_8000>(0x8000, 0x9FFF, 0x1, 0x0);
    MapPokes<Boogerman, &Boogerman::Poke_8001>(0x8000, 0x9FFF, 0x1, 0x1);
    MapPokes<Boogerman, &Boogerman::Poke_A000>(0xA000, 0xBFFF, 0x1, 0x0);
    MapPokes<Boogerman, &Boogerman::Poke_C000>(0xC000, 0xDFFF, 0x1, 0x0);
    MapPokes<Boogerman, &Boogerman::Poke_C001>(0xC000, 0xDFFF, 0x1, 0x1);
    MapPokes<Boogerman, &Boogerman::Poke_E001>(0xE000, 0xFFFF, 0x1, 0x1);
  }

  void UpdatePrg(unsigned address, unsigned bank) override {
    if (exRegs[0] & 0x80) return;
    Mmc3::UpdatePrg(address, exRegs[1] & 0x08 ? (bank & 0x1F) | 0x20 : (bank & 0x0F) | (exRegs[1] & 0x10));
  }

  void UpdateChr(unsigned address, unsigned bank) const override {
    Mmc3::UpdateChr(address, exRegs[1] & 0x04 ? bank | 0x100 : ((exRegs[1] & 0x10) << 3) | (bank & 0x7F));
  }

  // The 16K mode, or the MMC3's full PRG update.
  void UpdatePrg() {
    if (exRegs[0] & 0x80)
      prg.SwapBanks<SIZE_16K, 0x0000>((exRegs[1] & 0x10) | (exRegs[0] & 0x0F), (exRegs[1] & 0x10) | (exRegs[0] & 0x0F));
    else
      Mmc3::UpdatePrg();
  }

  void Poke_5000(std::uint32_t, std::uint32_t data) {
    if (data == exRegs[0]) return;
    exRegs[0] = data;
    UpdatePrg();
  }

  void Poke_5001(std::uint32_t, std::uint32_t data) {
    if (data == exRegs[1]) return;
    exRegs[1] = data;
    Mmc3::UpdateChr();
  }

  // Every write clears the bank-select value first.
  void Poke_5007(std::uint32_t, std::uint32_t data) {
    regs.ctrl0 = 0;
    if (data == exRegs[2]) return;
    exRegs[2] = data;
    UpdatePrg();
    Mmc3::UpdateChr();
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    if (!exRegs[2]) Mmc3::Poke_8000(address, data);
  }

  // Scrambled: once per bank select, and never to R6/R7 in the 16K mode.
  void Poke_8001(std::uint32_t address, std::uint32_t data) {
    if (exRegs[2]) {
      if (!exRegs[3]) return;
      if ((exRegs[0] & 0x80) && (regs.ctrl0 & 0x7) >= 6) return;
      exRegs[3] = 0;
    }
    Mmc3::Poke_8001(address, data);
  }

  void Poke_A000(std::uint32_t address, std::uint32_t data) {
    static const std::uint8_t security[8] = {0, 2, 5, 3, 6, 1, 7, 4};
    if (!exRegs[2]) {
      Poke_Nmt_Hv(this, address, data);
      return;
    }
    exRegs[3] = 1;
    Mmc3::Poke_8000(address, security[data & 0x7] | (data & 0xC0));
  }

  void Poke_C000(std::uint32_t address, std::uint32_t data) {
    if (exRegs[2])
      Poke_Nmt_Hv(this, address, data | data >> 7);
    else
      Mmc3::Poke_C000(address, data);
  }

  void Poke_C001(std::uint32_t address, std::uint32_t data) {
    if (exRegs[2])
      Mmc3::Poke_E001(address, data);
    else
      Mmc3::Poke_C001(address, data);
  }

  void Poke_E001(std::uint32_t address, std::uint32_t data) {
    if (!exRegs[2]) {
      Mmc3::Poke_E001(address, data);
      return;
    }
    Mmc3::Poke_C000(address, data);
    Mmc3::Poke_C001(address, data);
  }

  // Whether the extra registers also answer at $6000, $6001 and $6007.
  const bool mirrorsAt6000;
  // The 16K mode and bank, the outer bits, the scrambled mode, the bank-data gate.
  std::uint32_t exRegs[4] = {0, 0xFF, 4, 0};
};

}  // namespace Vud::Core::Boards::SuperGame

ZVR_BOARD_FAMILY(superGameBoogermanFamily, ZVR_BOARD_MAKER(SuperGame::Boogerman))
