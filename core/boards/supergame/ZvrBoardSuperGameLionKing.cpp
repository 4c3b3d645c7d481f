// The MMC3 with its bank select at $A000 (register number permuted), bank data at $C000 once per
// bank select, mirroring at $8000, and an outer register with a 16K mode.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3Outer.hpp"

namespace Vud::Core::Boards::SuperGame {

class LionKing : public Mmc3Outer<LionKing> {
 public:
  using Mmc3Outer::Mmc3Outer;

  static constexpr std::uint32_t CHUNK = AsciiId<'S', 'L', 'K'>::V;

  void Regs(Fields& each) {
    each(exReg, 0xFF);
    each(cmd, 0x1);
  }

 private:
  void SubReset(bool hard) override {
    ClearRegs();

    Mmc3::SubReset(hard);

    MapPokes<LionKing, &LionKing::Poke_5000>(0x5000, 0x7FFF);
    Map(0x8000, 0x9FFF, NmtSwapHv());
    MapPokes<LionKing, &LionKing::Poke_A000>(0xA000, 0xBFFF);
    MapPokes<LionKing, &LionKing::Poke_C000>(0xC000, 0xDFFF);
    Map(0xE000, 0xFFFF, NopPoke());
    MapPokes<Mmc3, &LionKing::Poke_E000>(0xE002, 0xE002);
    MapPokes<LionKing, &LionKing::Poke_E003>(0xE003, 0xE003);
  }

  // No change test: every write applies.
  void Poke_5000(std::uint32_t, std::uint32_t data) {
    exReg = data;
    if (data & 0x80)
      prg.SwapBanks<SIZE_16K, 0x0000>(data & 0x1F, data & 0x1F);
    else
      Mmc3::UpdatePrg();
  }

  void Poke_A000(std::uint32_t address, std::uint32_t data) {
    static const std::uint8_t security[8] = {0, 3, 1, 5, 6, 7, 2, 4};
    cmd = 1;
    Mmc3::Poke_8000(address, security[data & 0x7] | (data & 0xC0));
  }

  void Poke_C000(std::uint32_t address, std::uint32_t data) {
    if (!cmd) return;
    if ((exReg & 0x80) && (regs.ctrl0 & 0x7) >= 6) return;
    cmd = 0;
    Mmc3::Poke_8001(address, data);
  }

  void Poke_E003(std::uint32_t address, std::uint32_t data) {
    Mmc3::Poke_E001(address, data);
    Mmc3::Poke_C000(address, data);
    Mmc3::Poke_C001(address, data);
  }

  std::uint32_t exReg = 0;
  std::uint32_t cmd = 0;  // a bank select has come
};

}  // namespace Vud::Core::Boards::SuperGame

ZVR_BOARD_FAMILY(superGameLionKingFamily, ZVR_BOARD_MAKER(SuperGame::LionKing))
