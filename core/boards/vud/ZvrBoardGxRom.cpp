// GxROM: one latch, the high nibble a 32K PRG bank and the low nibble an 8K CHR bank.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards {

class GxRom : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool hard) override {
    if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);

    MapPokes<GxRom, &GxRom::Poke_8000>(0x8000, 0xFFFF);
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    data = GetBusData(address, data);
    ppu->Update();
    chr.SwapBank<SIZE_8K, 0x0000>(data);
    prg.SwapBank<SIZE_32K, 0x0000>(data >> 4);
  }
};

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(gxRomFamily, ZVR_BOARD_MAKER(GxRom))
