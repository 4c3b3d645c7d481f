// Multicarts whose game selection advances with each press of the reset button: a soft reset
// moves on to the next game or mode, a power-on starts over.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardRegs.hpp"

namespace Vud::Core::Boards::Bmc {

// No register at all: each reset maps the next of four 16K games with its 8K of CHR.
class ResetBased4in1 : public RegsBoard<ResetBased4in1> {
 public:
  using RegsBoard::RegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'B', 'R', '4'>::V;

  void Regs(Fields& each) {
    each(game, GAME_BITS);
  }

 private:
  void SubReset(bool hard) override {
    game = hard ? 0 : (game + 1) & GAME_BITS;

    ppu->Update();
    chr.SwapBank<SIZE_8K, 0x0000>(game);
    prg.SwapBanks<SIZE_16K, 0x0000>(game, game);
  }

  static constexpr std::uint32_t GAME_BITS = 0x3;

  std::uint32_t game = 0;
};

// The reset button switches between the multicart part (menu and twenty games) and the single
// game in the first 128K, a UxROM-like latch.
class B22Games : public RegsBoard<B22Games> {
 public:
  using RegsBoard::RegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'B', '2', 'G'>::V;

  void Regs(Fields& each) {
    each(mode, MODE_BITS);
  }

 private:
  // The multicart part starts after the single game's eight 16K banks.
  static constexpr std::uint32_t MULTICART_FIRST = 8;
  static constexpr std::uint32_t MULTICART_LAST = 39;
  static constexpr std::uint32_t SINGLE_GAME_LAST = 7;

  void SubReset(bool hard) override {
    mode = hard ? MODE_MULTICART : mode ^ MODE_BITS;

    if (mode == MODE_MULTICART) {
      prg.SwapBanks<SIZE_16K, 0x0000>(MULTICART_FIRST, MULTICART_LAST);
    } else {
      prg.SwapBanks<SIZE_16K, 0x0000>(0, SINGLE_GAME_LAST);
      ppu->SetMirroring(Ppu::NMT_V);
    }

    MapPokes<B22Games, &B22Games::Poke_8000>(0x8000, 0xFFFF);
  }

  void Poke_8000(std::uint32_t, std::uint32_t data) {
    if (mode == MODE_SINGLE_GAME) {
      prg.SwapBank<SIZE_16K, 0x0000>(data & 0x7);
      return;
    }

    const std::uint32_t bank = (data & 0x1F) + MULTICART_FIRST;
    prg.SwapBanks<SIZE_16K, 0x0000>(bank, (data & 0x20) ? bank : bank | 0x1);
    ppu->SetMirroring((data & 0x40) ? Ppu::NMT_V : Ppu::NMT_H);
  }

  enum : std::uint32_t { MODE_MULTICART, MODE_SINGLE_GAME, MODE_BITS = 0x1 };

  std::uint32_t mode = MODE_MULTICART;
};

}  // namespace Vud::Core::Boards::Bmc

ZVR_BOARD_FAMILY(bmcResetSwitchFamily, ZVR_BOARD_MAKER(Bmc::ResetBased4in1), ZVR_BOARD_MAKER(Bmc::B22Games))
