// AGCI 50282: one latch with a bus conflict on every bit but bit 0, which always comes from the
// ROM; the low bits pick a 32K PRG bank, the high four an 8K CHR bank.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Agci {

class A50282 : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool hard) override {
    if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);
    MapPokes<A50282, &A50282::Poke_8000>(0x8000, 0xFFFF);
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    const std::uint32_t latch = GetBusData(address, data | 0x1);
    ppu->Update();
    prg.SwapBank<SIZE_32K, 0x0000>(latch);
    chr.SwapBank<SIZE_8K, 0x0000>(latch >> 4);
  }
};

}  // namespace Vud::Core::Boards::Agci

ZVR_BOARD_FAMILY(agciFamily, ZVR_BOARD_MAKER(Agci::A50282))
