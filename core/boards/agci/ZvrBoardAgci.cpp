// AGCI 50282: the 74x377's latch, the low bits a 32K PRG bank and the high four an 8K CHR bank,
// with a bus conflict on every bit but bit 0, which always comes from the ROM.

#include <cstdint>

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardLatch.hpp"
#include "core/boards/ZvrBoardLatchPrgChr.hpp"

namespace Vud::Core::Boards::Agci {

class A50282 : public Latch<&LatchPrg32kChr8k<0, 4>, 0x8000, 0xFFFF, false, &LatchPowerOnPrg32k0> {
 public:
  using Latch::Latch;

 private:
  void SubReset(bool hard) override {
    Latch::SubReset(hard);
    MapPokes<A50282, &A50282::Poke_8000>(0x8000, 0xFFFF);
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    Latch::Poke_8000(address, GetBusData(address, data | 0x1));
  }
};

}  // namespace Vud::Core::Boards::Agci

ZVR_BOARD_FAMILY(agciFamily, ZVR_BOARD_MAKER(Agci::A50282))
