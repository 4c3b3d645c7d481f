#include "core/boards/vud/ZvrBoardNrom.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

namespace {

const BoardFactory::Maker makers[] = {{"NRom", &BoardFactory::Make<NRom>}};

}  // namespace

extern const BoardFactory::Family nromFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
