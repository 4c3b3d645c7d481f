// MMC4: the MMC2 with a 16K PRG bank at $8000. FxRom is the board family.

#include "core/boards/vud/ZvrBoardMmc2.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards {

class Mmc4 : public Mmc2 {
 public:
  explicit Mmc4(const Context& context) : Mmc2(context) {}

 protected:
  void SubReset(bool hard) override {
    Mmc2::SubReset(hard);
    Map(0xA000, 0xAFFF, PrgSwap16k0());
  }
};

class FxRom : public Mmc4 {
 public:
  explicit FxRom(const Context& context) : Mmc4(context) {}
};

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(mmc4Family, ZVR_BOARD_MAKER(FxRom))
