// BxROM: a plain 32K PRG latch.

#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards {

class BxRom : public Board {
 public:
  using Board::Board;

  // The licensed board; the non-standard one found by mapper number has no bus conflict.
  static constexpr Type::Id BNROM = 0x22400280;

 private:
  void SubReset(bool hard) override {
    if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);

    if (board.id == BNROM)
      Map(PrgSwap32kBc());
    else
      Map(0x8000, 0xFFFF, PrgSwap32k());
  }
};

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(bxRomFamily, ZVR_BOARD_MAKER(BxRom))
