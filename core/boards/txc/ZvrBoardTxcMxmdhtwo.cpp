// One 32K PRG register on every address of $8000-$FFFF.

#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Txc {

class Mxmdhtwo : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool hard) override {
    if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);
    Map(0x8000, 0xFFFF, PrgSwap32k());
  }
};

}  // namespace Vud::Core::Boards::Txc

ZVR_BOARD_FAMILY(txcMxmdhtwoFamily, ZVR_BOARD_MAKER(Txc::Mxmdhtwo))
