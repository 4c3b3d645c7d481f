#pragma once
// Board detection by iVUD mapper number: one rule per mapper that settles a board
// name, a type id and, for a few mappers, a chip description the board reads later.

#include <cstdint>

#include "core/boards/ZvrBoardType.hpp"

namespace Vud::Core::Boards {

class BoardMappers {
public:
  // The chips of the image's chip list that rules look at.
  enum Chip : std::uint32_t {
    CHIP_VRC2 = 0x1,  // "Konami VRC II"
    CHIP_VRC4 = 0x2,  // "Konami VRC IV"
    CHIP_VRC6 = 0x4,  // "Konami VRC VI"
    CHIP_175 = 0x8    // "175"
  };

  static const wchar_t* const chipVrc2;
  static const wchar_t* const chipVrc4;
  static const wchar_t* const chipVrc6;
  static const wchar_t* const chip175;

  struct Facts {
    std::uint32_t mapper;     // whole, never cut to 8 bits
    std::uint32_t submapper;  // 0 when none
    std::uint32_t chrRam;     // KB declared by the image, 0 when not declared
    std::uint32_t wram;       // bytes declared by the image, battery and plain together
    bool wramAuto;            // W-RAM may be granted automatically
    std::uint32_t prg;        // PRG-ROM bytes
    std::uint32_t chr;        // CHR-ROM bytes
    BoardType::Nmt nmt;       // the image's name-table setup
    bool battery;
    bool mmcBattery;
    std::uint32_t chips;      // Chip bits of the chips in the list
    bool chrPins;             // the CHR-ROM block carries pin descriptions
  };

  struct Pin {
    std::uint32_t number;
    const wchar_t* function;
  };

  // A chip a rule adds to the list, with its pins; name is null when there is none.
  struct ChipToAdd {
    static constexpr unsigned MAX_PINS = 10;

    const wchar_t* name;
    Pin pins[MAX_PINS];
    unsigned numPins;
  };

  struct Result {
    const char* name;
    BoardType::Id id;
    BoardType::Nmt nmt;  // the setup to build the type with
    bool wramAuto;       // the auto flag to build the type with
    ChipToAdd chip;
  };

  // False when the mapper has no rule (or its rule refuses the image); result is then
  // left as it was.
  static bool Detect(const Facts& facts, Result& result);

  static constexpr std::uint32_t MAX_MAPPER = 255;
};

}  // namespace Vud::Core::Boards
