// AxROM: a 32K PRG latch whose bit 4 picks the one internal name-table page shown.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards {

class AxRom : public Board {
 public:
  using Board::Board;

  static constexpr Type::Id AMROM = 0x074002B0;

 private:
  void SubReset(bool hard) override {
    if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);

    // Only AMROM lets the ROM fight the written value.
    if (board.id == AMROM)
      MapPokes<AxRom, &AxRom::Poke_8000_1>(0x8000, 0xFFFF);
    else
      MapPokes<AxRom, &AxRom::Poke_8000_0>(0x8000, 0xFFFF);
  }

  void Poke_8000_0(std::uint32_t, std::uint32_t data) { Switch(data); }
  void Poke_8000_1(std::uint32_t address, std::uint32_t data) { Switch(GetBusData(address, data)); }

  void Switch(std::uint32_t data) {
    ppu->SetMirroring((data & 0x10) ? Ppu::NMT_1 : Ppu::NMT_0);
    prg.SwapBank<SIZE_32K, 0x0000>(data);
  }
};

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(axRomFamily, ZVR_BOARD_MAKER(AxRom))
