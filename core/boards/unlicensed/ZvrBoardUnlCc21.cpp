#include "core/boards/unlicensed/ZvrBoardUnlCc21.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

// The data is not used.
LatchMap RuleCc21(std::uint32_t address, std::uint32_t) {
  return {{0, 0}, address, address & 0x2 ? LatchMap::NMT_ONE_1 : LatchMap::NMT_ONE_0, LatchMap::KEEP_PRG};
}

}  // namespace Unlicensed

namespace {

const BoardFactory::Maker makers[] = {{"Unlicensed::Cc21", &BoardFactory::Make<Unlicensed::Cc21>}};

}  // namespace

extern const BoardFactory::Family unlCc21Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
