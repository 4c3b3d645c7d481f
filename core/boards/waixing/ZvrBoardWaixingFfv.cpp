// Two registers at $5000-$5DFF (address bit 8 picks one) for 16K or 32K PRG banks in an outer
// 512K half.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardRegs.hpp"

namespace Vud::Core::Boards::Waixing {

class Ffv : public ByteRegsBoard<Ffv, 2> {
 public:
  using ByteRegsBoard::ByteRegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'W', 'F', 'V'>::V;

 private:
  void SubReset(bool) override {
    ClearRegs();
    prg.SwapBank<SIZE_16K, 0x4000>(0x1F);

    // The first half of each 1K: address bit 9 clear.
    MapPokes<Ffv, &Ffv::Poke_5000>(0x5000, 0x5FFF, 0x200, 0x000);
  }

  // By register 0's bits 4-6: 16K modes that take bank bit 4 from bit 5 (or, in mode 7, bit 3),
  // one 32K mode, and two that change nothing.
  void Poke_5000(std::uint32_t address, std::uint32_t data) {
    std::uint32_t& reg = regs[(address >> 8) & 0x1];
    if ((data & 0xFF) == reg) return;
    reg = data & 0xFF;

    const std::uint32_t r0 = regs[0];
    const std::uint32_t hi = (regs[1] & 0x1) << 5;
    switch (r0 & 0x70) {
      case 0x00:
      case 0x20:
      case 0x40:
      case 0x60:
        prg.SwapBanks<SIZE_16K, 0x0000>(hi | ((r0 >> 1) & 0x10) | (r0 & 0x0F), hi | 0x1F);
        break;
      case 0x70:
        prg.SwapBanks<SIZE_16K, 0x0000>(hi | ((r0 << 1) & 0x10) | (r0 & 0x0F), hi | 0x1F);
        break;
      case 0x50:
        prg.SwapBank<SIZE_32K, 0x0000>((hi >> 1) | (r0 & 0x0F));
        break;
      default:
        break;
    }
  }
};

}  // namespace Vud::Core::Boards::Waixing

ZVR_BOARD_FAMILY(waixingFfvFamily, ZVR_BOARD_MAKER(Waixing::Ffv))
