// A 32K PRG bank built from two writes ($4802 the high bits, $4801 the low bits and the switch)
// and mirroring at $4800.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardRegs.hpp"

namespace Vud::Core::Boards::Waixing {

class Sgzlz : public RegsBoard<Sgzlz> {
 public:
  using RegsBoard::RegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'W', 'L', 'Z'>::V;

  void Regs(Fields& each) {
    each(reg, 0x0F);
  }

 private:
  void SubReset(bool hard) override {
    if (hard) {
      ClearRegs();
      prg.SwapBank<SIZE_32K, 0x0000>(0);
    }

    Map(0x4800, 0x4800, NmtSwapHv());
    MapPokes<Sgzlz, &Sgzlz::Poke_4801>(0x4801, 0x4801);
    MapPokes<Sgzlz, &Sgzlz::Poke_4802>(0x4802, 0x4802);
  }

  void Poke_4801(std::uint32_t, std::uint32_t data) {
    reg = (reg & 0x0C) | ((data >> 1) & 0x03);
    prg.SwapBank<SIZE_32K, 0x0000>(reg);
  }

  // Takes effect with the next $4801 write.
  void Poke_4802(std::uint32_t, std::uint32_t data) { reg = (reg & 0x03) | ((data << 2) & 0x0C); }

  std::uint32_t reg = 0;
};

}  // namespace Vud::Core::Boards::Waixing

ZVR_BOARD_FAMILY(waixingSgzlzFamily, ZVR_BOARD_MAKER(Waixing::Sgzlz))
