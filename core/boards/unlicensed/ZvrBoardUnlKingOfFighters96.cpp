// The MMC3 with an outer PRG register that also gives a 16K or 32K mode, a protection value read
// at $5000-$5FFF, bank data written only after a bank select, and the 2K CHR registers in the
// upper 256K of CHR.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3Outer.hpp"

namespace Vud::Core::Boards::Unlicensed {

class KingOfFighters96 : public Mmc3Outer<KingOfFighters96> {
 public:
  using Mmc3Outer::Mmc3Outer;

  static constexpr std::uint32_t CHUNK = AsciiId<'U', 'K', '6'>::V;

  void Regs(Fields& each) {
    for (auto& reg : exRegs) each(reg, BYTE_BITS);
  }

 private:
  // Address bits 0-1 pick the register at $8000-$9FFF.
  void SubReset(bool hard) override {
    ClearRegs();
    Mmc3::SubReset(hard);
    MapPeeks<KingOfFighters96, &KingOfFighters96::Peek_5000>(0x5000, 0x5FFF);
    MapPokes<KingOfFighters96, &KingOfFighters96::Poke_5000>(0x5000, 0x5000);
    MapPokes<KingOfFighters96, &KingOfFighters96::Poke_5001>(0x5001, 0x5FFF);
    MapPokes<KingOfFighters96, &KingOfFighters96::Poke_8000>(0x8000, 0x9FFF, 0x3, 0x0);
    MapPokes<KingOfFighters96, &KingOfFighters96::Poke_8001>(0x8000, 0x9FFF, 0x3, 0x1);
    MapPokes<KingOfFighters96, &KingOfFighters96::Poke_8002>(0x8000, 0x9FFF, 0x3, 0x2);
    MapPokes<KingOfFighters96, &KingOfFighters96::Poke_8003>(0x8000, 0x9FFF, 0x3, 0x3);
  }

  std::uint32_t Peek_5000(std::uint32_t) {
    static const std::uint8_t security[4] = {0x83, 0x83, 0x42, 0x00};
    return security[exRegs[1] & 0x3];
  }

  // Bit 7 leaves the MMC3's PRG banking for 16K (bit 5 clear) or 32K banks.
  void Poke_5000(std::uint32_t, std::uint32_t data) {
    exRegs[1] = data;
    if (data == exRegs[0]) return;

    exRegs[0] = data;
    if (!(data & 0x80))
      Mmc3::UpdatePrg();
    else if (!(data & 0x20))
      prg.SwapBanks<SIZE_16K, 0x0000>(data & 0x1F, data & 0x1F);
    else
      prg.SwapBank<SIZE_32K, 0x0000>((data & 0x1F) >> 2);
  }

  // The first of these writes after a reset also switches the sound unit's frame IRQ off.
  void Poke_5001(std::uint32_t, std::uint32_t data) {
    exRegs[1] = data;
    if (exRegs[3]) return;

    exRegs[3] = 1;
    cpu->Poke(0x4017, 0x40);
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    exRegs[2] = 1;
    Mmc3::Poke_8000(address, data);
  }

  void Poke_8001(std::uint32_t address, std::uint32_t data) {
    if (exRegs[2]) Mmc3::Poke_8001(address, data);
  }

  void Poke_8002(std::uint32_t, std::uint32_t) {}

  void Poke_8003(std::uint32_t, std::uint32_t data) {
    exRegs[2] = 0;
    if (data == 0x28)
      prg.SwapBank<SIZE_8K, 0x4000>(0x17);
    else if (data == 0x2A)
      prg.SwapBank<SIZE_8K, 0x2000>(0x0F);
  }

  void UpdatePrg(unsigned address, unsigned bank) override {
    if (!(exRegs[0] & 0x80)) Mmc3::UpdatePrg(address, bank);
  }

  // The half of the 2K registers (at $1000 with the inversion bit) reads the upper 256K.
  void UpdateChr(unsigned address, unsigned bank) const override {
    const bool twoK = ((address & 0x1000) != 0) == ((regs.ctrl0 & 0x80) != 0);
    Mmc3::UpdateChr(address, twoK ? bank | 0x100 : bank);
  }

  static constexpr std::uint32_t BYTE_BITS = 0xFF;

  // The outer register, the protection index, the bank-data gate, and the first $5001-$5FFF write.
  std::uint32_t exRegs[4] = {0, 0, 0, 0};
};

}  // namespace Vud::Core::Boards::Unlicensed

ZVR_BOARD_FAMILY(unlKingOfFighters96Family, ZVR_BOARD_MAKER(Unlicensed::KingOfFighters96))
