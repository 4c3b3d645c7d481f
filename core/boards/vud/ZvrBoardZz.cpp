#include "core/boards/vud/ZvrBoardZz.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

namespace {

const BoardFactory::Maker makers[] = {{"Zz", &BoardFactory::Make<Zz>}};

}  // namespace

extern const BoardFactory::Family zzFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
