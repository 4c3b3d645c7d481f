// NROM: 16 or 32 KB of PRG-ROM and 8 KB of CHR with no mapper at all; the base board's
// default map and banks are all it needs.

#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards {

class NRom : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool) override {}
};

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(nromFamily, ZVR_BOARD_MAKER(NRom))
