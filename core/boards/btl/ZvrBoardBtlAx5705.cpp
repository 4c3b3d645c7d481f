// A bootleg board on the VRC pattern: two 8K PRG registers and eight 1K CHR banks written as
// nibble pairs, with some data bits exchanged on the way in. Its banks are the base's state.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Btl {

class Ax5705 : public Board {
 public:
  using Board::Board;

  // Data bits 1 and 3 exchanged.
  static std::uint32_t PrgBank(std::uint32_t data) {
    return (data & 0x5) | (data >> 2 & 0x2) | (data << 2 & 0x8);
  }
  // Data bits 1 and 2 exchanged, as bits 4-7 of the bank.
  static std::uint32_t ChrHigh(std::uint32_t data) {
    return ((data & 0x9) | (data >> 1 & 0x2) | (data << 1 & 0x4)) << 4;
  }

 private:
  // Address bits 12-15 and 0-3 ($F00F) pick the register; other addresses ignore writes.
  void SubReset(bool) override {
    MapPokes<Ax5705, &Ax5705::Poke_8000>(0x8000, 0x8FFF, 0xF, 0x0);
    MapPokes<Ax5705, &Ax5705::Poke_8000>(0xA000, 0xAFFF, 0xF, 0x0);
    Map(0x8000, 0x8FFF, NmtSwapHv(), 0xF, 0x8);
    MapChr<0>(0xA000, 0x8);
    MapChr<1>(0xA000, 0xA);
    MapChr<2>(0xC000, 0x0);
    MapChr<3>(0xC000, 0x2);
    MapChr<4>(0xC000, 0x8);
    MapChr<5>(0xC000, 0xA);
    MapChr<6>(0xE000, 0x0);
    MapChr<7>(0xE000, 0x2);
  }

  // A slot's low nibble at match, its high nibble at match + 1, in the 4K from first.
  template <std::uint32_t Slot>
  void MapChr(std::uint32_t first, std::uint32_t match) const {
    MapPokes<Ax5705, &Ax5705::Poke_Chr<Slot, false>>(first, first + 0xFFF, 0xF, match);
    MapPokes<Ax5705, &Ax5705::Poke_Chr<Slot, true>>(first, first + 0xFFF, 0xF, match + 1);
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    prg.Source(0).SwapBank<SIZE_8K>(address & 0x2000, PrgBank(data));
  }

  template <std::uint32_t Slot, bool High>
  void Poke_Chr(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    const std::uint32_t bank = chr.GetBank<SIZE_1K>(Slot * SIZE_1K);
    chr.Source(0).SwapBank<SIZE_1K>(Slot * SIZE_1K, High ? (bank & 0x0F) | ChrHigh(data) : (bank & 0xF0) | (data & 0x0F));
  }
};

}  // namespace Vud::Core::Boards::Btl

ZVR_BOARD_FAMILY(btlAx5705Family, ZVR_BOARD_MAKER(Btl::Ax5705))
