// Open Corp's DAOU 306: single-address registers for eight 1K CHR banks and the 16K PRG bank
// at $8000.

#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::OpenCorp {

class Daou306 : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool) override {
    Map(0xC000, 0xC000, ChrSwap1k0());
    Map(0xC001, 0xC001, ChrSwap1k1());
    Map(0xC002, 0xC002, ChrSwap1k2());
    Map(0xC003, 0xC003, ChrSwap1k3());
    Map(0xC008, 0xC008, ChrSwap1k4());
    Map(0xC009, 0xC009, ChrSwap1k5());
    Map(0xC00A, 0xC00A, ChrSwap1k6());
    Map(0xC00B, 0xC00B, ChrSwap1k7());
    Map(0xC010, 0xC010, PrgSwap16k0());
  }
};

}  // namespace Vud::Core::Boards::OpenCorp

ZVR_BOARD_FAMILY(openCorpFamily, ZVR_BOARD_MAKER(OpenCorp::Daou306))
