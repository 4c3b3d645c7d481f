#include "core/boards/nihon/ZvrBoardNihon.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Nihon {

UnRomM5::UnRomM5(const Context& context) : Board(context) {}

void UnRomM5::SubReset(bool) { Map(0x8000, 0xFFFF, PrgSwap16k1()); }

}  // namespace Nihon

namespace {

const BoardFactory::Maker makers[] = {{"Nihon::UnRomM5", &BoardFactory::Make<Nihon::UnRomM5>}};

}  // namespace

extern const BoardFactory::Family nihonFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
