#include "core/boards/unlicensed/ZvrBoardUnlXzy.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

LatchMap RuleXzy(std::uint32_t address, std::uint32_t data) {
  if (address == 0x5FF1) return LatchMap::Prg32k(data >> 1, LatchMap::NMT_KEEP);
  return {{0, 0}, data, LatchMap::NMT_KEEP, LatchMap::KEEP_PRG};
}

}  // namespace Unlicensed

namespace {

const BoardFactory::Maker makers[] = {{"Unlicensed::Xzy", &BoardFactory::Make<Unlicensed::Xzy>}};

}  // namespace

extern const BoardFactory::Family unlXzyFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
