// Nihon's UNROM M5: the latch switches the 16K bank at $C000, while $8000 keeps the first 16K.

#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Nihon {

class UnRomM5 : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool) override { Map(0x8000, 0xFFFF, PrgSwap16k1()); }
};

}  // namespace Vud::Core::Boards::Nihon

ZVR_BOARD_FAMILY(nihonFamily, ZVR_BOARD_MAKER(Nihon::UnRomM5))
