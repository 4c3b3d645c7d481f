#include "core/boards/vud/ZvrBoardMmc4.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

Mmc4::Mmc4(const Context& context) : Mmc2(context) {}

void Mmc4::SubReset(bool hard) {
  Mmc2::SubReset(hard);
  Map(0xA000, 0xAFFF, PrgSwap16k0());
}

FxRom::FxRom(const Context& context) : Mmc4(context) {}

namespace {

const BoardFactory::Maker makers[] = {{"FxRom", &BoardFactory::Make<FxRom>}};

}  // namespace

extern const BoardFactory::Family mmc4Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
