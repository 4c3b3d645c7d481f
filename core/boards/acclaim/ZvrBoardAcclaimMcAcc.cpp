#include "core/boards/acclaim/ZvrBoardAcclaimMcAcc.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Acclaim {

// Its counter signals also when a zero count reloads a zero latch, as the later MMC3s do.
McAcc::McAcc(const Context& context) : Mmc3(context, REV_B), filtered(*context.cpu, *context.ppu, irq.GetUnit()) {}

void McAcc::SubReset(bool hard) {
  Mmc3::SubReset(hard);
  // Takes the picture unit's address-line hook over from the MMC3's filter.
  filtered.Reset(hard);
}

}  // namespace Acclaim

ZVR_BOARD_FAMILY(acclaimMcAccFamily, ZVR_BOARD_MAKER(Acclaim::McAcc));

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
