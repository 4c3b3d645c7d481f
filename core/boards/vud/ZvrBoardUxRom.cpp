// UxROM: a 16K PRG latch at $8000 with the last 16K fixed at $C000; UN1ROM takes the bank
// from bits 2 and up; UNROM 512 adds CHR-RAM banks, one-screen mirroring and a flash ROM.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards {

class UxRom : public Board {
 public:
  using Board::Board;

  static constexpr Type::Id UNROM = 0x02400280;
  static constexpr Type::Id UOROM = 0x02500280;
  static constexpr Type::Id UN1ROM = 0x5E400280;
  static constexpr Type::Id UNROM_512 = 0x1E600380;

 private:
  void SubReset(bool) override {
    switch (board.id) {
      case UNROM:
      case UOROM:
        Map(PrgSwap16k0Bc());
        break;

      case UN1ROM:
        MapPokes<UxRom, &UxRom::Poke_8000_D2>(0x8000, 0xFFFF);
        break;

      case UNROM_512:
        nmtSetup = board.nmt;
        flash = board.battery;
        if (nmtSetup == Type::NMT_HORIZONTAL)
          ppu->SetMirroring(Ppu::NMT_H);
        else if (nmtSetup == Type::NMT_VERTICAL)
          ppu->SetMirroring(Ppu::NMT_V);
        MapPokes<UxRom, &UxRom::Poke_8000_0>(0x8000, 0xFFFF);
        break;

      default:
        Map(0x8000, 0xFFFF, PrgSwap16k0());
        break;
    }
  }

  void Poke_8000_0(std::uint32_t address, std::uint32_t data) {
    if (!flash) data = GetBusData(address, data);

    ppu->Update();
    chr.SwapBank<SIZE_8K, 0x0000>(data >> 5 & 0x3);
    prg.SwapBank<SIZE_16K, 0x0000>(data & 0x1F);

    if (nmtSetup == Type::NMT_FOURSCREEN) ppu->SetMirroring((data & 0x80) ? Ppu::NMT_1 : Ppu::NMT_0);
  }

  void Poke_8000_D2(std::uint32_t address, std::uint32_t data) {
    prg.SwapBank<SIZE_16K, 0x0000>(GetBusData(address, data) >> 2);
  }

  // UNROM 512 only, copied from the board type at every reset: the image's name-table
  // setup, and whether the flash is writable (a battery board), which removes the conflict.
  std::uint32_t nmtSetup = 0;
  std::uint32_t flash = 0;
};

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(uxRomFamily, ZVR_BOARD_MAKER(UxRom))
