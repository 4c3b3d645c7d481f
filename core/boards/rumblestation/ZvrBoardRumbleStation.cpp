// The RumbleStation multicart: an outer register at $6000 and an inner latch at $8000 each
// supply some bits of the 32K PRG and 8K CHR banks, the others kept from the current banks.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards {

class RumbleStation : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool) override {
    MapPokes<RumbleStation, &RumbleStation::Poke_6000>(0x6000, 0x7FFF);
    MapPokes<RumbleStation, &RumbleStation::Poke_8000>(0x8000, 0xFFFF);
    prg.SwapBank<SIZE_32K, 0x0000>(0);
  }

  // The bits a write does not supply come from the banks as mapped, so a bank wrapped at a
  // small ROM is what the next write keeps.
  void Poke_6000(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    Swap((data & 0x0F) << 1 | (prg.GetBank<SIZE_32K, 0x0000>() & 0x01),
         (data >> 4) << 3 | (chr.GetBank<SIZE_8K, 0x0000>() & 0x07));
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    ppu->Update();
    data = GetBusData(address, data);
    Swap((data & 0x01) | (prg.GetBank<SIZE_32K, 0x0000>() & 0x1E),
         (data >> 4 & 0x07) | (chr.GetBank<SIZE_8K, 0x0000>() & 0x78));
  }

  void Swap(std::uint32_t prgBank, std::uint32_t chrBank) {
    prg.SwapBank<SIZE_32K, 0x0000>(prgBank);
    chr.SwapBank<SIZE_8K, 0x0000>(chrBank);
  }
};

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(rumbleStationFamily, ZVR_BOARD_MAKER(RumbleStation))
