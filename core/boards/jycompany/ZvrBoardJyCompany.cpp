// The J.Y. Company ASIC: four PRG bank registers in four layouts (one with bit-reversed bank
// numbers) and a PRG-ROM window at $6000, eight 16-bit CHR registers in four layouts under an
// outer CHR block, name tables that may come from CHR memory, an 8x8 multiplier, a RAM byte,
// two DIP switches read at $5000, and an 8-bit IRQ counter behind a 3- or 8-bit prescaler
// clocked by CPU cycles, A12 rises or pattern fetches.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrDipSwitches.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::JyCompany {

namespace {

constexpr BoardType::Id ID_LATCHED = 0xD1890000;
constexpr BoardType::Id ID_EXTENDED = 0xD3890000;

// Pattern fetches per batch of the scanline hooks, one clock every two dots.
constexpr std::uint32_t FETCHES_HACTIVE = 128;
// The batches add up to 170 fetches a line: 128 span 256 dots and 42 span 84.
constexpr std::uint32_t FETCHES_HBLANK = 42;

}  // namespace

// Register writes are stored in regs and banks, and the Update functions derive the mappings from
// them, which lets a reset or a load rebuild everything by calling all four. UpdateExChr() has to
// come before UpdateChr(), because ExChr() uses the mask and block it works out.
class Standard : public Board {
 public:
  explicit Standard(const Context& context)
      : Board(context),
        cartSwitches(StartupDip(context.type.id), context.type.id == ID_LATCHED),
        irq(*context.cpu, *context.ppu) {}

  // The picture unit outlives the board: take back what the board hooked into it.
  ~Standard() override {
    chr.ResetAccessor();
    ppu->SetHActiveHook(Hook());
    ppu->SetHBlankHook(Hook());
    ppu->SetAddressLineHook(Io::Line());
  }

  // Both switches live in one byte, the game in bits 6-7 and the mirroring in bits 0-1. The CHR
  // latch flag is fixed for the board and is no switch.
  class CartSwitches : public DipSwitches {
   public:
    enum Dip : std::uint32_t { DIP_GAME_SELECT, DIP_EXTENDED_MIRRORING };
    // UpdateNmt() uses these numbers as bit masks, so they can't be renumbered freely.
    enum Mirroring : std::uint32_t { MIRRORING_OFF, MIRRORING_CONTROLLED, MIRRORING_ON };

    CartSwitches(std::uint32_t dip, bool chrLatch) : dip(dip), chrLatch(chrLatch) {}

    std::uint32_t NumDips() const override { return 2; }

    std::uint32_t NumValues(std::uint32_t which) const override {
      return which == DIP_GAME_SELECT ? 4 : 3;
    }

    const char* GetDipName(std::uint32_t which) const override {
      return which == DIP_GAME_SELECT ? "Game Select" : "Extended Mirroring";
    }

    const char* GetValueName(std::uint32_t which, std::uint32_t value) const override {
      static const char* const games[4] = {"1", "2", "3", "4"};
      static const char* const mirrorings[3] = {"Off", "Controlled", "On"};
      return which == DIP_GAME_SELECT ? games[value & 0x3] : mirrorings[value % 3];
    }

    std::uint32_t GetValue(std::uint32_t which) const override {
      // The shift needs no mask because SetValue() keeps dip within a byte.
      return which == DIP_GAME_SELECT ? dip >> 6 : dip & 0x3;
    }

    void SetValue(std::uint32_t which, std::uint32_t value) override {
      // Choosing value 2 with dip at 0x01 gives 0x81; the mirroring bits stay.
      if (which == DIP_GAME_SELECT)
        dip = (dip & 0x3F) | (value & 0x3) << 6;
      else
        dip = (dip & 0xFC) | value % 3;
    }

    // Left in bits 6-7, where Peek_5000 wants them.
    std::uint32_t GameSelect() const { return dip & 0xC0; }
    std::uint32_t ExtendedMirroring() const { return dip & 0x03; }
    bool HasChrLatch() const { return chrLatch; }

   private:
    std::uint32_t dip;
    const bool chrLatch;
  };

  // The counter behind its prescaler; a wrap of the counter asks for the IRQ.
  class Irq {
   public:
    // The numbers are the low two bits of mode, which IsEnabled() compares directly.
    enum Source : std::uint32_t { SOURCE_M2, SOURCE_A12, SOURCE_PPU_READ, SOURCE_CPU_WRITE };

    // The units inside both timers hold a reference to this object, so an Irq can't be assigned
    // afresh; Reset() clears it field by field.
    Irq(Cpu& cpu, Ppu& ppu) : a12(cpu, ppu, *this), m2(cpu, *this) {}

    // Each clock source reaches the counter only while the mode selects it.
    struct A12 {
      explicit A12(Irq& irq) : irq(irq) {}
      // Nothing of its own to clear: the shared counter is cleared by Irq::Reset().
      void Reset(bool) {}
      // The source is tested first, so that an unselected one doesn't move even the prescaler.
      bool Clock() { return irq.IsEnabled(SOURCE_A12) && irq.Clock(); }
      Irq& irq;
    };

    struct M2 {
      explicit M2(Irq& irq) : irq(irq) {}
      void Reset(bool) {}
      bool Clock() { return irq.IsEnabled(SOURCE_M2) && irq.Clock(); }
      Irq& irq;
    };

    void Reset() {
      enabled = false;
      mode = 0;
      prescaler = 0;
      // The value SetMode() derives for mode 0.
      scale = 0xFF;
      count = 0;
      flip = 0;
      a12.Reset(true);
      m2.Reset(true, true);
    }

    // Returns true on the clock that wraps the counter. Bit 7 of the mode makes prescaler and
    // counter run down, otherwise both run up.
    bool Clock() {
      if (mode & 0x80) {
        prescaler = (prescaler - 1) & 0xFF;
        // Going down, the prescaler has passed 0 when its scaled bits are all ones: with scale
        // 0x07, 0x00 becomes 0xFF and steps the counter, then every eighth clock does.
        if ((prescaler & scale) != scale) return false;
        // Noted before the decrement, since the wrap going down is the step from 0 to 0xFF.
        const bool wrapped = count == 0;
        count = (count - 1) & 0xFF;
        return wrapped;
      }

      prescaler = (prescaler + 1) & 0xFF;
      // Going up, the step falls where the scaled bits return to 0, such as 0x07 to 0x08, and the
      // wrap is 0xFF to 0x00.
      if ((prescaler & scale) != 0) return false;
      count = (count + 1) & 0xFF;
      return count == 0;
    }

    // The enable bit alone isn't enough: direction bits 00 and 11 both hold the counter still.
    bool IsEnabled() const {
      const std::uint32_t direction = mode & 0xC0;
      return enabled && (direction == 0x40 || direction == 0x80);
    }

    bool IsEnabled(std::uint32_t source) const { return (mode & 0x3) == source && IsEnabled(); }

    // The only place that keeps scale in step with mode. Scale isn't saved, so a load has to come
    // through here too.
    void SetMode(std::uint32_t data) {
      mode = data & 0xFF;
      scale = (mode & 0x04) ? 0x07 : 0xFF;
    }

    bool enabled = false;
    std::uint32_t mode = 0;
    // Keeps all eight bits even when scale looks at three.
    std::uint32_t prescaler = 0;
    std::uint32_t scale = 0xFF;
    std::uint32_t count = 0;
    // XORed into the bytes written to $C004 and $C005.
    std::uint32_t flip = 0;
    Timer::A12<A12, 0, 0> a12;
    Timer::M2<M2, 1> m2;
  };

  Board::Device QueryDevice(DeviceType type) override {
    return type == DEVICE_DIP_SWITCHES ? static_cast<DipSwitches*>(&cartSwitches) : nullptr;
  }

  static constexpr std::uint32_t CHUNK_JYC = AsciiId<'J', 'Y', 'C'>::V;
  static constexpr std::uint32_t CHUNK_LAT = AsciiId<'L', 'A', 'T'>::V;

 private:
  // The switch byte each board leaves the factory with: the "Extended Mirroring" value.
  static std::uint32_t StartupDip(BoardType::Id id) {
    // The result leaves bits 6-7 clear, so the game switch starts at its first value.
    return id == ID_LATCHED ? CartSwitches::MIRRORING_CONTROLLED
           : id == ID_EXTENDED ? CartSwitches::MIRRORING_ON
                               : CartSwitches::MIRRORING_OFF;
  }

  // Soft and hard resets do the same: registers, banks and counter return to their starting
  // values. The switches keep their setting.
  void SubReset(bool) override {
    // The last two arguments are an address mask and the value to match, so this port repeats
    // every four bytes.
    MapPeeks<Standard, &Standard::Peek_5000>(0x5000, 0x57FF, 0x3, 0x0);

    MapPeeks<Standard, &Standard::Peek_5800>(0x5800, 0x5FFF, 0x3, 0x0);
    MapPokes<Standard, &Standard::Poke_5800>(0x5800, 0x5FFF, 0x3, 0x0);
    MapPeeks<Standard, &Standard::Peek_5801>(0x5800, 0x5FFF, 0x3, 0x1);
    MapPokes<Standard, &Standard::Poke_5801>(0x5800, 0x5FFF, 0x3, 0x1);
    MapPeeks<Standard, &Standard::Peek_5803>(0x5800, 0x5FFF, 0x3, 0x3);
    MapPokes<Standard, &Standard::Poke_5803>(0x5800, 0x5FFF, 0x3, 0x3);

    MapPeeks<Standard, &Standard::Peek_6000>(0x6000, 0x7FFF);

    MapPokes<Standard, &Standard::Poke_8000>(0x8000, 0x8FFF);
    MapPokes<Standard, &Standard::Poke_9000>(0x9000, 0x9FFF);
    MapPokes<Standard, &Standard::Poke_A000>(0xA000, 0xAFFF);
    MapPokes<Standard, &Standard::Poke_B000>(0xB000, 0xBFFF, 0x4, 0x0);
    MapPokes<Standard, &Standard::Poke_B004>(0xB000, 0xBFFF, 0x4, 0x4);

    // The IRQ unit decodes the low three address bits ($C007 is not wired), the control the low two.
    MapPokes<Standard, &Standard::Poke_C000>(0xC000, 0xCFFF, 0x7, 0x0);
    MapPokes<Standard, &Standard::Poke_C001>(0xC000, 0xCFFF, 0x7, 0x1);
    MapPokes<Standard, &Standard::Poke_C002>(0xC000, 0xCFFF, 0x7, 0x2);
    MapPokes<Standard, &Standard::Poke_C003>(0xC000, 0xCFFF, 0x7, 0x3);
    MapPokes<Standard, &Standard::Poke_C004>(0xC000, 0xCFFF, 0x7, 0x4);
    MapPokes<Standard, &Standard::Poke_C005>(0xC000, 0xCFFF, 0x7, 0x5);
    MapPokes<Standard, &Standard::Poke_C006>(0xC000, 0xCFFF, 0x7, 0x6);
    MapPokes<Standard, &Standard::Poke_D000>(0xD000, 0xDFFF, 0x3, 0x0);
    MapPokes<Standard, &Standard::Poke_D001>(0xD000, 0xDFFF, 0x3, 0x1);
    MapPokes<Standard, &Standard::Poke_D002>(0xD000, 0xDFFF, 0x3, 0x2);
    MapPokes<Standard, &Standard::Poke_D003>(0xD000, 0xDFFF, 0x3, 0x3);

    // The Update calls below read these, so they are cleared first.
    regs = Regs();
    banks = Banks();

    irq.Reset();
    ppu->SetHActiveHook(Hook(this, &Hooker<Standard, &Standard::Hook_HActive>));
    ppu->SetHBlankHook(Hook(this, &Hooker<Standard, &Standard::Hook_HBlank>));

    // Only the latch board needs its pattern fetches watched by a handler.
    if (cartSwitches.HasChrLatch()) chr.SetAccessor<Standard, &Standard::Access_Chr>(this);

    UpdatePrg();
    UpdateExChr();
    UpdateChr();
    UpdateNmt();
  }

  void SubSave(State::Saver& saver) const override {
    // Bytes 0-3 hold the control registers, 4-5 the multiplier, 6 the RAM byte, 7-10 the PRG
    // banks, 11-26 the CHR banks and 27-34 the name table banks, 16-bit values low byte first.
    // SubLoad depends on the same offsets.
    std::uint8_t data[35] = {};
    for (std::uint32_t i = 0; i < 4; ++i) data[i] = static_cast<std::uint8_t>(regs.ctrl[i]);
    data[4] = static_cast<std::uint8_t>(regs.mul[0]);
    data[5] = static_cast<std::uint8_t>(regs.mul[1]);
    data[6] = static_cast<std::uint8_t>(regs.tmp);
    for (std::uint32_t i = 0; i < 4; ++i) data[7 + i] = static_cast<std::uint8_t>(banks.prg[i]);
    for (std::uint32_t i = 0; i < 8; ++i) {
      data[11 + i * 2] = static_cast<std::uint8_t>(banks.chr[i]);
      data[12 + i * 2] = static_cast<std::uint8_t>(banks.chr[i] >> 8);
    }
    for (std::uint32_t i = 0; i < 4; ++i) {
      data[27 + i * 2] = static_cast<std::uint8_t>(banks.nmt[i]);
      data[28 + i * 2] = static_cast<std::uint8_t>(banks.nmt[i] >> 8);
    }

    saver.Begin(CHUNK_JYC);
    saver.Begin(CHUNK_REG).Write(data, sizeof data).End();
    // Two three-bit values share the byte: latches 2 and 6 save as 0x32.
    if (cartSwitches.HasChrLatch())
      saver.Begin(CHUNK_LAT).Write8(static_cast<std::uint8_t>(banks.chrLatch[0] | banks.chrLatch[1] << 3)).End();
    saver.Begin(CHUNK_IRQ)
        .Write8(irq.enabled ? 1 : 0)
        .Write8(static_cast<std::uint8_t>(irq.mode))
        .Write8(static_cast<std::uint8_t>(irq.prescaler))
        .Write8(static_cast<std::uint8_t>(irq.count))
        .Write8(static_cast<std::uint8_t>(irq.flip))
        .End();
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_JYC) return;
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_REG) {
        std::uint8_t data[35];
        loader.Read(data, sizeof data);
        for (std::uint32_t i = 0; i < 4; ++i) regs.ctrl[i] = data[i];
        regs.mul[0] = data[4];
        regs.mul[1] = data[5];
        regs.tmp = data[6];
        for (std::uint32_t i = 0; i < 4; ++i) banks.prg[i] = data[7 + i];
        for (std::uint32_t i = 0; i < 8; ++i) banks.chr[i] = data[11 + i * 2] | data[12 + i * 2] << 8;
        for (std::uint32_t i = 0; i < 4; ++i) banks.nmt[i] = data[27 + i * 2] | data[28 + i * 2] << 8;
        // Only registers are saved; the mappings, the CHR block and the $6000 window flag are
        // derived again, in the order SubReset uses.
        UpdatePrg();
        UpdateExChr();
        UpdateChr();
        UpdateNmt();
      } else if (chunk == CHUNK_LAT) {
        if (cartSwitches.HasChrLatch()) {
          const std::uint32_t data = loader.Read8();
          banks.chrLatch[0] = data & 0x7;
          banks.chrLatch[1] = data >> 3 & 0x7;
          // The register chunk mapped CHR with whatever latches were held at that point, so it is
          // mapped again with the loaded ones.
          UpdateChr();
        }
      } else if (chunk == CHUNK_IRQ) {
        std::uint8_t data[5];
        loader.Read(data, sizeof data);
        irq.enabled = data[0] & 0x1;
        // Goes through SetMode() to restore scale as well.
        irq.SetMode(data[1]);
        irq.prescaler = data[2];
        irq.count = data[3];
        irq.flip = data[4];
      }
    });
  }

  std::uint32_t Peek_5000(std::uint32_t address) {
    // The lower six bits come from the high byte of the address: $5000 reads 0x10 with the game
    // switch at 0 and 0x50 with it at 1.
    return cartSwitches.GameSelect() | (address >> 8 & 0x3F);
  }

  // Worked out on each read, so no start or wait is needed. Factors 0x20 and 0x30 make 0x0600,
  // which reads 0x00 here and 0x06 at $5801.
  std::uint32_t Peek_5800(std::uint32_t) { return (regs.mul[0] * regs.mul[1]) & 0xFF; }
  std::uint32_t Peek_5801(std::uint32_t) { return (regs.mul[0] * regs.mul[1]) >> 8; }
  std::uint32_t Peek_5803(std::uint32_t) { return regs.tmp; }
  void Poke_5800(std::uint32_t, std::uint32_t data) { regs.mul[0] = data; }
  void Poke_5801(std::uint32_t, std::uint32_t data) { regs.mul[1] = data; }
  void Poke_5803(std::uint32_t, std::uint32_t data) { regs.tmp = data; }

  std::uint32_t Peek_6000(std::uint32_t address) {
    // With the window closed the read returns the high byte of its own address.
    return banks.prg6 ? wrk.Peek(address - 0x6000) : address >> 8;
  }

  // Bank and control registers: an unchanged value remaps nothing.
  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    std::uint32_t& bank = banks.prg[address & 0x3];
    // The starting value 0xFF doesn't fit in six bits, so the first write after a reset is always
    // seen as a change.
    if (bank == (data & 0x3F)) return;
    bank = data & 0x3F;
    UpdatePrg();
  }

  // Writes the low (shift 0) or high (shift 8) byte of a 16-bit bank register; says whether it changed.
  static bool WriteByte(std::uint32_t& bank, std::uint32_t data, std::uint32_t shift) {
    // The shifted mask keeps the other byte: 0x1234 with data 0x56 and shift 8 becomes 0x5634.
    const std::uint32_t value = (bank & (0xFF00 >> shift)) | data << shift;
    if (bank == value) return false;
    bank = value;
    return true;
  }

  void Poke_9000(std::uint32_t address, std::uint32_t data) {
    if (WriteByte(banks.chr[address & 0x7], data, 0)) UpdateChr();
  }

  void Poke_A000(std::uint32_t address, std::uint32_t data) {
    if (WriteByte(banks.chr[address & 0x7], data, 8)) UpdateChr();
  }

  void Poke_B000(std::uint32_t address, std::uint32_t data) {
    if (WriteByte(banks.nmt[address & 0x3], data, 0)) UpdateNmt();
  }

  void Poke_B004(std::uint32_t address, std::uint32_t data) {
    if (WriteByte(banks.nmt[address & 0x3], data, 8)) UpdateNmt();
  }

  void Poke_C000(std::uint32_t, std::uint32_t data) {
    // Leaving early on an unchanged bit also skips the acknowledge below.
    if ((data & 0x1) == irq.enabled) return;
    CatchUp();
    irq.enabled = data & 0x1;
    // Only switching off acknowledges a pending IRQ; switching on leaves the IRQ line alone.
    if (!irq.enabled) cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  void Poke_C001(std::uint32_t, std::uint32_t data) {
    if (data == irq.mode) return;
    CatchUp();
    irq.SetMode(data);
  }

  // Same effect as writing a clear bit 0 to $C000, whatever the data; $C003 is its counterpart for
  // switching on.
  void Poke_C002(std::uint32_t, std::uint32_t) {
    if (!irq.enabled) return;
    CatchUp();
    irq.enabled = false;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  void Poke_C003(std::uint32_t, std::uint32_t) {
    if (irq.enabled) return;
    CatchUp();
    irq.enabled = true;
  }

  void Poke_C004(std::uint32_t, std::uint32_t data) {
    CatchUp();
    // With flip at 0x0F, data 0xF0 is stored as 0xFF. Clocks already due must be spent on the old
    // value, hence the catch-up.
    irq.prescaler = (data ^ irq.flip) & 0xFF;
  }

  void Poke_C005(std::uint32_t, std::uint32_t data) {
    CatchUp();
    irq.count = (data ^ irq.flip) & 0xFF;
  }

  // Needs no catch-up: the running counter never reads flip, and values stored earlier stay as
  // they are.
  void Poke_C006(std::uint32_t, std::uint32_t data) { irq.flip = data; }

  // Holds the PRG layout, the CHR layout and the name table source bits together, so all the
  // mappings are redone.
  void Poke_D000(std::uint32_t, std::uint32_t data) {
    if (regs.ctrl[0] == data) return;
    regs.ctrl[0] = data;
    UpdatePrg();
    UpdateExChr();
    UpdateChr();
    UpdateNmt();
  }

  void Poke_D001(std::uint32_t, std::uint32_t data) {
    if (regs.ctrl[1] == data) return;
    regs.ctrl[1] = data;
    UpdateNmt();
  }

  // Only bit 7 matters: UpdateNmt() compares it with bit 7 of each name table register.
  void Poke_D002(std::uint32_t, std::uint32_t data) {
    if (regs.ctrl[2] == data) return;
    regs.ctrl[2] = data;
    UpdateNmt();
  }

  // Outer bank bits for PRG and CHR; the name tables don't use them.
  void Poke_D003(std::uint32_t, std::uint32_t data) {
    if (regs.ctrl[3] == data) return;
    regs.ctrl[3] = data;
    UpdatePrg();
    UpdateExChr();
    UpdateChr();
  }

  // Tiles $FD and $FE at the end of either pattern table switch its 4K bank, after the fetch.
  std::uint32_t Access_Chr(std::uint32_t address) {
    const std::uint32_t data = chr.Peek(address);

    // Dropping bit 12 treats both pattern tables alike, and keeping bit 3 limits the match to the
    // tile's second plane, such as $0FD8-$0FDF.
    const std::uint32_t tile = address & 0xFF8;
    if (tile == 0xFD8 || tile == 0xFE8) {
      // The result is a CHR register number: $0FD8 gives 0 and $0FE8 gives 2 for the lower table,
      // $1FD8 gives 4 and $1FE8 gives 6 for the upper one.
      banks.chrLatch[address >> 12 & 0x1] = address >> 4 & ((address & 0x1000) ? 0x6 : 0x2);
      // The latch is recorded in every layout but remaps only in the 4K one.
      if ((regs.ctrl[0] >> 3 & 0x3) == 1) UpdateChrLatch();
    }
    return data;
  }

  void Hook_HActive() { ClockPatternFetches(FETCHES_HACTIVE); }
  void Hook_HBlank() { ClockPatternFetches(FETCHES_HBLANK); }

  // Pattern fetches, counted per scanline in two batches: one clock per fetch pair of dots, the
  // IRQ at the first wrap of the batch.
  void ClockPatternFetches(std::uint32_t fetches) {
    // With rendering off there are no fetches to count.
    if (!irq.IsEnabled(Irq::SOURCE_PPU_READ) || !ppu->IsEnabled()) return;

    bool raised = false;
    for (std::uint32_t i = 0; i < fetches; ++i) {
      // Clock() stands first in the condition, so the counter goes on through the rest of the
      // batch after the IRQ is raised.
      if (irq.Clock() && !raised) {
        raised = true;
        // Dates the IRQ within the batch: a wrap at i = 10 lies 20 dots after the current cycle.
        cpu->DoIRQ(Cpu::IRQ_EXT, cpu->GetCycles() + i * 2 * ppu->GetClock());
      }
    }
  }

  // IRQ registers: clocks due before a write count under the old settings.
  void CatchUp() {
    // The picture unit covers the A12 rises and pattern fetches, the timer below the CPU cycles.
    ppu->Update();
    irq.m2.Update();
  }

  void UpdatePrg() {
    const std::uint32_t layout = regs.ctrl[0] & 0x3;
    const std::uint32_t outer = regs.ctrl[3] >> 1 & 0x3;
    // With bit 2 clear the last bank is pinned to the end of the outer block, whatever register 3
    // holds.
    const std::uint32_t last = (regs.ctrl[0] & 0x04) ? banks.prg[3] : 0x3F;

    banks.prg6 = regs.ctrl[0] & 0x80;
    if (banks.prg6) {
      // Register 3 counts in the layout's own bank size, so it is turned into the last 8K page of
      // that bank: a value of 5 means page 23 in the 32K layout, 11 in the 16K one and 5 in the 8K
      // one.
      const std::uint32_t windows[4] = {banks.prg[3] * 4 + 3, banks.prg[3] * 2 + 1, banks.prg[3],
                                        Unscramble(banks.prg[3])};
      wrk.Source(1).SwapBank<SIZE_8K, 0x0000>((windows[layout] & 0x3F) | outer << 6);
    }

    // The outer bits are shifted by 4, 5 or 6 to suit the bank size, so in every layout they step
    // through the ROM in 512K blocks.
    switch (layout) {
      case 0:
        prg.SwapBank<SIZE_32K, 0x0000>((last & 0x0F) | outer << 4);
        break;
      case 1:
        prg.SwapBanks<SIZE_16K, 0x0000>((banks.prg[1] & 0x1F) | outer << 5, (last & 0x1F) | outer << 5);
        break;
      case 2:
        prg.SwapBanks<SIZE_8K, 0x0000>((banks.prg[0] & 0x3F) | outer << 6, (banks.prg[1] & 0x3F) | outer << 6,
                                       (banks.prg[2] & 0x3F) | outer << 6, (last & 0x3F) | outer << 6);
        break;
      default:
        prg.SwapBanks<SIZE_8K, 0x0000>(
            (Unscramble(banks.prg[0]) & 0x3F) | outer << 6, (Unscramble(banks.prg[1]) & 0x3F) | outer << 6,
            (Unscramble(banks.prg[2]) & 0x3F) | outer << 6, (Unscramble(last) & 0x3F) | outer << 6);
        break;
    }
  }

  void UpdateExChr() {
    // With bit 5 set there is no outer block and the CHR registers count with all 16 bits.
    if (regs.ctrl[3] & 0x20) {
      banks.exChrMask = 0xFFFF;
      banks.exChrBank = 0;
    } else {
      const std::uint32_t layout = regs.ctrl[0] >> 3 & 0x3;
      // Bits 0, 3 and 4 of the control register form the block number: 0x11 gives block 5.
      const std::uint32_t block = (regs.ctrl[3] & 0x1) | (regs.ctrl[3] >> 2 & 0x6);
      // The mask grows from 0x1F for 8K banks to 0xFF for 1K banks, and the shift with it, so a
      // block is 256K in each layout.
      banks.exChrMask = 0xFFU >> (3 - layout);
      banks.exChrBank = block << (layout + 5);
    }
  }

  void UpdateChr() const {
    // What is due is drawn with the old patterns before any bank moves.
    ppu->Update();

    switch (regs.ctrl[0] >> 3 & 0x3) {
      case 0:
        chr.SwapBank<SIZE_8K, 0x0000>(ExChr(banks.chr[0]));
        break;
      case 1:
        UpdateChrLatch();
        break;
      case 2:
        // The 2K layout uses the even registers only.
        chr.SwapBanks<SIZE_2K, 0x0000>(ExChr(banks.chr[0]), ExChr(banks.chr[2]), ExChr(banks.chr[4]),
                                       ExChr(banks.chr[6]));
        break;
      default:
        chr.SwapBanks<SIZE_1K, 0x0000>(ExChr(banks.chr[0]), ExChr(banks.chr[1]), ExChr(banks.chr[2]),
                                       ExChr(banks.chr[3]), ExChr(banks.chr[4]), ExChr(banks.chr[5]),
                                       ExChr(banks.chr[6]), ExChr(banks.chr[7]));
        break;
    }
  }

  void UpdateChrLatch() const {
    // The latches pick which registers supply the two 4K halves. Without the CHR latch they stay
    // at 0 and 4.
    chr.SwapBanks<SIZE_4K, 0x0000>(ExChr(banks.chr[banks.chrLatch[0]]), ExChr(banks.chr[banks.chrLatch[1]]));
  }

  void UpdateNmt() {
    // A bitwise test on the switch: On (2) always matches, Controlled (1) only while control bit 5
    // is set, Off (0) never.
    const bool extended = cartSwitches.ExtendedMirroring() & (0x2 | (regs.ctrl[0] >> 5 & 0x1));
    if (!extended) {
      // Plain mirroring goes through the shared handler, as if the program had written the value
      // itself.
      Poke_Nmt_Vh01(this, 0, regs.ctrl[1]);
      return;
    }

    ppu->Update();
    for (std::uint32_t slot = 0; slot < 4; ++slot) {
      // Control bit 6 puts all four name tables in CHR memory. Otherwise each goes there when its
      // bit 7 differs from that of $D002: register 0x80 against 0x00 does, against 0x80 it stays
      // in source 0.
      const bool fromChr = (regs.ctrl[0] & 0x40) || ((banks.nmt[slot] ^ regs.ctrl[2]) & 0x80);
      nmt.Source(fromChr ? 1 : 0).SwapBank<SIZE_1K>(slot * SIZE_1K, banks.nmt[slot]);
    }
  }

  // In the 1K layout with block 2, bank 0x123 becomes 0x223.
  std::uint32_t ExChr(std::uint32_t bank) const { return banks.exChrBank | (banks.exChrMask & bank); }

  // Bits 0-2 become bits 6-4 and bits 4-6 become bits 2-0; bit 3 is lost.

  static std::uint32_t Unscramble(std::uint32_t bank) {
    // For example, 0x12 becomes 0x24.
    return (bank & 0x01) << 6 | (bank & 0x02) << 4 | (bank & 0x04) << 2 | (bank & 0x10) >> 2 | (bank & 0x20) >> 4 |
           (bank & 0x40) >> 6;
  }

  struct Regs {
    std::uint32_t mul[2] = {};
    std::uint32_t tmp = 0;
    // Indexed by register, $D000 to $D003.
    std::uint32_t ctrl[4] = {};
  } regs;

  struct Banks {
    std::uint32_t prg[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    std::uint32_t chr[8] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    std::uint32_t nmt[4] = {};
    // Each entry is an index into chr, not a bank number.
    std::uint32_t chrLatch[2] = {0, 4};
    // This and exChrBank are derived by UpdateExChr() and aren't saved.
    std::uint32_t exChrMask = 0;
    std::uint32_t exChrBank = 0;
    // The window at $6000 shows the PRG-ROM page of wrk's source 1.
    bool prg6 = false;
  } banks;

  CartSwitches cartSwitches;
  Irq irq;
};

}  // namespace Vud::Core::Boards::JyCompany

ZVR_BOARD_FAMILY(jyCompanyFamily, ZVR_BOARD_MAKER(JyCompany::Standard))
