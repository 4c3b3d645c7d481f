// MMC4: the MMC2 with a 16K PRG bank at $8000. FxRom is the board family.

#include "core/boards/vud/ZvrBoardMmc2.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards {

class Mmc4 : public Mmc2 {
 public:
  using Mmc2::Mmc2;

 protected:
  void SubReset(bool hard) override {
    Mmc2::SubReset(hard);
    Map(0xA000, 0xAFFF, PrgSwap16k0());
  }
};

class FxRom : public Mmc4 {
 public:
  using Mmc4::Mmc4;
};

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(mmc4Family, ZVR_BOARD_MAKER(FxRom))
