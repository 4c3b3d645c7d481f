#include "core/boards/acclaim/ZvrBoardAcclaimMcAcc.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

ZVR_BOARD_FAMILY(acclaimMcAccFamily, ZVR_BOARD_MAKER(Acclaim::McAcc));

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
