// Boards named after the logic chips that do their banking.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Discrete {

// An 8K CHR latch at $6000-$7FFF whose two data lines are wired crossed.
class Ic74x139x74 : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool) override { MapPokes<Ic74x139x74, &Ic74x139x74::Poke_6000>(0x6000, 0x7FFF); }

  void Poke_6000(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    chr.SwapBank<SIZE_8K, 0x0000>((data >> 1 & 0x1) | (data << 1 & 0x2));
  }
};

// One latch for a 16K PRG bank at $8000 (high nibble) and an 8K CHR bank (low nibble);
// the (b) board also drives one-screen mirroring from bit 7.
class Ic74x161x161x32 : public Board {
 public:
  using Board::Board;

  static constexpr Type::Id ONE_SCREEN = 0x98450030;

 private:
  void SubReset(bool) override {
    if (board.id == ONE_SCREEN)
      MapPokes<Ic74x161x161x32, &Ic74x161x161x32::Poke_8000_1>(0x8000, 0xFFFF);
    else
      MapPokes<Ic74x161x161x32, &Ic74x161x161x32::Poke_8000_0>(0x8000, 0xFFFF);
  }

  void Poke_8000_0(std::uint32_t address, std::uint32_t data) {
    data = GetBusData(address, data);
    ppu->Update();
    chr.SwapBank<SIZE_8K, 0x0000>(data);
    prg.SwapBank<SIZE_16K, 0x0000>(data >> 4);
  }

  void Poke_8000_1(std::uint32_t address, std::uint32_t data) {
    data = GetBusData(address, data);
    ppu->SetMirroring((data & 0x80) ? Ppu::NMT_1 : Ppu::NMT_0);
    chr.SwapBank<SIZE_8K, 0x0000>(data);
    prg.SwapBank<SIZE_16K, 0x0000>(data >> 4);
  }
};

// A latch at $6000-$7FFF: a 32K PRG bank from the low bits, an 8K CHR bank from bits 2 up.
class Ic74x161x138 : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool hard) override {
    if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);

    MapPokes<Ic74x161x138, &Ic74x161x138::Poke_6000>(0x6000, 0x7FFF);
  }

  void Poke_6000(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    chr.SwapBank<SIZE_8K, 0x0000>(data >> 2);
    prg.SwapBank<SIZE_32K, 0x0000>(data);
  }
};

// A 32K PRG bank from the low nibble and an 8K CHR bank from the high nibble.
class Ic74x377 : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool hard) override {
    if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);

    MapPokes<Ic74x377, &Ic74x377::Poke_8000>(0x8000, 0xFFFF);
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    data = GetBusData(address, data);
    ppu->Update();
    prg.SwapBank<SIZE_32K, 0x0000>(data);
    chr.SwapBank<SIZE_8K, 0x0000>(data >> 4);
  }
};

}  // namespace Vud::Core::Boards::Discrete

ZVR_BOARD_FAMILY(discreteFamily, ZVR_BOARD_MAKER(Discrete::Ic74x139x74), ZVR_BOARD_MAKER(Discrete::Ic74x161x138),
                 ZVR_BOARD_MAKER(Discrete::Ic74x161x161x32), ZVR_BOARD_MAKER(Discrete::Ic74x377))
