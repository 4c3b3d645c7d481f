// Fixed status bytes at $4200-$43FF, a 16K PRG register, an 8K PRG-ROM window at $6000 and
// W-RAM at $4400-$4EFF.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Fukutake {

class Sbx : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool hard) override {
    if (hard) {
      wrk.Source(1).SwapBank<SIZE_8K, 0x0000>(0);
      prg.SwapBanks<SIZE_16K, 0x0000>(0, 0);
    }

    // Even addresses of $4200-$43FF take the $6000 window, odd ones the 16K bank.
    Map(0x4200, 0x43FF, PrgSwap16k0());
    MapPokes<Sbx, &Sbx::Poke_4200>(0x4200, 0x43FF, 0x1, 0x0);
    MapPeeks<Sbx, &Sbx::Peek_4200>(0x4200, 0x4203);
    MapPeeks<Sbx, &Sbx::Peek_4202>(0x4202, 0x4202);
    MapPeeks<Sbx, &Sbx::Peek_4204>(0x4204, 0x43FF);

    if (board.GetWram() >= SIZE_1K) {
      MapPeeks<Sbx, &Sbx::Peek_4400>(0x4400, 0x4EFF);
      MapPokes<Sbx, &Sbx::Poke_4400>(0x4400, 0x4EFF);
    }

    // The window reads whatever W-RAM size the board has; writes keep the default handler.
    Map(0x6000, 0x7FFF, WramPeek());
  }

  std::uint32_t Peek_4200(std::uint32_t) { return 0x00; }
  std::uint32_t Peek_4202(std::uint32_t) { return 0x40; }
  std::uint32_t Peek_4204(std::uint32_t) { return 0xFF; }

  // Data bits 6-7 pick one of the first four 8K banks of PRG-ROM for $6000.
  void Poke_4200(std::uint32_t, std::uint32_t data) { wrk.Source(1).SwapBank<SIZE_8K, 0x0000>(data >> 6); }

  // The W-RAM itself, not the window, which shows PRG-ROM.
  std::uint32_t Peek_4400(std::uint32_t address) {
    const Ram& ram = wrk.GetSource(0);
    return ram[(address - 0x4400) & (board.GetWram() - 1) & ram.Masking()];
  }
  void Poke_4400(std::uint32_t address, std::uint32_t data) {
    const Ram& ram = wrk.GetSource(0);
    ram[(address - 0x4400) & (board.GetWram() - 1) & ram.Masking()] = static_cast<std::uint8_t>(data);
  }
};

}  // namespace Vud::Core::Boards::Fukutake

ZVR_BOARD_FAMILY(fukutakeFamily, ZVR_BOARD_MAKER(Fukutake::Sbx))
