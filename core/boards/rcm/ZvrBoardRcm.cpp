// RCM's multicarts: discrete latches over a large PRG-ROM, two of them with a PRG-ROM page at
// $6000, one switched by the address alone.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardLatch.hpp"
#include "core/boards/ZvrBoardLatchPrgChr.hpp"

namespace Vud::Core::Boards::Rcm {

// A 32K latch with the last 8K of PRG-ROM in the $6000 window.
class Gs2004 : public Board {
 public:
  using Board::Board;

 protected:
  void MapWindow() const { Map(0x6000, 0x7FFF, OpenWindowPeek()); }

 private:
  void SubReset(bool hard) override {
    if (hard) {
      wrk.Source(0).SwapBank<SIZE_8K, 0x0000>(~0U);
      prg.SwapBank<SIZE_32K, 0x0000>(prg.GetSource(0).Size() / SIZE_32K - 1);
    }
    MapWindow();
    Map(0x8000, 0xFFFF, PrgSwap32k());
  }
};

// As the GS-2004 with bit 3 of the latch keeping bit 0 and dropping bits 1-2.
class Gs2013 : public Gs2004 {
 public:
  using Gs2004::Gs2004;

 private:
  void SubReset(bool hard) override {
    if (hard) {
      wrk.Source(0).SwapBank<SIZE_8K, 0x0000>(31);
      prg.SwapBank<SIZE_32K, 0x0000>(~0U);
    }
    MapWindow();
    MapPokes<Gs2013, &Gs2013::Poke_8000>(0x8000, 0xFFFF);
  }

  void Poke_8000(std::uint32_t, std::uint32_t data) {
    prg.SwapBank<SIZE_32K, 0x0000>((data & 0x08) ? data & 0x09 : data & 0x07);
  }
};

// The address is the latch; the data does not matter.
using Gs2015 = Latch<&LatchPrg32kChr8k<0, 1, true>, 0x8000, 0xFFFF, false, &LatchPowerOnPrg32k0>;

class TetrisFamily : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool hard) override {
    if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);
    MapPokes<TetrisFamily, &TetrisFamily::Poke_8000>(0x8000, 0xFFFF);
  }

  // Address bits 4-5 pick 32K or 16K; bit 5 is then the 16K bank's low bit.
  void Poke_8000(std::uint32_t address, std::uint32_t) {
    ppu->SetMirroring((address & 0x80) ? Ppu::NMT_H : Ppu::NMT_V);
    switch (address & 0x30) {
      case 0x00:
      case 0x30:
        prg.SwapBank<SIZE_32K, 0x0000>(address & 0x0F);
        break;
      default: {
        const std::uint32_t bank = (address & 0x0F) << 1 | (address >> 5 & 0x1);
        prg.SwapBanks<SIZE_16K, 0x0000>(bank, bank);
        break;
      }
    }
  }
};

}  // namespace Vud::Core::Boards::Rcm

ZVR_BOARD_FAMILY(rcmFamily, ZVR_BOARD_MAKER(Rcm::Gs2004), ZVR_BOARD_MAKER(Rcm::Gs2013), ZVR_BOARD_MAKER(Rcm::Gs2015),
                 ZVR_BOARD_MAKER(Rcm::TetrisFamily))
