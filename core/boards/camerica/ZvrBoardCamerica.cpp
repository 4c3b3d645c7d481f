// Boards with 16K PRG banking and fixed CHR-RAM. The two-part registers keep no copy: the
// inner or outer part written before is read back from the bank shown at $8000.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Camerica {

// One 16K register at $C000-$FFFF; the last 16K stays at $C000.
class Bf9093 : public Board {
 public:
  using Board::Board;

 protected:
  void SubReset(bool) override { Map(0xC000, 0xFFFF, PrgSwap16k0()); }
};

// Adds one-screen mirroring at $8000-$9FFF.
class Bf9097 : public Bf9093 {
 public:
  using Bf9093::Bf9093;

 private:
  void SubReset(bool hard) override {
    Bf9093::SubReset(hard);
    MapPokes<Bf9097, &Bf9097::Poke_8000>(0x8000, 0x9FFF);
  }

  void Poke_8000(std::uint32_t, std::uint32_t data) { ppu->SetMirroring(data & 0x10 ? Ppu::NMT_1 : Ppu::NMT_0); }
};

// A 16K bank inside a 64K block.
class Bf9096 : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool) override {
    MapPokes<Bf9096, &Bf9096::Poke_8000>(0x8000, 0xBFFF);
    MapPokes<Bf9096, &Bf9096::Poke_A000>(0xC000, 0xFFFF);
  }

  void SwapBasePrg(std::uint32_t base) {
    prg.SwapBanks<SIZE_16K, 0x0000>(base | (prg.GetBank<SIZE_16K, 0x0000>() & 0x3), base | 0x3);
  }

  // Data bits 3-4 are block bits 2-3.
  void Poke_8000(std::uint32_t, std::uint32_t data) { SwapBasePrg((data >> 1) & 0x0C); }

  void Poke_A000(std::uint32_t, std::uint32_t data) {
    prg.SwapBank<SIZE_16K, 0x0000>((prg.GetBank<SIZE_16K, 0x0000>() & 0x0C) | (data & 0x3));
  }
};

// A 16K bank inside a 256K block.
class GoldenFive : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool hard) override {
    if (hard) prg.SwapBank<SIZE_16K, 0x4000>(0x0F);
    MapPokes<GoldenFive, &GoldenFive::Poke_8000>(0x8000, 0x9FFF);
    MapPokes<GoldenFive, &GoldenFive::Poke_C000>(0xC000, 0xFFFF);
  }

  // Only a write with bit 3 set reaches the outer register.
  void Poke_8000(std::uint32_t, std::uint32_t data) {
    if (!(data & 0x08)) return;

    const std::uint32_t outer = (data & 0x7) << 4;
    prg.SwapBanks<SIZE_16K, 0x0000>(outer | (prg.GetBank<SIZE_16K, 0x0000>() & 0x0F), outer | 0x0F);
  }

  void Poke_C000(std::uint32_t, std::uint32_t data) {
    prg.SwapBank<SIZE_16K, 0x0000>((prg.GetBank<SIZE_16K, 0x0000>() & 0x70) | (data & 0x0F));
  }
};

}  // namespace Vud::Core::Boards::Camerica

ZVR_BOARD_FAMILY(camericaFamily, ZVR_BOARD_MAKER(Camerica::Bf9093), ZVR_BOARD_MAKER(Camerica::Bf9097),
                 ZVR_BOARD_MAKER(Camerica::Bf9096), ZVR_BOARD_MAKER(Camerica::GoldenFive))
