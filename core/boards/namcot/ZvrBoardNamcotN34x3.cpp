// The Namcot 108/118 boards: bank select at even and bank data at odd addresses of
// $8000-$9FFF, two switchable 8K PRG banks, two 2K and four 1K CHR banks. The derived boards
// wire the CHR banks differently or add name-table control.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardRegs.hpp"

namespace Vud::Core::Boards::Namcot {

class N34x3 : public RegsBoard<N34x3> {
 public:
  using RegsBoard::RegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'N', '3', '4'>::V;

  void Regs(Fields& each) {
    each(select, 0xFF);
  }

 protected:
  void SubReset(bool hard) override {
    if (hard) ClearRegs();
    MapPokes<N34x3, &N34x3::Poke_8000>(0x8000, 0x9FFF, 0x1, 0x0);
    MapPokes<N34x3, &N34x3::Poke_8001>(0x8000, 0x9FFF, 0x1, 0x1);
  }

  // Targets 0-5 of the bank select; bank is the written data's low six bits.
  virtual void UpdateChr(std::uint32_t index, std::uint32_t bank) const {
    if (index < 2)
      chr.Source(0).SwapBank<SIZE_2K>(index * SIZE_2K, bank >> 1);
    else
      chr.Source(0).SwapBank<SIZE_1K>(0x1000 + (index - 2) * SIZE_1K, bank | 0x40);
  }

  std::uint32_t select = 0;

 private:
  void Poke_8000(std::uint32_t, std::uint32_t data) { select = data; }

  void Poke_8001(std::uint32_t, std::uint32_t data) {
    const std::uint32_t target = select & 0x7;
    if (target < 6) {
      ppu->Update();
      UpdateChr(target, data & 0x3F);
    } else if (target == 6) {
      prg.SwapBank<SIZE_8K, 0x0000>(data);
    } else {
      prg.SwapBank<SIZE_8K, 0x2000>(data);
    }
  }
};

// Bit 5 of the CHR data also picks the console name-table page of slots 0 to 2.
class N3425 : public N34x3 {
 public:
  using N34x3::N34x3;

 private:
  void UpdateChr(std::uint32_t index, std::uint32_t bank) const override {
    nmt.Source(0).SwapBank<SIZE_1K>((index >> 1 & 0x3) * SIZE_1K, bank >> 5);
    N34x3::UpdateChr(index, bank);
  }
};

// Targets 2 to 5 switch four 2K CHR banks; targets 0 and 1 are not wired.
class N3446 : public N34x3 {
 public:
  using N34x3::N34x3;

 private:
  void UpdateChr(std::uint32_t index, std::uint32_t bank) const override {
    if (index >= 2) chr.Source(0).SwapBank<SIZE_2K>((index - 2) * SIZE_2K, bank);
  }
};

// Bank select at every even address of $8000-$FFFF, with one-screen mirroring from bit 6.
class N34xx : public N34x3 {
 public:
  using N34x3::N34x3;

 private:
  void SubReset(bool hard) override {
    N34x3::SubReset(hard);
    MapPokes<N34xx, &N34xx::Poke_8000>(0x8000, 0xFFFF, 0x1, 0x0);
  }

  void Poke_8000(std::uint32_t, std::uint32_t data) {
    ppu->SetMirroring((data & 0x40) ? Ppu::NMT_1 : Ppu::NMT_0);
    select = data;
  }
};

}  // namespace Vud::Core::Boards::Namcot

ZVR_BOARD_FAMILY(namcot108Family, ZVR_BOARD_MAKER(Namcot::N34x3), ZVR_BOARD_MAKER(Namcot::N3425),
                 ZVR_BOARD_MAKER(Namcot::N3446), ZVR_BOARD_MAKER(Namcot::N34xx))
