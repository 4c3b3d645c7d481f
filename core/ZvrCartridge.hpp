#pragma once
// The cartridge image: reads an iVUD or VUD 2.0 image into its PRG and CHR blocks and its
// profile.

#include "core/ZvrRam.hpp"

namespace Vud {
namespace Core {

class Cartridge {
 public:
  class Ines;

  // What a reader knows beyond the profile, handed on to the board set-up.
  struct ProfileEx {
    enum Nmt : std::uint8_t {
      NMT_NONE = 0,
      NMT_HORIZONTAL = 1,
      NMT_VERTICAL = 2,
      NMT_SINGLESCREEN = 3,
      NMT_FOURSCREEN = 4,
      NMT_CONTROLLED = 5
    };

    Nmt nmt = NMT_NONE;
    bool battery = false;   // the image forces a battery
    bool wramAuto = false;  // the image declared no W-RAM, so detection may grant it
    Ram trainer;            // the 512-byte trainer when it is kept
  };
};

}  // namespace Core
}  // namespace Vud
