// Register multicarts with two to four registers of their own; Ballgames11in1 and
// SuperVision16in1 also show a PRG-ROM bank in the $6000-$7FFF window.

#include <cstdint>

#include "core/ZvrCrc32.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardRegs.hpp"

namespace Vud::Core::Boards::Bmc {

namespace {

// Turns register writes into bank and mirroring choices. Each write handler stores its bits and
// then has the PRG banks worked out afresh from what is stored, so the two window boards can run
// the same update after loading a state. Their window needs two steps: the reads are routed at
// reset, and each update then picks the bank shown. This checksum is used once, at construction,
// to tell which of two ROM orders a SuperVision16in1 image has.
constexpr std::uint32_t MENU_CRC = 0x63794E25;

// The size test comes first so that the checksum never runs past the end of a ROM below 32K; such
// a ROM counts as not having the menu first.
bool MenuFirst(const Ram& prg) {
  return prg.Size() >= 0x8000 && Crc32::Compute(prg.Mem(), 0x8000) == MENU_CRC;
}

}  // namespace

// The part both window boards share: reads of $6000-$7FFF come from the PRG-ROM bank the
// window shows, whatever W-RAM the board may have.
class PrgWindowBoard : public Board {
 protected:
  using Board::Board;

  // Routes reads alone; each board maps its own register writes over the same addresses.
  void MapWindow() const { Map(0x6000, 0x7FFF, OpenWindowPeek()); }
  // Takes an 8K bank number, so callers holding a 32K bank shift it left by 2 first.
  void ShowPrg(std::uint32_t bank8k) { wrk.Source(1).SwapBank<SIZE_8K, 0x0000>(bank8k); }
};

class Ballgames11in1 : public RegsBoard<Ballgames11in1, PrgWindowBoard> {
 public:
  using RegsBoard::RegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'B', 'B', 'G'>::V;

  // One byte, the mode in bits 0-1 and the bank in bits 4-7: the walk packs it and,
  // on a load, unpacks it.
  void Regs(Fields& each) {
    // Bank 0xA with mode 1 packs to 0xA1. On a load the walk replaces this value, and the lines
    // after it split it again.
    std::uint32_t packed = mode | bank << 4;
    each(packed, 0xFF);
    if (each.Saving()) return;
    bank = packed >> 4 & BANK_BITS;
    mode = packed & MODE_BITS;
  }

 private:
  // $C000-$DFFF has its own handler because writes there also change a mode bit. A soft reset
  // keeps the bank and mode.
  void SubReset(bool hard) override {
    MapWindow();
    MapPokes<Ballgames11in1, &Ballgames11in1::Poke_6000>(0x6000, 0x7FFF);
    MapPokes<Ballgames11in1, &Ballgames11in1::Poke_8000>(0x8000, 0xBFFF);
    MapPokes<Ballgames11in1, &Ballgames11in1::Poke_C000>(0xC000, 0xDFFF);
    MapPokes<Ballgames11in1, &Ballgames11in1::Poke_8000>(0xE000, 0xFFFF);

    if (hard) {
      bank = 0;
      mode = MODE_32K;
      UpdateBanks();
    }
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    RegsBoard::SubLoad(loader, id);
    if (id == CHUNK) UpdateBanks();
  }

  void Poke_6000(std::uint32_t, std::uint32_t data) {
    // Data bit 1 becomes mode bit 0 and bit 4 becomes mode bit 1, so 0x12 gives mode 3.
    mode = (data >> 1 & 0x1) | (data >> 3 & 0x2);
    UpdateBanks();
  }

  void Poke_8000(std::uint32_t, std::uint32_t data) {
    bank = data & BANK_BITS;
    UpdateBanks();
  }

  void Poke_C000(std::uint32_t, std::uint32_t data) {
    bank = data & BANK_BITS;
    // Mode bit 0 is kept, so a write here cannot switch between 32K and 16K banking.
    mode = (mode & 0x1) | (data >> 3 & 0x2);
    UpdateBanks();
  }

  void UpdateBanks() {
    if (mode & MODE_32K) {
      prg.SwapBank<SIZE_32K, 0x0000>(bank);
      // The OR forces the low bits to the last 8K of the 32K bank: bank 2 gives window bank 0x2B.
      ShowPrg(bank << 2 | 0x23);
    } else {
      // In 16K mode, mode bit 1 picks the half of the 32K bank shown at $8000, and $C000 has its
      // low three bits forced on. Bank 4 in mode 2 gives 9 and 15, with window bank 0x3F.
      prg.SwapBanks<SIZE_16K, 0x0000>(mode >> 1 | bank << 1, bank << 1 | 0x7);
      ShowPrg(bank << 2 | 0x2F);
    }
    MirrorHorizontalIf(mode == MODE_HORIZONTAL);
  }

  static constexpr std::uint32_t BANK_BITS = 0x0F;
  static constexpr std::uint32_t MODE_BITS = 0x3;
  // MODE_32K is tested as a bit, but MODE_HORIZONTAL is the value with both bits set: 16K modes
  // get the other mirroring.
  enum : std::uint32_t { MODE_32K = 0x1, MODE_HORIZONTAL = 0x3 };

  std::uint32_t bank = 0;
  std::uint32_t mode = 0;
};

// regs[] are the last $6000-$7FFF and $8000-$FFFF writes.
class SuperVision16in1 : public ByteRegsBoard<SuperVision16in1, 2, PrgWindowBoard> {
 public:
  explicit SuperVision16in1(const Context& context) : ByteRegsBoard(context), menuFirst(MenuFirst(context.prg)) {}

  static constexpr std::uint32_t CHUNK = AsciiId<'B', 'S', 'V'>::V;

 private:
  void SubReset(bool hard) override {
    MapWindow();
    MapPokes<SuperVision16in1, &SuperVision16in1::Poke_6000>(0x6000, 0x7FFF);
    MapPokes<SuperVision16in1, &SuperVision16in1::Poke_8000>(0x8000, 0xFFFF);

    if (hard) {
      ClearRegs();
      UpdatePrg();
    }
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    ByteRegsBoard::SubLoad(loader, id);
    if (id == CHUNK) UpdatePrg();
  }

  void Poke_6000(std::uint32_t, std::uint32_t data) {
    regs[0] = data;
    UpdatePrg();
    MirrorHorizontalIf(data & 0x20);
  }

  void Poke_8000(std::uint32_t, std::uint32_t data) {
    regs[1] = data;
    UpdatePrg();
  }

  // A game is 128K: eight 16K banks or sixteen 8K banks. With the menu first, game 3 and inner
  // bank 5 give 16K banks 31 and 33 and window bank 67, the last 8K of that game. The menu's size
  // is added, not ORed, because it can carry into the game bits.
  void UpdatePrg() {
    const std::uint32_t game = regs[0] & 0x0F;
    const std::uint32_t skip = menuFirst ? 2 : 0;  // the menu's 32K before the games, in 16K banks

    ShowPrg((game << 4) + 0x0F + (menuFirst ? 4 : 0));

    // Bit 4 leaves the menu for a game. While it is clear the inner bank is ignored, though the
    // window still follows the game number.
    if (regs[0] & 0x10)
      prg.SwapBanks<SIZE_16K, 0x0000>((game << 3 | (regs[1] & 0x7)) + skip, (game << 3 | 0x7) + skip);
    else if (menuFirst)
      prg.SwapBanks<SIZE_16K, 0x0000>(0, 1);
    else
      prg.SwapBanks<SIZE_16K, 0x0000>(0x80, 0x81);
  }

  // The menu ROM comes first and the games after it; else it sits at 2 MB, after the games.
  const bool menuFirst;
};

// regs[] are the last even and odd writes.
class B76in1 : public ByteRegsBoard<B76in1, 2> {
 public:
  using ByteRegsBoard::ByteRegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'B', '7', '6'>::V;

 private:
  void SubReset(bool hard) override {
    MapPokes<B76in1, &B76in1::Poke_8000>(0x8000, 0xFFFF);

    if (hard) {
      ClearRegs();
      // Just the lowest address bit counts in the handler, so this writes register 0.
      Poke_8000(0x0000, 0);
    }
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    regs[address & 0x1] = data;

    const std::uint32_t r0 = regs[0], r1 = regs[1];
    // Bits 1-4 and 7 of r0 and bit 0 of r1 form a 32K bank: 0x85 and 1 give 50. With r0 at 0xA5
    // the bank is the same, but bit 5 asks for 16K and bit 0 picks the odd half, so bank 101
    // appears twice.
    const std::uint32_t bank = (r0 >> 1 & 0x0F) | (r0 >> 3 & 0x10) | (r1 & 0x1) << 5;
    if (r0 & 0x20)
      prg.SwapBanks<SIZE_16K, 0x0000>(bank << 1 | (r0 & 0x1), bank << 1 | (r0 & 0x1));
    else
      prg.SwapBank<SIZE_32K, 0x0000>(bank);
    ppu->SetMirroring((r0 & 0x40) ? Ppu::NMT_V : Ppu::NMT_H);
  }
};

class Y2k64in1 : public ByteRegsBoard<Y2k64in1, 4> {
 public:
  using ByteRegsBoard::ByteRegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'B', 'Y', '2'>::V;

 private:
  // Runs in full on soft resets too. The starting values put 16K bank 7 in both halves.
  void SubReset(bool) override {
    MapPokes<Y2k64in1, &Y2k64in1::Poke_5000>(0x5000, 0x5003);
    MapPokes<Y2k64in1, &Y2k64in1::Poke_8000>(0x8000, 0xFFFF);

    regs[0] = 0x80;
    regs[1] = 0x43;
    regs[2] = regs[3] = 0;
    Update();
  }

  void Poke_5000(std::uint32_t address, std::uint32_t data) {
    regs[address & 0x3] = data;
    Update();
  }

  void Poke_8000(std::uint32_t, std::uint32_t data) {
    regs[3] = data;
    Update();
  }

  void Update() {
    const std::uint32_t r0 = regs[0], r1 = regs[1];

    // 32K mode needs bit 7 set in both registers.
    if (r0 & r1 & 0x80) {
      prg.SwapBank<SIZE_32K, 0x0000>(r1 & 0x1F);
    } else {
      const std::uint32_t bank = (r1 & 0x1F) << 1 | (r1 >> 6 & 0x1);
      prg.SwapBank<SIZE_16K, 0x4000>(bank);
      // With bit 7 of r0 clear, $8000-$BFFF keeps the bank it already had.
      if (r0 & 0x80) prg.SwapBank<SIZE_16K, 0x0000>(bank);
    }

    MirrorHorizontalIf(r0 & 0x20);
    ppu->Update();
    // The low two bank bits come from r0 bits 1-2: regs[2] at 3 and r0 at 0x04 give CHR bank 14.
    chr.SwapBank<SIZE_8K, 0x0000>(regs[2] << 2 | (r0 >> 1 & 0x3));
  }
};

}  // namespace Vud::Core::Boards::Bmc

ZVR_BOARD_FAMILY(bmcPrgWindowFamily, ZVR_BOARD_MAKER(Bmc::Ballgames11in1), ZVR_BOARD_MAKER(Bmc::SuperVision16in1),
                 ZVR_BOARD_MAKER(Bmc::B76in1), ZVR_BOARD_MAKER(Bmc::Y2k64in1))
