/*
 * Defines the factory family whose one maker builds the McAcc board.
 */
#include "core/boards/acclaim/ZvrBoardAcclaimMcAcc.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards {
}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(acclaimMcAccFamily, ZVR_BOARD_MAKER(Acclaim::McAcc))
