#include "core/boards/txc/ZvrBoardTxcMxmdhtwo.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Txc {

Mxmdhtwo::Mxmdhtwo(const Context& context) : Board(context) {}

void Mxmdhtwo::SubReset(bool hard) {
  if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);
  Map(0x8000, 0xFFFF, PrgSwap32k());
}

}  // namespace Txc

namespace {

const BoardFactory::Maker makers[] = {{"Txc::Mxmdhtwo", &BoardFactory::Make<Txc::Mxmdhtwo>}};

}  // namespace

extern const BoardFactory::Family txcMxmdhtwoFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
