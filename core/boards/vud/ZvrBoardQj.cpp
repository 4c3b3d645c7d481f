#include "core/boards/vud/ZvrBoardQj.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

namespace {

const BoardFactory::Maker makers[] = {{"Qj", &BoardFactory::Make<Qj>}};

}  // namespace

extern const BoardFactory::Family qjFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
