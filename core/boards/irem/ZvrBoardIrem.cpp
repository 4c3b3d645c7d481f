// Irem H-3001 (three 8K PRG and eight 1K CHR banks, mirroring and a CPU-cycle counter that
// fires once per arming) and G-101 (two 8K PRG banks with a swap mode, eight 1K CHR banks and,
// on the A form, mirroring).

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardRegs.hpp"

namespace Vud::Core::Boards::Irem {

class H3001 : public Board {
 public:
  explicit H3001(const Context& context) : Board(context), irq(*context.cpu) {}

  // Counts down while enabled; reaching 0 fires and disables it.
  class Irq {
   public:
    // A soft reset leaves a running count alone; a hard one goes back to disabled with count and
    // latch at 0.
    void Reset(bool hard) {
      if (hard) *this = Irq();
    }

    // An enabled count of 3 goes 2, 1, 0, and the third clock returns true and drops enabled. A
    // count already at 0 is turned away first, so it never wraps round to 0xFFFF.
    bool Clock() {
      if (!enabled || count == 0) return false;
      count = (count - 1) & 0xFFFF;
      if (count != 0) return false;
      enabled = false;
      return true;
    }

    // The same clocks in closed form, for the scheduled timer.
    std::uint32_t ClocksUntilIrq() const { return enabled && count ? count : Timer::NEVER; }
    // Must not be given more than ClocksUntilIrq(): the subtraction is neither masked nor clamped.
    // Landing exactly on 0 disables the counter, as the last Clock() would.
    void Advance(std::uint32_t clocks) {
      if (!enabled || count == 0) return;
      count -= clocks;
      if (count == 0) enabled = false;
    }

    // The order of the fields is the layout of the saved state, shared by SubSave and SubLoad, so
    // reordering them breaks existing saves.
    void Regs(Fields& each) {
      each(enabled, 0x1);
      each.Word(latch, 0xFFFF);
      each.Word(count, 0xFFFF);
    }

    bool enabled = false;
    // 0 means idle: nothing moves the count again until Poke_9004 reloads it.
    std::uint32_t count = 0;
    // Filled a byte at a time and copied to count by Poke_9004 only.
    std::uint32_t latch = 0;
  };

  static constexpr std::uint32_t CHUNK_IH3 = AsciiId<'I', 'H', '3'>::V;

 private:
  void SubReset(bool hard) override {
    irq.Reset(hard, true);

    Map(0x8000, 0x8000, PrgSwap8k0());
    Map(0xA000, 0xA000, PrgSwap8k1());
    Map(0xC000, 0xC000, PrgSwap8k2());
    // Each register is mapped at a single address, with no repeats through its 4K range.
    MapPokes<H3001, &H3001::Poke_9001>(0x9001, 0x9001);
    MapPokes<H3001, &H3001::Poke_9003>(0x9003, 0x9003);
    MapPokes<H3001, &H3001::Poke_9004>(0x9004, 0x9004);
    MapPokes<H3001, &H3001::Poke_9005>(0x9005, 0x9005);
    MapPokes<H3001, &H3001::Poke_9006>(0x9006, 0x9006);
    Map(0xB000, 0xB000, ChrSwap1k0());
    Map(0xB001, 0xB001, ChrSwap1k1());
    Map(0xB002, 0xB002, ChrSwap1k2());
    Map(0xB003, 0xB003, ChrSwap1k3());
    Map(0xB004, 0xB004, ChrSwap1k4());
    Map(0xB005, 0xB005, ChrSwap1k5());
    Map(0xB006, 0xB006, ChrSwap1k6());
    Map(0xB007, 0xB007, ChrSwap1k7());
  }

  void Poke_9001(std::uint32_t, std::uint32_t data) { ppu->SetMirroring((data & 0x80) ? Ppu::NMT_H : Ppu::NMT_V); }

  // The timer catches up first, so cycles before the write count under the old enable bit.
  // Enabling and disabling both acknowledge a pending IRQ, and neither reloads the count.
  void Poke_9003(std::uint32_t, std::uint32_t data) {
    irq.Update();
    irq.GetUnit().enabled = data & 0x80;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  // The data is ignored. The reload leaves enabled as it was, so after the counter has fired it
  // also takes a write to $9003 to run again.
  void Poke_9004(std::uint32_t, std::uint32_t) {
    irq.Update();
    irq.GetUnit().count = irq.GetUnit().latch;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  // High byte of the latch: 0x01 here and 0x2C at $9006 make 0x012C, 300 cycles once reloaded.
  void Poke_9005(std::uint32_t, std::uint32_t data) {
    irq.Update();
    irq.GetUnit().latch = (irq.GetUnit().latch & 0x00FF) | data << 8;
  }

  void Poke_9006(std::uint32_t, std::uint32_t data) {
    irq.Update();
    irq.GetUnit().latch = (irq.GetUnit().latch & 0xFF00) | data;
  }

  void SubSave(State::Saver& saver) const override { SaveRegsOf(saver, CHUNK_IH3, irq.GetUnit(), CHUNK_IRQ); }
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id == CHUNK_IH3) LoadRegsOf(loader, irq.GetUnit(), CHUNK_IRQ);
  }

  Timer::M2<Irq, 1> irq;
};

namespace {

constexpr BoardType::Id ID_G101_A = 0x20550020;
// Masked off before the id is compared, so 0x20550020 and 0x20558020 both count as the A form.
constexpr BoardType::Id BATTERY_BIT = 0x8000;

}  // namespace

class G101 : public RegsBoard<G101> {
 public:
  using RegsBoard::RegsBoard;

  static constexpr std::uint32_t CHUNK = AsciiId<'I', 'G', '1'>::V;

  // Both bytes are kept whole, although only bits 0 and 1 of mode are used.
  void Regs(Fields& each) {
    each(prgSelect, 0xFF);
    each(mode, 0xFF);
  }

 private:
  void SubReset(bool hard) override {
    if (hard) {
      ClearRegs();
      // The same layout UpdatePrg() gives for cleared registers: bank 0 at $8000 and the
      // second-to-last at $C000. It also puts the last bank at $A000 and $E000, which UpdatePrg()
      // never touches.
      prg.SwapBanks<SIZE_8K, 0x0000>(0, ~0U, ~1U, ~0U);
    }

    MapPokes<G101, &G101::Poke_8000>(0x8000, 0x8FFF);
    MapPokes<G101, &G101::Poke_9000>(0x9000, 0x9FFF);
    Map(0xA000, 0xAFFF, PrgSwap8k1());
    // The shared CHR handlers from a table, each on every eighth address: a loop installs them.
    static const Io::Port::Poker chrPorts[8] = {&Poke_Chr_1k_0, &Poke_Chr_1k_1, &Poke_Chr_1k_2, &Poke_Chr_1k_3,
                                                &Poke_Chr_1k_4, &Poke_Chr_1k_5, &Poke_Chr_1k_6, &Poke_Chr_1k_7};
    // The low three address bits pick the 1K bank, so $B000 and $B008 reach the same one.
    for (std::uint32_t address = 0xB000; address < 0xC000; ++address) cpu->Map(address).Set(chrPorts[address & 0x7]);
  }

  void Poke_8000(std::uint32_t, std::uint32_t data) {
    prgSelect = data;
    UpdatePrg();
  }

  void Poke_9000(std::uint32_t, std::uint32_t data) {
    mode = data;
    UpdatePrg();
    if ((board.id & ~BATTERY_BIT) == ID_G101_A) ppu->SetMirroring((data & 0x1) ? Ppu::NMT_H : Ppu::NMT_V);
  }

  // The second-to-last 8K swaps places with the selected bank.
  void UpdatePrg() {
    // With mode bit 1 set the selected bank goes to $C000, and the XOR sends the second-to-last to
    // $8000; with it clear they trade back. Both are mapped on each call, since a mode change
    // moves both.
    const std::uint32_t swap = (mode & 0x2) ? 0x4000 : 0x0000;
    prg.Source(0).SwapBank<SIZE_8K>(swap, prgSelect);
    prg.Source(0).SwapBank<SIZE_8K>(swap ^ 0x4000, ~1U);
  }

  std::uint32_t prgSelect = 0;
  std::uint32_t mode = 0;
};

}  // namespace Vud::Core::Boards::Irem

ZVR_BOARD_FAMILY(iremFamily, ZVR_BOARD_MAKER(Irem::H3001), ZVR_BOARD_MAKER(Irem::G101))
