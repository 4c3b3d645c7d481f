// Sachen's small boards: write latches for PRG and CHR banks, some with a protection
// read-back, and Street Heroes, an MMC3 with an extra CHR register and a region switch.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrDipSwitches.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardRegs.hpp"
#include "core/boards/ZvrBoardLatch.hpp"
#include "core/boards/vud/ZvrBoardMmc3Outer.hpp"

namespace Vud::Core::Boards::Sachen {

// The PRG banks stay the first and last 16K the power-on put there.
LatchMap RuleSa0036(std::uint32_t, std::uint32_t data) {
  return LatchMap::Prg16kPair(0, ~0U, data >> 7, LatchMap::NMT_KEEP);
}

LatchMap RuleSa0037(std::uint32_t, std::uint32_t data) { return LatchMap::Prg32k(data >> 3, data, LatchMap::NMT_KEEP); }

using Sa0036 = Latch<&RuleSa0036>;
using Sa0037 = Latch<&RuleSa0037, 0x8000, 0xFFFF, true>;

// The CHR latch in $4100-$4200, $4300-$4400, ... $5F00-$6000, each range taking the next $xx00.
class Sa72007 : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool) override {
    // Each range ends on the first address of the next $200 block as well.
    MapPokes<Sa72007, &Sa72007::Poke_4100>(0x4100, 0x5FFF, 0x100, 0x100);
    MapPokes<Sa72007, &Sa72007::Poke_4100>(0x4200, 0x6000, 0x1FF, 0x000);
  }

  void Poke_4100(std::uint32_t, std::uint32_t data) { Poke_Chr_8k(this, 0, data >> 7); }
};

class Sa72008 : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool) override {
    MapPokes<Sa72008, &Sa72008::Poke_4100>(0x4100, 0x6000);
  }

  void Poke_4100(std::uint32_t, std::uint32_t data) {
    prg.SwapBank<SIZE_32K, 0x0000>(data >> 2);
    Poke_Chr_8k(this, 0, data);
  }
};

// A plain 32K board that answers reads in $4100-$5FFF and leaves a RAM pattern at power-on.
class Tca01 : public Board {
 public:
  using Board::Board;

 private:
  // The game checks the RAM it finds at power-on.
  void SubReset(bool hard) override {
    if (hard) {
      for (std::uint32_t address = 0x0000; address < 0x0800; ++address)
        cpu->Poke(address, (address & 0x4) ? 0x7F : 0x00);
      cpu->Poke(0x0008, 0xF7);
      cpu->Poke(0x0009, 0xEF);
      cpu->Poke(0x000A, 0xDF);
      cpu->Poke(0x000B, 0xBF);
    }

    MapPeeks<Tca01, &Tca01::Peek_4100>(0x4100, 0x5FFF, 0x100, 0x100);
  }

  std::uint32_t Peek_4100(std::uint32_t address) { return (~address & 0x3F) | 0x40; }
};

class Tcu01 : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool hard) override {
    if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);
    MapPokes<Tcu01, &Tcu01::Poke_4102>(0x4100, 0xFFFF, 0x103, 0x102);
  }

  void Poke_4102(std::uint32_t, std::uint32_t data) {
    prg.SwapBank<SIZE_32K, 0x0000>((data >> 2 & 0x1) | (data >> 6 & 0x2));
    Poke_Chr_8k(this, 0, data >> 3);
  }
};

class Tcu02 : public RegsBoard<Tcu02> {
 public:
  using RegsBoard::RegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'S', '0', '2'>::V;

  void Regs(Fields& each) {
    each(reg, 0x3F);
  }

 private:
  void SubReset(bool hard) override {
    if (hard) ClearRegs();
    MapPeeks<Tcu02, &Tcu02::Peek_4100>(0x4100, 0x5FFF, 0x103, 0x100);
    MapPokes<Tcu02, &Tcu02::Poke_4102>(0x4100, 0x5FFF, 0x103, 0x102);
  }

  std::uint32_t Peek_4100(std::uint32_t) { return reg | 0x40; }

  void Poke_4102(std::uint32_t, std::uint32_t data) {
    reg = ((data + 3) & 0x0F) | (data & 0x30);
    Poke_Chr_8k(this, 0, reg);
  }

  std::uint32_t reg = 0;
};

class StreetHeroes : public Mmc3Outer<StreetHeroes> {
 public:
  using Mmc3Outer::Mmc3Outer;

  class CartSwitches : public DipSwitches {
   public:
    std::uint32_t NumDips() const override { return 1; }
    std::uint32_t NumValues(std::uint32_t) const override { return 2; }
    const char* GetDipName(std::uint32_t) const override { return "Region"; }
    const char* GetValueName(std::uint32_t, std::uint32_t value) const override { return value ? "Asia" : "US"; }
    std::uint32_t GetValue(std::uint32_t) const override { return region; }
    void SetValue(std::uint32_t, std::uint32_t data) override { region = data ? 1 : 0; }

    // 0 "US", 1 "Asia".
    std::uint32_t region = 0;
  };

  Device QueryDevice(DeviceType type) override {
    return type == DEVICE_DIP_SWITCHES ? static_cast<DipSwitches*>(&cartSwitches) : nullptr;
  }

  static constexpr std::uint32_t CHUNK = AsciiId<'S', 'S', 'H'>::V;

  void Regs(Fields& each) {
    each(cartSwitches.region, 0x1);
    each(reg, 0xFF);
  }

 private:
  void SubReset(bool hard) override {
    if (hard) reg = 0;
    Mmc3::SubReset(hard);
    MapPeeks<StreetHeroes, &StreetHeroes::Peek_4100>(0x4100, 0x4100);
    MapPokes<StreetHeroes, &StreetHeroes::Poke_4100>(0x4100, 0x4100);
  }

  void UpdateChr(unsigned address, unsigned bank) const override {
    if (reg & 0x40) return;
    static const std::uint8_t shifts[4] = {5, 6, 8, 7};
    Mmc3::UpdateChr(address, ((reg << shifts[address >> 11 & 0x3]) & 0x100) | bank);
  }

  // The region switch as the game reads it: 0x00 US, 0xFF Asia.
  std::uint32_t Peek_4100(std::uint32_t) { return cartSwitches.region ? 0xFF : 0x00; }

  // Bit 6 puts the 8K CHR-RAM over the patterns; the others add bit 8 to the MMC3's banks.
  void Poke_4100(std::uint32_t, std::uint32_t data) {
    if (data == reg) return;
    reg = data;
    if (reg & 0x40) {
      ppu->Update();
      chr.Source(1).SwapBank<SIZE_8K, 0x0000>(0);
    } else {
      Mmc3::UpdateChr();
    }
  }

  std::uint32_t reg = 0;
  CartSwitches cartSwitches;
};

}  // namespace Vud::Core::Boards::Sachen

ZVR_BOARD_FAMILY(sachenFamily, ZVR_BOARD_MAKER(Sachen::Sa0036), ZVR_BOARD_MAKER(Sachen::Sa0037),
                 ZVR_BOARD_MAKER(Sachen::Sa72007), ZVR_BOARD_MAKER(Sachen::Sa72008), ZVR_BOARD_MAKER(Sachen::Tca01),
                 ZVR_BOARD_MAKER(Sachen::Tcu01), ZVR_BOARD_MAKER(Sachen::Tcu02), ZVR_BOARD_MAKER(Sachen::StreetHeroes))
