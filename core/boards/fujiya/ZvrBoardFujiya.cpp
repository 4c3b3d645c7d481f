// A fixed 32K board with a one-bit protection latch: data bit 6 written at $6502 or $7000
// comes back as bit 7 of reads at $7001 and $7777.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardRegs.hpp"

namespace Vud::Core::Boards::Fujiya {

class Standard : public RegsBoard<Standard> {
 public:
  using RegsBoard::RegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'F', 'U', 'A'>::V;

  void Regs(Fields& each) {
    each(latch, LATCH_BITS);
  }

 private:
  void SubReset(bool) override {
    ClearRegs();
    MapPokes<Standard, &Standard::Poke_7000>(0x6502, 0x6502);
    MapPokes<Standard, &Standard::Poke_7000>(0x7000, 0x7000);
    MapPeeks<Standard, &Standard::Peek_7001>(0x7001, 0x7001);
    MapPeeks<Standard, &Standard::Peek_7001>(0x7777, 0x7777);
  }

  void Poke_7000(std::uint32_t, std::uint32_t data) { latch = (data << 1) & LATCH_BITS; }
  // The other bits float: they read as the address's high byte.
  std::uint32_t Peek_7001(std::uint32_t address) { return latch | ((address >> 8) & 0x7F); }

  static constexpr std::uint32_t LATCH_BITS = 0x80;

  std::uint32_t latch = 0;
};

}  // namespace Vud::Core::Boards::Fujiya

ZVR_BOARD_FAMILY(fujiyaFamily, ZVR_BOARD_MAKER(Fujiya::Standard))
