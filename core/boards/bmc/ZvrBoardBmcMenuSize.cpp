// Multicarts whose switch tells the menu how many games to list, read back by the menu
// through a CPU read: the address latches Game800in1, B8157 and Vt5201, the two-register
// GamestarA and the data latch Super22Games.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardMenuSwitch.hpp"
#include "core/boards/ZvrBoardRegs.hpp"

namespace Vud::Core::Boards::Bmc {

namespace {

// Turns CPU writes into PRG, CHR and mirroring choices, on some boards from the address alone, and
// lets a per-cart setting steer what the menu sees. Constructors pass one of these name tables to
// MenuSizeBoard, directly or after a lookup with the PRG ROM, and the handlers then use the
// setting through cartSwitches or SwitchValue. SubReset maps the handlers and, on a hard reset at
// least, issues a write of its own to set the starting banks. Later writes swap banks, and on
// three boards also set a mode that the read handler tests. Regs moves the setting and the board's
// own latches to and from a saved state.
const char* const sizes800[] = {"76-in-1",  "150-in-1",  "168-in-1",  "190-in-1",     "400-in-1",     "500-in-1",
                                "800-in-1", "1200-in-1", "2000-in-1", "5000-in-1",    "300-in-1",     "1500-in-1",
                                "3000-in-1", "1010000-in-1", "5010000-in-1", "10000000-in-1"};
const char* const sizes70[] = {"4-in-1",  "5-in-1",  "6-in-1",  "77-in-1", "22-in-1", "38-in-1", "44-in-1", "46-in-1",
                               "52-in-1", "55-in-1", "63-in-1", "66-in-1", "68-in-1", "70-in-1", "32-in-1", "80-in-1"};
const char* const numbered[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"};
const char* const numbered4[] = {"1", "2", "3", "4"};
const char* const numbered2[] = {"1", "2"};

// Counting from 0, entry 6 of sizes800 is "800-in-1" and entry 13 of sizes70 is "70-in-1", so
// reordering either table means adjusting these numbers too.
const MenuSizes game800in1Sizes[] = {MenuSizes::Of(0x0BB4FD7A, sizes800, 6), MenuSizes::Of(0x668D69C2, sizes70, 13),
                                     MenuSizes::Of(0, numbered)};

// The order matters: position 0 is the setting that Mask() tests for, so swapping the names would
// put the wrong label on the wiring.
const char* const sizes8157[] = {"4-in-1", "20-in-1"};
const MenuSizes b8157Sizes[] = {MenuSizes::Of(0, sizes8157)};

const char* const sizes47[] = {"47-in-1", "57-in-1", "67-in-1", "77-in-1"};
const char* const sizes6[] = {"6-in-1", "2-in-1 (1)", "2-in-1 (2)", "2-in-1 (3)"};
const char* const sizes54[] = {"54-in-1", "74-in-1", "84-in-1", "94-in-1"};
const char* const sizes103[] = {"103-in-1", "105-in-1", "106-in-1", "109-in-1"};
const MenuSizes gamestarASizes[] = {MenuSizes::Of(0x8DA67F2D, sizes47), MenuSizes::Of(0x2A80F48F, sizes6),
                                    MenuSizes::Of(0xF274BF1F, sizes6), MenuSizes::Of(0x38EB6D5A, sizes54),
                                    MenuSizes::Of(0xB1F9BD94, sizes103)};

const char* const sizes22[] = {"22-in-1", "20-in-1"};
const MenuSizes super22Sizes[] = {MenuSizes::Of(0xB27414ED, sizes22), MenuSizes::Of(0, numbered2)};

const char* const vtSizes54[] = {"54-in-1", "64-in-1", "74-in-1", "84-in-1"};
const char* const vtSizes65[] = {"65-in-1", "75-in-1", "85-in-1", "95-in-1"};
const char* const vtSizes55[] = {"55-in-1", "65-in-1", "75-in-1", "85-in-1"};
const char* const vtSizes6[] = {"6-in-1", "15-in-1", "35-in-1", "43-in-1"};
const char* const vtSizes28[] = {"28-in-1", "46-in-1", "63-in-1", "118-in-1"};
const char* const vtSizes12[] = {"12-in-1", "66-in-1", "77-in-1", "88-in-1"};
const MenuSizes vt5201Sizes[] = {MenuSizes::Of(0x2B81E99F, vtSizes54), MenuSizes::Of(0x487F8A54, vtSizes65),
                                 MenuSizes::Of(0x4978BA70, vtSizes55), MenuSizes::Of(0x766130C4, vtSizes6),
                                 MenuSizes::Of(0x7A423007, vtSizes28), MenuSizes::Of(0xBA6A6F73, vtSizes12),
                                 MenuSizes::Of(0, numbered4)};

constexpr std::uint32_t SUPER22_SWITCHED_SIZE = 0x100000;
// 32 banks of 16K are 512K, half of the 1 MB in SUPER22_SWITCHED_SIZE.
constexpr std::uint32_t SUPER22_HALF = 32;  // the 16K bank where the second half of the ROM starts

}  // namespace

// Writes from $C000 up choose the inner bank and layout; writes below it choose mirroring plus
// either the CHR bank or, without CHR-ROM, the outer PRG block. The data byte is ignored
// throughout.
class Game800in1 : public RegsBoard<Game800in1, MenuSizeBoard> {
 public:
  explicit Game800in1(const Context& context) : RegsBoard(context, MenuSwitch::Find(game800in1Sizes, context.prg)) {}

  static constexpr std::uint32_t CHUNK = AsciiId<'B', '8', '1'>::V;

  // One byte, the switch in bits 0-3 and the read mode in bit 4: the walk packs it and,
  // on a load, unpacks it.
  void Regs(Fields& each) {
    // Setting 5 with the read mode on packs to 0x15.
    std::uint32_t packed = cartSwitches->value | dipRead << 4;
    each(packed, 0x1F);
    // When saving, the members already hold the truth; only a load goes on to write them back.
    if (each.Saving()) return;
    dipRead = packed >> 4;
    cartSwitches->value = packed & 0x0F;
  }

 private:
  // Soft and hard resets act alike. The $8000 write selects horizontal mirroring off and CHR bank
  // 0, or outer block 0 without CHR-ROM; the $C000 write then puts inner bank 0 in the lower half
  // and 7 in the upper.
  void SubReset(bool) override {
    dipRead = 0;

    MapPeeks<Game800in1, &Game800in1::Peek_8000>(0x8000, 0xFFFF);
    MapPokes<Game800in1, &Game800in1::Poke_8000>(0x8000, 0xFFFF);

    Poke_8000(0x8000, 0);
    Poke_8000(0xC000, 0);
  }

  std::uint32_t Peek_8000(std::uint32_t address) {
    // The setting replaces the low four address bits, so it picks a ROM byte instead of being
    // returned itself: with setting 6, a read of $8003 fetches offset 0x0006.
    return prg.Peek(dipRead ? (address & 0x7FF0) | cartSwitches->value : address & 0x7FFF);
  }

  void Poke_8000(std::uint32_t address, std::uint32_t) {
    // Read before any swap, because each kind of write changes only part of the bank number and
    // must carry over the rest.
    const std::uint32_t low = prg.GetBank<SIZE_16K, 0x0000>();

    if (address >= 0xC000) {
      const std::uint32_t outer = low & 0x38;
      dipRead = 0;
      // Bits 4-5 choose the layout: 0x00 and 0x10 keep inner bank 7 in the upper half, 0x20 maps
      // an even/odd pair, 0x30 repeats one bank. $C023 therefore maps inner banks 2 and 3.
      switch (address & 0x30) {
        case 0x10:
          dipRead = 1;
          [[fallthrough]];
        case 0x00:
          prg.SwapBanks<SIZE_16K, 0x0000>(outer | (address & 0x7), outer | 0x7);
          break;
        case 0x20:
          prg.SwapBanks<SIZE_16K, 0x0000>(outer | (address & 0x6), outer | (address & 0x6) | 0x1);
          break;
        default:
          prg.SwapBanks<SIZE_16K, 0x0000>(outer | (address & 0x7), outer | (address & 0x7));
          break;
      }
    } else {
      MirrorHorizontalIf(address & 0x20);
      // With CHR-ROM the three address bits are an 8K CHR bank. Otherwise they number a 128K PRG
      // block, and both halves keep their inner bank: banks 5 and 7 become 0x15 and 0x17 after a
      // write to $8002.
      if (chr.GetSource(0).GetType() == Ram::ROM) {
        chr.SwapBank<SIZE_8K, 0x0000>(address & 0x7);
      } else {
        const std::uint32_t high = prg.GetBank<SIZE_16K, 0x4000>();
        prg.SwapBanks<SIZE_16K, 0x0000>((low & 0x7) | (address & 0x7) << 3, (high & 0x7) | (address & 0x7) << 3);
      }
    }
  }

  std::uint32_t dipRead = 0;  // 1: reads show the switch in the low four address bits
};

class B8157 : public RegsBoard<B8157, MenuSizeBoard> {
 public:
  explicit B8157(const Context& context) : RegsBoard(context, b8157Sizes) {}

  static constexpr std::uint32_t CHUNK = AsciiId<'B', '8', '1'>::V;

  // One byte, the open bus in bit 1 and the switch's "4-in-1" in bit 0: the walk packs it and,
  // on a load, unpacks it.
  void Regs(Fields& each) {
    // Bit 0 is the inverse of the setting: it is 1 for value 0, and the load below turns it back
    // the same way.
    std::uint32_t packed = (openBus ? 0x2U : 0x0U) | (Mask() ? 0x1U : 0x0U);
    each(packed, 0x3);
    if (each.Saving()) return;
    openBus = (packed & 0x2) ? 0xFF : 0x00;
    cartSwitches->value = (packed & 0x1) ? 0 : 1;
  }

 private:
  void SubReset(bool hard) override {
    openBus = 0;

    MapPeeks<B8157, &B8157::Peek_8000>(0x8000, 0xFFFF);
    MapPokes<B8157, &B8157::Poke_8000>(0x8000, 0xFFFF);

    // A soft reset ends the open bus but keeps the banks and mirroring.
    if (hard) Poke_8000(0x8000, 0);
  }

  // ORing with 0xFF hides the ROM byte completely; ORing with 0 leaves it as it is.
  std::uint32_t Peek_8000(std::uint32_t address) { return prg.Peek(address & 0x7FFF) | openBus; }
  void Poke_8000(std::uint32_t address, std::uint32_t) {
    openBus = (address & Mask()) ? 0xFF : 0x00;
    // The upper half stays in the lower half's group of eight banks, at its first or last bank by
    // address bit 9. $8228 gives bank 0x0A below and 0x0F above; with bit 9 clear the upper one
    // would be 0x08.
    prg.SwapBanks<SIZE_16K, 0x0000>(address >> 2 & 0x1F, (address >> 2 & 0x18) | ((address & 0x200) ? 0x7 : 0x0));
    MirrorHorizontalIf(address & 0x2);
  }

  // Value 0 ("4-in-1") wires address bit 8 to the ROMs' enable.
  std::uint32_t Mask() const { return cartSwitches->value == 0 ? 0x100 : 0; }

  std::uint32_t openBus = 0;  // 0 or 0xFF, ORed into every ROM read
};

// Address bit 11 separates the two write registers. Both feed the CHR bank, so either write ends
// in UpdateChr, while PRG and mirroring follow the $x800 register alone.
class GamestarA : public RegsBoard<GamestarA, MenuSizeBoard> {
 public:
  explicit GamestarA(const Context& context) : RegsBoard(context, MenuSwitch::Find(gamestarASizes, context.prg)) {}

  static constexpr std::uint32_t CHUNK = AsciiId<'B', 'G', 'A'>::V;

  // The switch (0 on a cart without one), then the last $x800 and $x000 writes.
  void Regs(Fields& each) {
    std::uint32_t value = SwitchValue();
    each(value, 0x3);
    // Without a switch the stored value is still read, keeping the following registers in step,
    // and then dropped.
    if (cartSwitches) cartSwitches->value = value;
    for (auto& reg : regs) each(reg, 0xFF);
  }

 private:
  void SubReset(bool hard) override {
    MapPeeks<GamestarA, &GamestarA::Peek_6000>(0x6000, 0x6000);

    MapPokes<GamestarA, &GamestarA::Poke_8000>(0x8000, 0xFFFF, 0x0800, 0x0000);
    MapPokes<GamestarA, &GamestarA::Poke_8800>(0x8000, 0xFFFF, 0x0800, 0x0800);

    if (hard) {
      // Both must be cleared first: Poke_8800 replaces regs[0] only, and its UpdateChr call also
      // reads regs[1].
      regs[0] = regs[1] = 0;
      Poke_8800(0x8800, 0);
    }
  }

  std::uint32_t Peek_6000(std::uint32_t) { return SwitchValue(); }
  void Poke_8000(std::uint32_t, std::uint32_t data) {
    regs[1] = data;
    UpdateChr();
  }

  void Poke_8800(std::uint32_t, std::uint32_t data) {
    regs[0] = data;

    const std::uint32_t bank = data >> 5;
    // Bit 7 is both the 32K mode and the top bank bit, so pairs come from banks 4-7 and repeated
    // banks from 0-3: 0xA0 maps 4 and 5, 0x60 maps 3 twice.
    if (data & 0x80)
      prg.SwapBanks<SIZE_16K, 0x0000>(bank & ~0x1U, bank | 0x1);
    else
      prg.SwapBanks<SIZE_16K, 0x0000>(bank, bank);

    MirrorHorizontalIf(data & 0x8);
    UpdateChr();
  }

  void UpdateChr() {
    // Brings the picture up to the present before the swap, so that what precedes this write is
    // drawn with the old CHR bank.
    ppu->Update();
    // The low bits of both registers are ORed, so neither can clear a bit the other sets. With
    // regs[0] = 0x14 and regs[1] = 0x02 the bank is 4 | 2 | 8 = 14.
    chr.SwapBank<SIZE_8K, 0x0000>((regs[0] & 0x7) | (regs[1] & 0x3) | (regs[0] >> 1 & 0x8));
  }

  std::uint32_t regs[2] = {};  // the last $x800 and $x000 writes
};

class Super22Games : public MenuSizeBoard {
 public:
  // PRG of any other size gets no switch, which leaves the half-ROM offset at 0 and the state
  // chunk unwritten.
  explicit Super22Games(const Context& context)
      : MenuSizeBoard(context, context.prg.Size() == SUPER22_SWITCHED_SIZE ? MenuSwitch::Find(super22Sizes, context.prg)
                                                                            : nullptr) {}

  static constexpr std::uint32_t CHUNK_B22 = AsciiId<'B', '2', '2'>::V;

  // Only with the switch: its setting.
  void Regs(Fields& each) {
    // Dereferences cartSwitches unchecked; SubSave and SubLoad test it before coming here.
    each(cartSwitches->value, 0x1);
  }

 private:
  void SubReset(bool) override {
    MapPokes<Super22Games, &Super22Games::Poke_8000>(0x8000, 0xFFFF);

    Poke_8000(0x8000, 0);
  }

  void SubSave(State::Saver& saver) const override {
    if (cartSwitches) SaveRegsOf(saver, CHUNK_B22, *this);
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id == CHUNK_B22 && cartSwitches) LoadRegsOf(loader, *this);
  }

  void Poke_8000(std::uint32_t, std::uint32_t data) {
    // The setting is sampled at each write, so a change shows only at the next write or reset.
    const std::uint32_t offset = SwitchValue() ? SUPER22_HALF : 0;

    // Bit 5 set repeats one 16K bank; clear maps 32K and ignores bit 0. With the switch on, 0x46
    // selects 32K bank 16 | 3 = 19.
    if (data & 0x20)
      prg.SwapBanks<SIZE_16K, 0x0000>(offset | (data & 0x1F), offset | (data & 0x1F));
    else
      prg.SwapBank<SIZE_32K, 0x0000>(offset >> 1 | (data >> 1 & 0x0F));

    static const Ppu::NmtMirroring mirrorings[] = {Ppu::NMT_0, Ppu::NMT_V, Ppu::NMT_H, Ppu::NMT_1};
    ppu->SetMirroring(mirrorings[data >> 6 & 0x3]);
  }
};

class Vt5201 : public RegsBoard<Vt5201, MenuSizeBoard> {
 public:
  explicit Vt5201(const Context& context) : RegsBoard(context, MenuSwitch::Find(vt5201Sizes, context.prg)) {}

  static constexpr std::uint32_t CHUNK = AsciiId<'B', 'V', 'T'>::V;

  // One byte, the switch in bits 0-1 and the read mode in bit 7: the walk packs it and,
  // on a load, unpacks it.
  void Regs(Fields& each) {
    // The mode flag is 0x100, so one shift right puts it in bit 7 of the byte, clear of the
    // setting.
    std::uint32_t packed = cartSwitches->value | dipRead >> 1;
    each(packed, 0x83);
    if (each.Saving()) return;
    dipRead = packed << 1 & 0x100;
    cartSwitches->value = packed & 0x3;
  }

 private:
  void SubReset(bool hard) override {
    MapPeeks<Vt5201, &Vt5201::Peek_8000>(0x8000, 0xFFFF);
    MapPokes<Vt5201, &Vt5201::Poke_8000>(0x8000, 0xFFFF);

    // This write also clears dipRead, as $8000 has bit 8 clear; a soft reset keeps the read mode
    // along with the banks.
    if (hard) Poke_8000(0x8000, 0);
  }

  std::uint32_t Peek_8000(std::uint32_t address) {
    // Unlike Game800in1, the setting itself is the byte read, whatever the address.
    return dipRead ? cartSwitches->value : prg.Peek(address & 0x7FFF);
  }

  void Poke_8000(std::uint32_t address, std::uint32_t) {
    dipRead = address & 0x100;
    MirrorHorizontalIf(address & 0x8);

    // Address bit 7 clear: one 32K bank; set: the same 16K bank in both halves.
    const std::uint32_t pair = (address & 0x80) ? 0 : 1;
    // The upper address bits stay in the number passed on: $8050 gives 0x804 and 0x805, while
    // $80D0 gives 0x80D twice. Bits 7 and 8 thus count as bank bits besides choosing the layout
    // and the read mode.
    const std::uint32_t bank = address >> 4;
    prg.SwapBanks<SIZE_16K, 0x0000>(bank & ~pair, bank | pair);

    ppu->Update();
    chr.SwapBank<SIZE_8K, 0x0000>(address);
  }

  std::uint32_t dipRead = 0;  // 0 or 0x100: every ROM read shows the switch
};

}  // namespace Vud::Core::Boards::Bmc

ZVR_BOARD_FAMILY(bmcMenuSizeFamily, ZVR_BOARD_MAKER(Bmc::Game800in1), ZVR_BOARD_MAKER(Bmc::B8157),
                 ZVR_BOARD_MAKER(Bmc::GamestarA), ZVR_BOARD_MAKER(Bmc::Super22Games), ZVR_BOARD_MAKER(Bmc::Vt5201))
