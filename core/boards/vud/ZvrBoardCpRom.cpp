// CPROM: 16K of CHR-RAM; a latch picks the 4K bank at PPU $1000, $0000 stays on the first.

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards {

class CpRom : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool hard) override {
    if (hard) chr.SwapBank<SIZE_4K, 0x1000>(0);

    Map(ChrSwap4k1Bc());
  }
};

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(cpRomFamily, ZVR_BOARD_MAKER(CpRom))
