#include "core/boards/vud/ZvrBoardBxRom.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

BxRom::BxRom(const Context& context) : Board(context) {}

void BxRom::SubReset(bool hard) {
  if (hard) prg.SwapBank<0x8000, 0x0000>(0);

  if (board.id == BNROM)
    Map(PrgSwap32kBc());
  else
    Map(0x8000, 0xFFFF, PrgSwap32k());
}

namespace {

const BoardFactory::Maker makers[] = {{"BxRom", &BoardFactory::Make<BxRom>}};

}  // namespace

extern const BoardFactory::Family bxRomFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
