// The MMC3 with CHR in one 4K and two 2K banks: $0000-$0FFF follows R0, $1000-$17FF R2 and
// $1800-$1FFF R3 (with the inversion bit the MMC3 hands them over in its own order).

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud::Core::Boards::Unlicensed {

class SuperFighter3 : public Mmc3 {
 public:
  explicit SuperFighter3(const Context& context) : Mmc3(context, REV_B) {}

 private:
  // Only three of the eight slots are wired; the calls for the others change nothing.
  void UpdateChr(unsigned address, unsigned bank) const override {
    if (address == 0x0000)
      chr.Source(0).SwapBank<SIZE_4K, 0x0000>(bank >> 1);
    else if (address == 0x1000)
      chr.Source(0).SwapBank<SIZE_2K, 0x1000>(bank);
    else if (address == 0x1400)
      chr.Source(0).SwapBank<SIZE_2K, 0x1800>(bank);
  }
};

}  // namespace Vud::Core::Boards::Unlicensed

ZVR_BOARD_FAMILY(unlSuperFighter3Family, ZVR_BOARD_MAKER(Unlicensed::SuperFighter3))
