// One register for the 32K PRG bank and the 8K bank of its 32K of W-RAM shown at $6000.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Unlicensed {

class Edu2000 : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool hard) override {
    if (hard) Poke_8000(0x8000, 0);
    Map(0x6000, 0x7FFF, OpenWindowPeek());
    MapPokes<Edu2000, &Edu2000::Poke_6000>(0x6000, 0x7FFF);
    MapPokes<Edu2000, &Edu2000::Poke_8000>(0x8000, 0xFFFF);
  }

  // The window is always open, whatever the W-RAM's access bits say.
  void Poke_6000(std::uint32_t address, std::uint32_t data) { wrk.Poke(address - 0x6000, data); }

  void Poke_8000(std::uint32_t, std::uint32_t data) {
    prg.SwapBank<SIZE_32K, 0x0000>(data);
    wrk.SwapBank<SIZE_8K, 0x0000>(data >> 6);
  }
};

}  // namespace Vud::Core::Boards::Unlicensed

ZVR_BOARD_FAMILY(unlEdu2000Family, ZVR_BOARD_MAKER(Unlicensed::Edu2000))
