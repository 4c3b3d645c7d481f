#include "core/boards/vud/ZvrBoardCpRom.hpp"

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

CpRom::CpRom(const Context& context) : Board(context) {}

void CpRom::SubReset(bool hard) {
  if (hard) chr.SwapBank<0x1000, 0x1000>(0);

  Map(ChrSwap4k1Bc());
}

namespace {

const BoardFactory::Maker makers[] = {{"CpRom", &BoardFactory::Make<CpRom>}};

}  // namespace

extern const BoardFactory::Family cpRomFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
