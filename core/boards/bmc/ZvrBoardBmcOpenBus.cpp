// Multicarts with a register or two besides the base's banks: three spread their PRG over
// several ROM chips with empty sockets that read as open bus (Ch001, Ctc65, GoldenGame260in1),
// two lock their outer bank once the menu has chosen a game (T262, Super40in1).

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardRegs.hpp"

namespace Vud::Core::Boards::Bmc {

namespace {

// A read of an empty socket: the address's high byte is what stays on the bus.
constexpr std::uint32_t OpenBus(std::uint32_t address) { return address >> 8; }

// One socket of the cartridge. An empty one keeps offset 0, so its bank number stays valid while
// the flag keeps reads away from it.
struct Socket {
  std::uint8_t offset;  // in 32K banks
  bool empty;
};

// Indexed by layout, then by the socket number from address bits 8-9. Offsets count how far into
// the PRG image the socket's chip starts, 32 banks being 1 MB, so in the 2 MB layout socket 2
// holds the second megabyte.
const Socket sockets[4][4] = {
    {{0, false}, {0, true}, {0, true}, {0, true}},
    {{0, false}, {0, true}, {32, false}, {0, true}},
    {{0, false}, {0, true}, {32, false}, {64, false}},
    {{0, false}, {32, false}, {64, false}, {96, false}},
};

// The results index the rows of sockets and must keep the order of the LAYOUT_ values. A size not
// listed counts as fully populated.
std::uint32_t LayoutOf(std::uint32_t size) {
  switch (size) {
    case 0x100000:
      return 0;
    case 0x200000:
      return 1;
    case 0x300000:
      return 2;
    default:
      return 3;
  }
}

}  // namespace

class Ch001 : public RegsBoard<Ch001> {
 public:
  using RegsBoard::RegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'B', 'P', 'F'>::V;

  void Regs(Fields& each) {
    each(openBus, 0x1);
  }

 private:
  // The peek covers just the lower 16K, so $C000-$FFFF is never read as open bus through it. A
  // soft reset leaves the PRG banks where they were.
  void SubReset(bool hard) override {
    ClearRegs();

    MapPeeks<Ch001, &Ch001::Peek_8000>(0x8000, 0xBFFF);
    MapPokes<Ch001, &Ch001::Poke_8000>(0x8000, 0xFFFF);

    if (hard) Poke_8000(0x8000, 0);
  }

  std::uint32_t Peek_8000(std::uint32_t address) {
    return openBus ? OpenBus(address) : prg.Peek(address & 0x7FFF);
  }

  // The register is the address itself; the data byte is ignored.
  void Poke_8000(std::uint32_t a, std::uint32_t) {
    openBus = (a & 0x300) == 0x300;

    if (a & 0x2) {
      // 32K mode: address bits 3-9 give the first of four consecutive 8K banks. $800A gives 4, so
      // banks 4 to 7 are shown.
      const std::uint32_t bank = a >> 1 & 0x1FC;
      prg.SwapBanks<SIZE_8K, 0x0000>(bank, bank + 1, bank + 2, bank + 3);
    } else {
      // 16K mode: address bits 2-9 pick a 16K bank shown in both halves. $8004 gives 8K banks 2,
      // 3, 2, 3.
      const std::uint32_t bank = (a >> 2 & 0xFF) << 1;
      prg.SwapBanks<SIZE_8K, 0x0000>(bank, bank + 1, bank, bank + 1);
    }
    // Has to follow the swaps above, which would overwrite it: this replaces just the 8K at $E000.
    // $8804 puts bank 7 there.
    if (a & 0x800) prg.SwapBank<SIZE_8K, 0x6000>((a & 0x7C) | ((a & 0x6) ? 0x3 : 0x1));

    MirrorHorizontalIf(a & 0x1);
  }

  std::uint32_t openBus = 0;  // 1: $8000-$BFFF reads see no chip
};

// regs[] are the last even and odd writes.
class Ctc65 : public ByteRegsBoard<Ctc65, 2> {
 public:
  using ByteRegsBoard::ByteRegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'B', 'C', 'T'>::V;

 private:
  // Even and odd addresses go to different registers. Clearing comes before UpdatePrg, which reads
  // both to set the banks and openBus.
  void SubReset(bool) override {
    MapPeeks<Ctc65, &Ctc65::Peek_8000>(0x8000, 0xFFFF);
    MapPokes<Ctc65, &Ctc65::Poke_8000>(0x8000, 0xFFFF, 0x1, 0x0);
    MapPokes<Ctc65, &Ctc65::Poke_8001>(0x8000, 0xFFFF, 0x1, 0x1);

    ClearRegs();
    UpdatePrg();
  }

  // The banks and openBus are worked out again once the registers are loaded; another board's
  // chunk changes nothing.
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK) return;

    ByteRegsBoard::SubLoad(loader, id);
    UpdatePrg();
  }

  std::uint32_t Peek_8000(std::uint32_t address) {
    return openBus ? OpenBus(address) : prg.Peek(address & 0x7FFF);
  }

  // A repeated value returns early, before the banks and the mirroring are touched.
  void Poke_8000(std::uint32_t, std::uint32_t data) {
    if (data == regs[0]) return;

    regs[0] = data;
    UpdatePrg();
    ppu->SetMirroring((data & 0x40) ? Ppu::NMT_V : Ppu::NMT_H);
  }

  void Poke_8001(std::uint32_t, std::uint32_t data) {
    if (data == regs[1]) return;

    regs[1] = data;
    UpdatePrg();
  }

  void UpdatePrg() {
    const std::uint32_t mode = regs[0];
    // Bit 7 of the mode sets the step of the outer bit: 32 banks of 16K (512K) or 64 (1 MB).
    const std::uint32_t outer = (regs[1] & 0x1) << ((mode & 0x80) ? 6 : 5);

    // Bit 5 shows one 16K bank twice, else an even and odd pair is shown. With regs 0x85 and 1,
    // outer is 0x40 and the pair is 0x44, 0x45; with 0x25 and 1, bank 0x25 fills both halves.
    if (mode & 0x20)
      prg.SwapBanks<SIZE_16K, 0x0000>(outer | (mode & 0x1F), outer | (mode & 0x1F));
    else
      prg.SwapBanks<SIZE_16K, 0x0000>(outer | (mode & 0x1E), outer | (mode & 0x1E) | 0x1);

    // In 1 MB steps the first chip is the empty one, so 0x85 with an outer bit of 0 reads as open
    // bus.
    openBus = (mode & 0x80) && !(regs[1] & 0x1);
  }

  std::uint32_t openBus = 0;  // derived from regs: the empty chip is selected
};

class GoldenGame260in1 : public Board {
 public:
  explicit GoldenGame260in1(const Context& context) : Board(context), layout(LayoutOf(context.prg.Size())) {}

  static constexpr std::uint32_t CHUNK_BGG = AsciiId<'B', 'G', 'G'>::V;
  static constexpr std::uint32_t CHUNK_BUS = AsciiId<'B', 'U', 'S'>::V;

  void Regs(Fields& each) {
    each(openBus, 0x1);
  }

 private:
  // The peek is mapped just for layouts with an empty socket; a full cartridge keeps the base's
  // reads. A soft reset changes neither the banks nor openBus.
  void SubReset(bool hard) override {
    if (HasEmptySockets()) MapPeeks<GoldenGame260in1, &GoldenGame260in1::Peek_8000>(0x8000, 0xFFFF);
    MapPokes<GoldenGame260in1, &GoldenGame260in1::Poke_8000>(0x8000, 0xFFFF);

    if (hard) {
      openBus = 0;
      Poke_8000(0x8000, 0);
    }
  }

  void SubSave(State::Saver& saver) const override {
    if (HasEmptySockets()) SaveRegsOf(saver, CHUNK_BGG, *this, CHUNK_BUS);
  }

  // Uses the same condition as SubSave: a full layout writes no chunk and ignores one it meets.
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id == CHUNK_BGG && HasEmptySockets()) LoadRegsOf(loader, *this, CHUNK_BUS);
  }

  std::uint32_t Peek_8000(std::uint32_t address) {
    return openBus ? OpenBus(address) : prg.Peek(address & 0x7FFF);
  }

  void Poke_8000(std::uint32_t a, std::uint32_t) {
    // Bit 10 wins over bit 13: with it set a single nametable is shown whatever bit 13 says.
    if (a & 0x400)
      ppu->SetMirroring(Ppu::NMT_0);
    else
      MirrorHorizontalIf(a & 0x2000);

    const Socket& socket = sockets[layout][a >> 8 & 0x3];
    openBus = socket.empty;

    // Offsets are multiples of 32 and the inner bank is below 32, so OR adds them. In the 2 MB
    // layout $8A03 picks socket 2 and bank 35; bit 11 asks for 16K and bit 12 is clear, so 16K
    // bank 70 fills both halves.
    const std::uint32_t bank = (a & 0x1F) | socket.offset;
    if (a & 0x800)
      prg.SwapBanks<SIZE_16K, 0x0000>(bank << 1 | (a >> 12 & 0x1), bank << 1 | (a >> 12 & 0x1));
    else
      prg.SwapBank<SIZE_32K, 0x0000>(bank);
  }

  // Which of the four chip sockets hold a ROM, by the PRG size; the last layout fills all four.
  enum : std::uint32_t { LAYOUT_1M, LAYOUT_2M, LAYOUT_3M, LAYOUT_FULL };
  bool HasEmptySockets() const { return layout != LAYOUT_FULL; }

  std::uint32_t openBus = 0;
  const std::uint32_t layout;
};

class T262 : public RegsBoard<T262> {
 public:
  using RegsBoard::RegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'B', 'T', '6'>::V;

  void Regs(Fields& each) {
    each(lock, 0x1);
  }

 private:
  void SubReset(bool) override {
    MapPokes<T262, &T262::Poke_8000>(0x8000, 0xFFFF);

    lock = 0;
    // Selects outer bank 0 and keeps the low three bank bits. SelectOuter sets the lock, so it
    // must be cleared again afterwards or the menu could not choose a game.
    SelectOuter(0x8001);
    lock = 0;
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    // Once locked, a write to any address in the range changes just the low three bank bits.
    // Before that, $8000 alone does so and other addresses choose the outer bank.
    if (lock || address == 0x8000) {
      // The outer bank has no field of its own; it is read back from the current PRG bank, so bits
      // 3-5 must survive here.
      prg.SwapBank<SIZE_16K, 0x0000>((prg.GetBank<SIZE_16K, 0x0000>() & 0x38) | (data & 0x7));
      return;
    }

    SelectOuter(address);
  }

  void SelectOuter(std::uint32_t a) {
    // Address bits 5, 6 and 8 become bank bits 3, 4 and 5. $8120 gives 40, so $C000 is fixed to
    // bank 47 and a later data value of 3 puts bank 43 at $8000.
    const std::uint32_t outer = (a >> 2 & 0x18) | (a >> 3 & 0x20);
    prg.SwapBanks<SIZE_16K, 0x0000>((prg.GetBank<SIZE_16K, 0x0000>() & 0x7) | outer, outer | 0x7);
    MirrorHorizontalIf(a & 0x2);
    lock = 1;
  }

  std::uint32_t lock = 0;  // the first outer write freezes the outer bank until a reset
};

class Super40in1 : public RegsBoard<Super40in1> {
 public:
  using RegsBoard::RegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'B', 'S', '4'>::V;

  void Regs(Fields& each) {
    each(lock, LOCK_BIT);
  }

 private:
  void SubReset(bool hard) override {
    MapPokes<Super40in1, &Super40in1::Poke_6000>(0x6000, 0x6FFF, 0x1, 0x0);
    MapPokes<Super40in1, &Super40in1::Poke_6001>(0x6000, 0x6FFF, 0x1, 0x1);

    // Comes before the poke, which would return at once if the lock were still set.
    ClearRegs();
    if (hard) Poke_6000(0x6000, 0);
  }

  void Poke_6000(std::uint32_t, std::uint32_t data) {
    if (lock) return;

    // Bit 3 is both a bank bit and the mode: 0x05 shows banks 4 and 5, while 0x0D shows bank 13 in
    // both halves.
    if (data & 0x8)
      prg.SwapBanks<SIZE_16K, 0x0000>(data, data);
    else
      prg.SwapBanks<SIZE_16K, 0x0000>(data & ~0x1U, data | 0x1);
    MirrorHorizontalIf(data & 0x10);
    // Set last, so the write that locks still has its own bank and mirroring applied.
    lock = data & LOCK_BIT;
  }

  void Poke_6001(std::uint32_t, std::uint32_t data) {
    if (lock) return;

    // Brings the PPU up to date before the swap, so that what comes earlier is drawn with the old
    // CHR bank.
    ppu->Update();
    chr.SwapBank<SIZE_8K, 0x0000>(data);
  }

  static constexpr std::uint32_t LOCK_BIT = 0x20;

  std::uint32_t lock = 0;  // 0 or LOCK_BIT: both registers frozen until a reset
};

}  // namespace Vud::Core::Boards::Bmc

ZVR_BOARD_FAMILY(bmcOpenBusFamily, ZVR_BOARD_MAKER(Bmc::Ch001), ZVR_BOARD_MAKER(Bmc::Ctc65),
                 ZVR_BOARD_MAKER(Bmc::GoldenGame260in1), ZVR_BOARD_MAKER(Bmc::T262), ZVR_BOARD_MAKER(Bmc::Super40in1))
