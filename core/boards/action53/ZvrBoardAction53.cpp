// The Action 53 multicart: a register number chosen at $5000-$5FFF, the register written at
// $8000-$FFFF. The registers give an 8K CHR-RAM bank, an inner and an outer PRG bank, a PRG
// mode that plays 32K games and UNROM-like games of four outer sizes, and the mirroring.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardRegs.hpp"

namespace Vud::Core::Boards {

class Action53 : public RegsBoard<Action53> {
 public:
  using RegsBoard::RegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'A', '5', '3'>::V;

  // The banks and the mirroring come back through the base's chunks.
  void Regs(Fields& each) {
    each(chrReg, CHR_BITS);
    each(inner, INNER_BITS);
    each(mode, MODE_BITS);
    each(outer, OUTER_BITS);
    each(mirroring, MIRRORING_BITS);
    each(select, SELECT_BITS);
  }

 private:
  // Until the menu writes a register the banks stay those of the reset: first and last 16K.
  void SubReset(bool hard) override {
    if (hard) {
      inner = INNER_BITS;
      outer = OUTER_BITS;
    }
    MapPokes<Action53, &Action53::Poke_5000>(0x5000, 0x5FFF);
    MapPokes<Action53, &Action53::Poke_8000>(0x8000, 0xFFFF);
  }

  void Poke_5000(std::uint32_t, std::uint32_t data) { select = (data >> 6 & 0x2) | (data & 0x1); }
  void Poke_8000(std::uint32_t address, std::uint32_t data);

  void UpdatePrg();
  void UpdateMirroring();
  // Registers 0 and 1 flip between the two one-screen pages while one of them is chosen.
  void SetOneScreenPage(std::uint32_t data);

  static constexpr std::uint32_t CHR_BITS = 0xFF;
  static constexpr std::uint32_t INNER_BITS = 0x0F;
  static constexpr std::uint32_t MODE_BITS = 0x3C;
  static constexpr std::uint32_t OUTER_BITS = 0x3F;
  static constexpr std::uint32_t MIRRORING_BITS = 0x03;
  static constexpr std::uint32_t SELECT_BITS = 0x03;

  std::uint32_t chrReg = 0;
  std::uint32_t inner = 0;
  std::uint32_t mode = 0;
  std::uint32_t outer = 0;
  std::uint32_t mirroring = 0;  // 0, 1 one-screen pages, 2 vertical, 3 horizontal
  std::uint32_t select = 0;
};

void Action53::Poke_8000(std::uint32_t, std::uint32_t data) {
  ppu->Update();

  switch (select) {
    case 0:
      SetOneScreenPage(data);
      chrReg = data & CHR_BITS;
      chr.SwapBank<SIZE_8K, 0x0000>(data & 0x3);
      break;
    case 1:
      SetOneScreenPage(data);
      inner = data & INNER_BITS;
      UpdatePrg();
      break;
    case 2:
      mode = data & MODE_BITS;
      mirroring = data & MIRRORING_BITS;
      UpdatePrg();
      UpdateMirroring();
      break;
    default:
      outer = data & OUTER_BITS;
      UpdatePrg();
      break;
  }
}

void Action53::SetOneScreenPage(std::uint32_t data) {
  if (mirroring & 0x2) return;
  mirroring = data >> 4 & 0x1;
  UpdateMirroring();
}

void Action53::UpdateMirroring() {
  static const Ppu::NmtMirroring mirrorings[4] = {Ppu::NMT_0, Ppu::NMT_1, Ppu::NMT_V, Ppu::NMT_H};
  ppu->SetMirroring(mirrorings[mirroring & MIRRORING_BITS]);
}

// In 16K banks: the outer bank's bits above the outer size, the inner bank's below it; in the
// UNROM-like modes the fixed half comes from the outer bank alone.
void Action53::UpdatePrg() {
  const std::uint32_t o = outer << 1;
  const std::uint32_t m = (2U << (mode >> 4 & 0x3)) - 1;

  switch (mode >> 2 & 0x3) {
    case 0:
    case 1: {
      const std::uint32_t bank = (o & ~m) | (inner << 1 & m);
      prg.SwapBanks<SIZE_16K, 0x0000>(bank, bank | 0x1);
      break;
    }
    case 2:
      prg.SwapBanks<SIZE_16K, 0x0000>(o, (o & ~m) | (inner & m));
      break;
    default:
      prg.SwapBanks<SIZE_16K, 0x0000>((o & ~m) | (inner & m), o | 0x1);
      break;
  }
}

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(action53Family, ZVR_BOARD_MAKER(Action53))
