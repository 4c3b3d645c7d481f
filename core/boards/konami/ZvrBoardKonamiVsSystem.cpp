// The Konami board of the VS arcade cartridges: three 8K PRG banks and two 4K CHR banks through
// plain register writes.

#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Konami {

class VsSystem : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool) override {
    Map(0x8000, 0x8FFF, PrgSwap8k0());
    Map(0xA000, 0xAFFF, PrgSwap8k1());
    Map(0xC000, 0xCFFF, PrgSwap8k2());
    Map(0xE000, 0xEFFF, ChrSwap4k0());
    Map(0xF000, 0xFFFF, ChrSwap4k1());
  }
};

}  // namespace Vud::Core::Boards::Konami

ZVR_BOARD_FAMILY(konamiVsSystemFamily, ZVR_BOARD_MAKER(Konami::VsSystem))
