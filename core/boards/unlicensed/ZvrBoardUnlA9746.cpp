// The MMC3 whose bank registers are replaced by an index/data scheme with bit orders of its own:
// the MMC3's registers move no banks; its mirroring, W-RAM control and IRQ stay.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3Outer.hpp"

namespace Vud::Core::Boards::Unlicensed {

class A9746 : public Mmc3Outer<A9746> {
 public:
  using Mmc3Outer::Mmc3Outer;

  static constexpr std::uint32_t CHUNK = AsciiId<'A', '9', '7'>::V;

  void Regs(Fields& each) {
    each(index, BYTE_BITS);
    each(cmd, BYTE_BITS);
    each(chrHigh, BYTE_BITS);
  }

 private:
  // Address bits 0-1 pick the register at $8000-$9FFF.
  void SubReset(bool hard) override {
    ClearRegs();
    Mmc3::SubReset(hard);
    MapPokes<A9746, &A9746::Poke_8000>(0x8000, 0x9FFF, 0x3, 0x0);
    MapPokes<A9746, &A9746::Poke_8001>(0x8000, 0x9FFF, 0x3, 0x1);
    MapPokes<A9746, &A9746::Poke_8002>(0x8000, 0x9FFF, 0x3, 0x2);
    MapPokes<A9746, &A9746::Poke_8003>(0x8000, 0x9FFF, 0x3, 0x3);
  }

  void UpdatePrg(unsigned, unsigned) override {}
  void UpdateChr(unsigned, unsigned) const override {}

  void Poke_8000(std::uint32_t, std::uint32_t data) {
    index = 0;
    cmd = data & BYTE_BITS;
  }

  void Poke_8002(std::uint32_t, std::uint32_t data) {
    index = data & BYTE_BITS;
    cmd = 0;
  }

  void Poke_8003(std::uint32_t, std::uint32_t) {}

  void Poke_8001(std::uint32_t, std::uint32_t data) {
    ppu->Update();

    // Indexes $26, $25, $24, $23 are the PRG slots $8000 to $E000; data bits 5-2 reversed.
    if (index >= 0x23 && index <= 0x26) {
      const std::uint32_t bank = ((data >> 5) & 0x1) | ((data >> 3) & 0x2) | ((data >> 1) & 0x4) | ((data << 1) & 0x8);
      prg.Source(0).SwapBank<SIZE_8K>((0x26 - index) << 13, bank);
    }

    const std::uint32_t exChr = chrHigh << 4;
    const std::uint32_t b = data >> 1;
    switch (cmd) {
      case 8:
      case 10:
      case 14:
      case 18:
      case 22:
      case 26:
      case 30:
        chrHigh = data;
        break;
      case 9:
        chr.Source(0).SwapBank<SIZE_1K>(0x0000, (b & 0x0E) | exChr);
        break;
      case 11:
        chr.Source(0).SwapBank<SIZE_1K>(0x0400, exChr | 1 | b);
        break;
      case 12:
      case 13:
        chr.Source(0).SwapBank<SIZE_1K>(0x0800, (b & 0x0E) | exChr);
        break;
      case 15:
        chr.Source(0).SwapBank<SIZE_1K>(0x0C00, exChr | 1 | b);
        break;
      case 16:
      case 17:
      case 20:
      case 21:
      case 24:
      case 25:
      case 28:
      case 29:
        // 16/17 at $1000, 20/21 at $1400, 24/25 at $1800, 28/29 at $1C00.
        chr.Source(0).SwapBank<SIZE_1K>(0x1000 + ((cmd - 16) >> 2) * SIZE_1K, (b & 0x0F) | exChr);
        break;
      default:
        break;
    }
  }

  static constexpr std::uint32_t BYTE_BITS = 0xFF;

  std::uint32_t index = 0;
  std::uint32_t cmd = 0;
  std::uint32_t chrHigh = 0;  // the CHR bank bits above bit 3
};

}  // namespace Vud::Core::Boards::Unlicensed

ZVR_BOARD_FAMILY(unlA9746Family, ZVR_BOARD_MAKER(Unlicensed::A9746))
