// Bootleg boards on the MMC3 with a small circuit of their own: a 2-bit read-back latch over
// $4020-$7FFF, W-RAM reads scrambled until the first bank select, and the MMC3's registers
// decoded by address bit 2 instead of bit 0.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3Outer.hpp"

namespace Vud::Core::Boards::Btl {

class B6035052 : public Mmc3Outer<B6035052> {
 public:
  explicit B6035052(const Context& context) : Mmc3Outer(context, RevisionOf(context)) {}

  static constexpr std::uint32_t CHUNK_B60 = AsciiId<'B', '6', '0'>::V;
  static constexpr std::uint32_t CHUNK = CHUNK_B60;

  void Regs(Fields& each) {
    each(latch, LATCH_BITS);
  }

 private:
  void SubReset(bool hard) override {
    latch = 0;
    Mmc3::SubReset(hard);
    MapPeeks<B6035052, &B6035052::Peek_4020>(0x4020, 0x7FFF);
    MapPokes<B6035052, &B6035052::Poke_4020>(0x4020, 0x7FFF);
  }

  // The latch drives every data line it has: no open-bus bits.
  std::uint32_t Peek_4020(std::uint32_t) { return latch; }

  void Poke_4020(std::uint32_t, std::uint32_t data) {
    const std::uint32_t value = data & LATCH_BITS;
    latch = value == 1 ? 2 : value;
  }

  static constexpr std::uint32_t LATCH_BITS = 0x3;

  std::uint32_t latch = 0;
};

class PikachuY2k : public Mmc3Outer<PikachuY2k> {
 public:
  explicit PikachuY2k(const Context& context) : Mmc3Outer(context, RevisionOf(context)) {}

  static constexpr std::uint32_t CHUNK_BP2 = AsciiId<'B', 'P', '2'>::V;
  static constexpr std::uint32_t CHUNK = CHUNK_BP2;

  void Regs(Fields& each) {
    each(scrambled, 0x1);
  }

 private:
  void SubReset(bool hard) override {
    scrambled = 1;
    Mmc3::SubReset(hard);
    MapPeeks<PikachuY2k, &PikachuY2k::Peek_6000>(0x6000, 0x7FFF);
    MapPokes<PikachuY2k, &PikachuY2k::Poke_6000>(0x6000, 0x7FFF);
    MapPokes<PikachuY2k, &PikachuY2k::Poke_8000>(0x8000, 0x9FFF, 0x1, 0x0);
  }

  std::uint32_t Peek_6000(std::uint32_t address) {
    return wrk.Peek(address - 0x6000) ^ (scrambled ? regs.ctrl1 : 0);
  }

  // The W-RAM's enable and write protect do not apply; a board type without W-RAM would show
  // PRG-ROM here, which stays unwritten.
  void Poke_6000(std::uint32_t address, std::uint32_t data) {
    if (board.GetWram()) wrk.Poke(address - 0x6000, data);
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    scrambled = 0;
    Mmc3::Poke_8000(address, data);
  }

  // 1 until the first bank select: W-RAM reads come back XORed with the $A001 value.
  std::uint32_t scrambled = 1;
};

class SuperBros11 : public Mmc3 {
 public:
  using Mmc3::Mmc3;

 private:
  // Address bits 13-15 and 2 ($E004) pick the register; the mirroring port is there on
  // four-screen boards too.
  void SubReset(bool hard) override {
    Mmc3::SubReset(hard);
    MapChipPorts(0x4, true);
  }
};

}  // namespace Vud::Core::Boards::Btl

ZVR_BOARD_FAMILY(btlMmc3Family, ZVR_BOARD_MAKER(Btl::B6035052), ZVR_BOARD_MAKER(Btl::PikachuY2k),
                 ZVR_BOARD_MAKER(Btl::SuperBros11))
