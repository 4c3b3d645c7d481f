#include "core/boards/konami/ZvrBoardKonamiVsSystem.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Konami {

VsSystem::VsSystem(const Context& context) : Board(context) {}

void VsSystem::SubReset(bool) {
  Map(0x8000, 0x8FFF, PrgSwap8k0());
  Map(0xA000, 0xAFFF, PrgSwap8k1());
  Map(0xC000, 0xCFFF, PrgSwap8k2());
  Map(0xE000, 0xEFFF, ChrSwap4k0());
  Map(0xF000, 0xFFFF, ChrSwap4k1());
}

}  // namespace Konami

namespace {

const BoardFactory::Maker makers[] = {{"Konami::VsSystem", &BoardFactory::Make<Konami::VsSystem>}};

}  // namespace

extern const BoardFactory::Family konamiVsSystemFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
