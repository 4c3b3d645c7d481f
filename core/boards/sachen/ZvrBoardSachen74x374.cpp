// Sachen's register-file chips: eight internal registers behind an index port and a data
// port in $4100-$5FFF (the 8259 up to $7FFF), switching 32K PRG, 8K or 2K/1K CHR and the
// name tables; the 74LS374N also answers a protection read-back.

#include <cstdint>
#include <memory>

#include "core/ZvrCrc32.hpp"
#include "core/ZvrDipSwitches.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardRegs.hpp"

namespace Vud::Core::Boards::Sachen {

namespace {

// CIRAM pages of the four name-table slots.
constexpr std::uint8_t NMT_ROWS[4][4] = {{0, 1, 0, 1}, {0, 0, 1, 1}, {0, 1, 1, 1}, {0, 0, 0, 0}};

// The one game whose board carries the copyright switch.
constexpr std::uint32_t SWITCHED_PRG_CRC = 0x858130BF;

}  // namespace

namespace {

// Turns the top byte of the board id into the number the 8259 constructor casts to Variant, so 0
// to 3 must stay in the order of that enum and of the layout rows in UpdateChr. Ids other than the
// three listed end up as 3, the D board.
std::uint32_t VariantOf(BoardType::Id id) {
  switch (id >> 24) {
    case 0x8D: return 0;
    case 0x8A: return 1;
    case 0x8B: return 2;
    default: return 3;
  }
}

}  // namespace

// The index port chooses a register and the data port acts on it at once. No register values are
// kept: the CHR bank is rebuilt bit by bit from the bank currently mapped, and the index is the
// only register listed for the state.
class S74x374a : public RegsBoard<S74x374a> {
 public:
  using RegsBoard::RegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'S', '7', 'A'>::V;

  void Regs(Fields& each) {
    each(index, 0xFF);
  }

 protected:
  void SubReset(bool hard) override {
    if (hard) {
      ClearRegs();
      prg.SwapBank<SIZE_32K, 0x0000>(0);
    }

    // Only A8 and A0 are decoded: $4100 takes the index and $4101 the data, and the pair repeats
    // wherever A8 is set.
    MapPokes<S74x374a, &S74x374a::Poke_4100>(0x4100, 0x5FFF, 0x101, 0x100);
    MapPokes<S74x374a, &S74x374a::Poke_4101>(0x4100, 0x5FFF, 0x101, 0x101);
  }

  // The 8K CHR bank as mapped: bits beyond the CHR-ROM do not survive.
  std::uint32_t ChrBank() const { return chr.GetBank<SIZE_8K, 0x0000>(); }

  void SwapChr(std::uint32_t bank) const {
    // The PPU must catch up before the bank changes, or pattern fetches already due would come
    // from the new bank.
    ppu->Update();
    chr.SwapBank<SIZE_8K, 0x0000>(bank);
  }
  // Rows: vertical, horizontal, three slots on page 1, one-screen page 0.
  void UpdateNmt(std::uint32_t row) const { ppu->SetMirroring(NMT_ROWS[row & 0x3]); }

  std::uint32_t index = 0;

 private:
  void Poke_4100(std::uint32_t, std::uint32_t data) { index = data; }

  // Registers 2, 4 and 6 each replace their own bits of the 8K CHR bank and keep the others: bit
  // 3, bit 0 and bits 1-2. With bank 5 mapped, writing 3 to register 6 gives (5 & ~6) | 6 = 7.
  void Poke_4101(std::uint32_t, std::uint32_t data) {
    switch (index & 0x7) {
      case 0:
        prg.SwapBank<SIZE_32K, 0x0000>(0);
        SwapChr(3);
        break;
      case 2: SwapChr((ChrBank() & ~0x8U) | (data & 0x1) << 3); break;
      case 4: SwapChr((ChrBank() & ~0x1U) | (data & 0x1)); break;
      case 5: prg.SwapBank<SIZE_32K, 0x0000>(data & 0x1); break;
      case 6: SwapChr((ChrBank() & ~0x6U) | (data & 0x3) << 1); break;
      case 7: UpdateNmt(data & 0x1); break;
      default: break;
    }
  }
};

// Reuses the index port and the CHR helpers of the base, but gives the registers other meanings
// and adds the read-back.
class S74x374b : public S74x374a {
 public:
  explicit S74x374b(const Context& context) : S74x374a(context) {
    // The switch exists only for the one PRG image with this checksum. For any other image the
    // pointer stays null, and each use below has to allow for that.
    if (Crc32::Compute(context.prg.Mem(), context.prg.Size()) == SWITCHED_PRG_CRC) cartSwitches.reset(new CartSwitches);
  }

  class CartSwitches : public DipSwitches {
   public:
    std::uint32_t NumDips() const override { return 1; }
    std::uint32_t NumValues(std::uint32_t) const override { return 2; }
    const char* GetDipName(std::uint32_t) const override { return "Copyright"; }
    const char* GetValueName(std::uint32_t, std::uint32_t value) const override {
      return value ? "Sachen & Hacker" : "Sachen";
    }
    std::uint32_t GetValue(std::uint32_t) const override { return value ^ 1; }
    // The stored bit is the inverse of the menu position: choosing 1 stores 0, and GetValue
    // inverts it again.
    void SetValue(std::uint32_t, std::uint32_t data) override { value = (data & 1) ^ 1; }

    void Regs(Fields& each) {
      each(value, 0x1);
    }

    // 1 "Sachen", 0 "Sachen & Hacker": XOR-ed into the read-back.
    std::uint32_t value = 1;
  };

  Device QueryDevice(DeviceType type) override {
    return type == DEVICE_DIP_SWITCHES && cartSwitches ? static_cast<DipSwitches*>(cartSwitches.get()) : nullptr;
  }

  static constexpr std::uint32_t CHUNK_S7B = AsciiId<'S', '7', 'B'>::V;
  static constexpr std::uint32_t CHUNK_DIP = AsciiId<'D', 'I', 'P'>::V;

 private:
  void SubReset(bool hard) override {
    // The base goes first because it maps its own data port handler over the same addresses.
    // Poke_4101 is not virtual, so this class has to map its version afterwards to take the port
    // over.
    S74x374a::SubReset(hard);

    MapPeeks<S74x374b, &S74x374b::Peek_4100>(0x4100, 0x5FFF, 0x100, 0x100);
    MapPokes<S74x374b, &S74x374b::Poke_4101>(0x4100, 0x5FFF, 0x101, 0x101);
  }

  void SubSave(State::Saver& saver) const override {
    S74x374a::SubSave(saver);
    if (cartSwitches) SaveRegsOf(saver, CHUNK_S7B, *cartSwitches, CHUNK_DIP);
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    // Everything but this class's own chunk goes to the base. A switch chunk loaded into a board
    // without the switch is ignored.
    if (id != CHUNK_S7B)
      S74x374a::SubLoad(loader, id);
    else if (cartSwitches)
      LoadRegsOf(loader, *cartSwitches, CHUNK_DIP);
  }

  std::uint32_t Peek_4100(std::uint32_t) {
    // Returns the low three index bits inverted, with bits 3-5 set, and flips bit 0 if the switch
    // value is 1. Index 5 gives 2 | 0x38 = 0x3A, then 0x3B. A board without the switch answers as
    // if it stood at "Sachen".
    return ((~index & 0x7) | 0x38) ^ (cartSwitches ? cartSwitches->value : 1);
  }

  // The CHR bits are spread differently from the base: register 6 holds bits 0-1, register 4 bit 2
  // and register 2 bit 3. Register 2 also sets the 32K PRG bank to 0 or 1, replacing what register
  // 5 chose.
  void Poke_4101(std::uint32_t, std::uint32_t data) {
    switch (index & 0x7) {
      case 2:
        prg.SwapBank<SIZE_32K, 0x0000>(data & 0x1);
        SwapChr((ChrBank() & ~0x8U) | (data & 0x1) << 3);
        break;
      case 4: SwapChr((ChrBank() & ~0x4U) | (data & 0x1) << 2); break;
      case 5: prg.SwapBank<SIZE_32K, 0x0000>(data & 0x7); break;
      case 6: SwapChr((ChrBank() & ~0x3U) | (data & 0x3)); break;
      // Bit 0 is dropped and UpdateNmt masks the rest to two bits, so data 6 picks row 3,
      // one-screen page 0.
      case 7: UpdateNmt(data >> 1); break;
      default: break;
    }
  }

  std::unique_ptr<CartSwitches> cartSwitches;
};

// Unlike the 74x374 classes, this one keeps all eight register values, since a CHR bank combines
// several of them and UpdateChr recomputes all slots from the array.
class S8259 : public RegsBoard<S8259> {
 public:
  explicit S8259(const Context& context)
      : RegsBoard(context), variant(static_cast<Variant>(VariantOf(context.type.id))) {}

  static constexpr std::uint32_t CHUNK = AsciiId<'S', '8', '2'>::V;

  // The index, then the eight registers it reaches.
  void Regs(Fields& each) {
    each(index, 0xFF);
    for (auto& reg : regs) each(reg, 0xFF);
  }

 private:
  enum Variant : std::uint8_t { VARIANT_A, VARIANT_B, VARIANT_C, VARIANT_D };

  void SubReset(bool hard) override {
    if (hard) {
      ClearRegs();
      prg.SwapBank<SIZE_32K, 0x0000>(0);
    }

    // The D board keeps its upper pattern table on the last 4K of CHR-ROM.
    if (variant == VARIANT_D && !chr.GetSource(0).Writable()) chr.SwapBanks<SIZE_1K, 0x1000>(~3U, ~2U, ~1U, ~0U);

    MapPokes<S8259, &S8259::Poke_4100>(0x4100, 0x7FFF, 0x101, 0x100);
    MapPokes<S8259, &S8259::Poke_4101>(0x4100, 0x7FFF, 0x101, 0x101);
  }

  void Poke_4100(std::uint32_t, std::uint32_t data) { index = data; }

  void Poke_4101(std::uint32_t, std::uint32_t data) {
    const std::uint32_t reg = index & 0x7;
    // The whole byte is stored; the masks are applied where a register is used.
    regs[reg] = static_cast<std::uint8_t>(data);

    // Register 5 affects PRG alone, so it returns before the CHR work.
    if (reg == 5) {
      prg.SwapBank<SIZE_32K, 0x0000>(data);
      return;
    }
    // Bit 0 forces the vertical layout; otherwise bits 1-2 choose the row, so data 4 picks row 2.
    // There is no return here, because the same bit 0 also changes the CHR slots.
    if (reg == 7) ppu->SetMirroring(NMT_ROWS[(data & 0x1) ? 0 : data >> 1 & 0x3]);

    // With CHR-RAM the banks stay as they are; the register has still been stored.
    if (chr.GetSource(0).Writable()) return;
    ppu->Update();
    UpdateChr();
  }

  void UpdateChr() const {
    const std::uint8_t* r = regs;

    if (variant == VARIANT_D) {
      // Register 4 gives bit 4 of the second, third and fourth 1K banks, one bit each, and
      // register 6 gives bit 3 of the fourth. With r4 = 4, r6 = 1 and r3 = 2 the fourth bank is 16
      // + 8 + 2 = 26.
      chr.SwapBanks<SIZE_1K, 0x0000>(r[0] & 0x7, (r[4] & 0x1) << 4 | (r[1] & 0x7), (r[4] & 0x2) << 3 | (r[2] & 0x7),
                                     (r[4] & 0x4) << 2 | (r[6] & 0x1) << 3 | (r[3] & 0x7));
      return;
    }

    static const struct {
      std::uint8_t shift, low1, low2, low3;
    } layouts[3] = {{1, 1, 0, 1}, {0, 0, 0, 0}, {2, 1, 2, 3}};
    // The table has rows for A, B and C only; D must have returned above.
    const auto& layout = layouts[variant];
    // Register 4 supplies bits 3-5 for all four slots. On the C board r4 = 1 and r1 = 2 give (2 |
    // 8) << 2 = 40, and the second slot's low bits make it 41.
    const std::uint32_t high = (r[4] & 0x7) << 3;
    const auto base = [&](std::uint32_t x) { return ((x & 0x7) | high) << layout.shift; };
    // Register 7 bit 0: every slot from register 0.
    const bool single = r[7] & 0x1;
    // The fixed low bits still apply when all slots follow register 0: with r0 = 3 and r4 = 0, A
    // maps 6, 7, 6, 7, B maps 3 four times and C maps 12 to 15.
    chr.SwapBanks<SIZE_2K, 0x0000>(base(r[0]), base(single ? r[0] : r[1]) | layout.low1,
                                   base(single ? r[0] : r[2]) | layout.low2, base(single ? r[0] : r[3]) | layout.low3);
  }

  const Variant variant;
  std::uint32_t index = 0;
  std::uint8_t regs[8] = {};
};

}  // namespace Vud::Core::Boards::Sachen

ZVR_BOARD_FAMILY(sachen74x374Family, ZVR_BOARD_MAKER(Sachen::S74x374a), ZVR_BOARD_MAKER(Sachen::S74x374b),
                 ZVR_BOARD_MAKER(Sachen::S8259))
