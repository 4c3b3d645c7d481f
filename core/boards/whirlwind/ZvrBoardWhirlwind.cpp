// The last 32K of PRG fixed at $8000 and an 8K PRG-ROM bank at $6000 chosen by one register.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Whirlwind {

class W2706 : public Board {
 public:
  using Board::Board;

 private:
  // The window's source 0 is PRG-ROM on this board, which has no W-RAM; its writes stay ignored.
  void SubReset(bool hard) override {
    if (hard) prg.SwapBank<SIZE_32K, 0x0000>(~0U);
    // The base's window reader whatever the W-RAM size.
    Map(0x6000, 0x7FFF, WramPeek());
    MapPokes<W2706, &W2706::Poke_8FFF>(0x8FFF, 0x8FFF);
  }

  void Poke_8FFF(std::uint32_t, std::uint32_t data) { wrk.SwapBank<SIZE_8K, 0x0000>(data); }
};

}  // namespace Vud::Core::Boards::Whirlwind

ZVR_BOARD_FAMILY(whirlwindFamily, ZVR_BOARD_MAKER(Whirlwind::W2706))
