#include "core/boards/dreamtech/ZvrBoardDreamTech.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace DreamTech {

LatchMap RuleD01(std::uint32_t, std::uint32_t data) {
  return {{data, 0}, 0, LatchMap::NMT_KEEP, LatchMap::KEEP_PRG_C000 | LatchMap::KEEP_CHR};
}

}  // namespace DreamTech

namespace {

const BoardFactory::Maker makers[] = {{"DreamTech::D01", &BoardFactory::Make<DreamTech::D01>}};

}  // namespace

extern const BoardFactory::Family dreamTechFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
