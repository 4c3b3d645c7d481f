#pragma once
// Board detection by name: the built-in table of board names and the facts of an
// image that refine the id a name stands for.

#include <cstddef>
#include <cstdint>

#include "core/boards/ZvrBoardType.hpp"

namespace Vud::Core::Boards {

class BoardNames {
public:
  struct Entry {
    const char* name;
    BoardType::Id id;
  };

  // What an image says beyond the name.
  struct Facts {
    std::uint32_t wram;  // declared W-RAM in bytes, 0 when none
    std::uint32_t prg;   // PRG-ROM size in bytes
    BoardType::Nmt nmt;  // the image's name-table setup
    bool mmcBattery;
  };

  // The table row that names this board, or null. Letters a-z match either case, and
  // the "NES-" spelling of the console maker's own boards matches its "VUD-" row.
  static const Entry* Find(const wchar_t* name);

  // The id a table row stands for on an image with these facts.
  static BoardType::Id Refine(BoardType::Id id, const Facts& facts);

  // Orders names as the table is held (StringCompare); -1, 0 or +1.
  static int Compare(const char* a, const char* b);

  static const Entry* begin();
  static const Entry* end();
  static std::size_t size();
};

}  // namespace Vud::Core::Boards
