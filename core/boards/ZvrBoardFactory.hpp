#pragma once
// The board factory: which board class serves each type id, and the board families
// that can build their classes.
//
// A board family file defines one Family listing the classes it builds and registers
// it with one line in ZVR_BOARD_FAMILIES (ZvrBoardFactory.cpp). An id whose class no
// family builds yet is an unsupported board.

#include <cstddef>
#include <initializer_list>

#include "core/boards/ZvrBoardType.hpp"

namespace Vud {
namespace Core {
namespace Boards {

class BoardFactory {
public:
  // One board class with the type ids that build it.
  struct Class {
    const char* name;  // qualified below Vud::Core::Boards, as in "Konami::Vrc6"
    std::initializer_list<BoardType::Id> ids;
  };

  // The class that serves this id, or null when the id is not a board type.
  static const Class* Find(BoardType::Id id);

  static const Class* begin();
  static const Class* end();
  static std::size_t size();
};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
