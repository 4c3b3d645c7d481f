// The Subor educational-computer cartridges: two boards that build their PRG banks from four
// XOR-combined registers (the second differs only in its mode), and a plain 32K PRG switch.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardRegs.hpp"

namespace Vud::Core::Boards::Subor {

// What both boards keep: the four registers.
class XorRegs : public ByteRegsBoard<XorRegs, 4> {
 public:
  using ByteRegsBoard::ByteRegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'S', 'B', 'R'>::V;
};

template <std::uint32_t MODE>
class Xor : public XorRegs {
 public:
  using XorRegs::XorRegs;

 private:
  void SubReset(bool) override {
    ClearRegs();
    MapPokes<Xor, &Xor::Poke_8000>(0x8000, 0xFFFF);
    UpdatePrg();
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    regs[address >> 13 & 0x3] = data;
    UpdatePrg();
  }

  // Bit 4 of r0 XOR r1 is bank bit 5; r2 XOR r3 the rest; r1 bits 2-3 pick the layout.
  void UpdatePrg() {
    const std::uint32_t high = ((regs[0] ^ regs[1]) << 1) & 0x20;
    const std::uint32_t low = regs[2] ^ regs[3];

    if (regs[1] & 0x08) {
      const std::uint32_t base = high | (low & 0x1E);
      prg.SwapBanks<SIZE_16K, 0x0000>(base + (MODE ^ 1), base + MODE);
    } else {
      const std::uint32_t bank = high | (low & 0x1F);
      if (regs[1] & 0x04)
        prg.SwapBanks<SIZE_16K, 0x0000>(31, bank);
      else
        prg.SwapBanks<SIZE_16K, 0x0000>(bank, MODE ? 7 : 32);
    }
  }
};

using Type0 = Xor<0>;
using Type1 = Xor<1>;

class StudyNGame : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool hard) override {
    if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);
    Map(0x8000, 0xFFFF, PrgSwap32k());
  }
};

}  // namespace Vud::Core::Boards::Subor

ZVR_BOARD_FAMILY(suborFamily, ZVR_BOARD_MAKER(Subor::Type0), ZVR_BOARD_MAKER(Subor::Type1),
                 ZVR_BOARD_MAKER(Subor::StudyNGame))
