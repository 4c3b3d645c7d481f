#pragma once
// The board factory: which board class serves each type id, and the board families
// that can build their classes.
//
// A board family file defines one Family listing the classes it builds, in one line:
//   ZVR_BOARD_FAMILY(caltronFamily, ZVR_BOARD_MAKER(Caltron::Mc6in1));
// inside namespace Vud::Core::Boards, and the factory learns it from one line in
// ZVR_BOARD_FAMILIES (ZvrBoardFactory.cpp). Every class of the table
// is built (a test checks it), so only an id the table does not know builds no board.

#include <cstddef>
#include <initializer_list>

#include "core/boards/ZvrBoardType.hpp"

namespace Vud::Core {

class Chips;

namespace Boards {

class Board;
class BoardContext;

class BoardFactory {
public:
  // One board class with the type ids that build it.
  struct Class {
    const char* name;  // qualified below Vud::Core::Boards, as in "Konami::Vrc6"
    std::initializer_list<BoardType::Id> ids;
  };

  // How a board family builds one of its classes.
  struct Maker {
    const char* className;
    Board* (*make)(const BoardContext&);
  };

  // The classes one board family file builds.
  struct Family {
    const Maker* makers;
    std::size_t count;
  };

  template <class T>
  static Board* Make(const BoardContext& context) {
    return new T(context);
  }

  // The chip revisions that the MMC1 and MMC3 boards take from the chip list.
  enum Mmc1Revision { MMC1_REV_A, MMC1_REV_B1, MMC1_REV_B2, MMC1_REV_B3 };
  enum Mmc3Revision { MMC3_REV_A, MMC3_REV_B, MMC3_REV_C };

  // "MMC1" or "MMC1A": A; else "MMC1B3": B3; else B2 (B1 is never chosen).
  static Mmc1Revision ChooseMmc1Revision(const Chips& chips);
  // "MMC3A": A; else "MMC3C": C; else B.
  static Mmc3Revision ChooseMmc3Revision(const Chips& chips);

  // The class that serves this id, or null when the id is not a board type.
  static const Class* Find(BoardType::Id id);

  // Whether some family builds the class.
  static bool IsBuilt(const Class& boardClass);

  // A new board for the context's type id, or null when the table does not know the id.
  static Board* Create(const BoardContext& context);

  static const Class* begin();
  static const Class* end();
  static std::size_t size();
};

}  // namespace Boards
}  // namespace Vud::Core

// One class of a family, under its name as the class table gives it ("Caltron::Mc6in1"); a
// class whose name is not its C++ name, or a template with several arguments, is listed as
// {"Name", &BoardFactory::Make<Class>} instead.
#define ZVR_BOARD_MAKER(Class) \
  ::Vud::Core::Boards::BoardFactory::Maker { #Class, &::Vud::Core::Boards::BoardFactory::Make<Class> }

// The Family a board family file defines, building the classes listed; written at the global
// scope, after the family's own namespace.
#define ZVR_BOARD_FAMILY(family, ...)                                                          \
  namespace Vud::Core::Boards {                                                                \
  namespace {                                                                                  \
  const BoardFactory::Maker family##Makers[] = {__VA_ARGS__};                                  \
  }                                                                                            \
  extern const BoardFactory::Family family;                                                    \
  const BoardFactory::Family family{family##Makers, sizeof(family##Makers) / sizeof(family##Makers[0])}; \
  }
