// The MMC3 with its PRG registers left unconnected: PRG is one 32K register written anywhere
// in $4120-$7FFF.

#include <cstdint>

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud::Core::Boards::Txc {

class Tw : public Mmc3 {
 public:
  explicit Tw(const Context& context) : Mmc3(context, REV_B) {}

 private:
  void SubReset(bool hard) override {
    Mmc3::SubReset(hard);
    if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);
    // Also $6000-$7FFF: the W-RAM gets no writes.
    MapPokes<Tw, &Tw::Poke_4120>(0x4120, 0x7FFF);
  }

  void UpdatePrg(unsigned, unsigned) override {}

  void Poke_4120(std::uint32_t, std::uint32_t data) { prg.SwapBank<SIZE_32K, 0x0000>(data | (data >> 4)); }
};

}  // namespace Vud::Core::Boards::Txc

ZVR_BOARD_FAMILY(txcTwFamily, ZVR_BOARD_MAKER(Txc::Tw))
