// A multicart latched by the address alone: $8000-$BFFF the mode, the outer block and the
// mirroring, $C000-$FFFF the inner 16K bank.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardRegs.hpp"

namespace Vud::Core::Boards::Unlicensed {

class N625092 : public RegsBoard<N625092> {
 public:
  using RegsBoard::RegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'N', '6', '2'>::V;

  void Regs(Fields& each) {
    each(mode, MODE_BITS);
    each(bank, BANK_BITS);
  }

 private:
  void SubReset(bool hard) override {
    if (hard) {
      ClearRegs();
      UpdatePrg();
    }
    MapPokes<N625092, &N625092::Poke_8000>(0x8000, 0xBFFF);
    MapPokes<N625092, &N625092::Poke_C000>(0xC000, 0xFFFF);
  }

  // Mode bit 0 splits the 32K into two 16K banks; bit 7 then fixes the block's last one at $C000.
  void UpdatePrg() {
    const std::uint32_t outer = (mode >> 1) & 0x38;
    if (!(mode & 0x01))
      prg.SwapBanks<SIZE_16K, 0x0000>(outer | bank, outer | bank);
    else if (mode & 0x80)
      prg.SwapBanks<SIZE_16K, 0x0000>(outer | bank, outer + 7);
    else
      prg.SwapBanks<SIZE_16K, 0x0000>(outer | (bank & 0x6), outer | (bank & 0x6) | 1);
  }

  // The mirroring follows every write; the mode only when it changes.
  void Poke_8000(std::uint32_t address, std::uint32_t) {
    ppu->SetMirroring(address & 0x1 ? Ppu::NMT_H : Ppu::NMT_V);
    const std::uint32_t value = (address >> 1) & MODE_BITS;
    if (value == mode) return;
    mode = value;
    UpdatePrg();
  }

  void Poke_C000(std::uint32_t address, std::uint32_t) {
    const std::uint32_t value = address & BANK_BITS;
    if (value == bank) return;
    bank = value;
    UpdatePrg();
  }

  static constexpr std::uint32_t MODE_BITS = 0xFF;
  static constexpr std::uint32_t BANK_BITS = 0x07;

  std::uint32_t mode = 0;
  std::uint32_t bank = 0;
};

}  // namespace Vud::Core::Boards::Unlicensed

ZVR_BOARD_FAMILY(unlN625092Family, ZVR_BOARD_MAKER(Unlicensed::N625092))
