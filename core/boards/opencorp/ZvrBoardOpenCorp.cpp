#include "core/boards/opencorp/ZvrBoardOpenCorp.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace OpenCorp {

Daou306::Daou306(const Context& context) : Board(context) {}

void Daou306::SubReset(bool) {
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

}  // namespace OpenCorp

namespace {

const BoardFactory::Maker makers[] = {{"OpenCorp::Daou306", &BoardFactory::Make<OpenCorp::Daou306>}};

}  // namespace

extern const BoardFactory::Family openCorpFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
