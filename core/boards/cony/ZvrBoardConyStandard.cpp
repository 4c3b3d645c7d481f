// Cony: 16K or 8K PRG banking with an outer 256K block, a PRG window at $6000 on boards
// without W-RAM, eight 1K CHR banks (four 2K banks with 512K of CHR), a 16-bit CPU-cycle IRQ
// counter that counts up or down, a scratch byte at $5100 and, on three known games, a
// region switch read at $5000.

#include <cstdint>
#include <memory>

#include "core/ZvrCpu.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrDipSwitches.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Cony {

namespace {

constexpr std::uint32_t STEP_UP = 0x0001;
constexpr std::uint32_t STEP_DOWN = 0xFFFF;

// The games that read a region switch at $5000, by the CRC-32 of their PRG-ROM.
bool HasRegionSwitch(const Ram& prg) {
  const std::uint32_t crc = Crc32::Compute(prg.Mem(), prg.Size());
  return crc == 0x1030C4EB || crc == 0x1461D1F8 || crc == 0xD0350E25;
}

}  // namespace

class Standard : public Board {
 public:
  explicit Standard(const Context& context)
      : Board(context),
        irq(*context.cpu),
        cartSwitches(HasRegionSwitch(context.prg) ? new CartSwitches : nullptr) {}

  // Runs from the written value towards 0 by the step; reaching 0 raises the IRQ and stops it.
  class Irq {
   public:
    void Reset(bool hard) {
      if (hard) *this = Irq();
    }

    bool Clock() {
      if (!enabled || !count) return false;

      count = (count + step) & 0xFFFF;
      if (count) return false;

      enabled = 0;
      return true;
    }

    // The same clocks in closed form, for the scheduled timer.
    std::uint32_t ClocksUntilIrq() const {
      if (!enabled || !count) return Timer::NEVER;
      return step == STEP_UP ? 0x10000 - count : count;
    }
    void Advance(std::uint32_t clocks) {
      if (!enabled || !count) return;
      count = (step == STEP_UP ? count + clocks : count - clocks) & 0xFFFF;
      if (!count) enabled = 0;
    }

    // After the byte that packs the enable and the direction.
    void Regs(Fields& each) { each.Word(count, 0xFFFF); }

    std::uint32_t enabled = 0;
    std::uint32_t count = 0;
    std::uint32_t step = STEP_UP;  // 1 up, 0xFFFF down (modulo the 16-bit count)
  };

  class CartSwitches : public DipSwitches {
   public:
    std::uint32_t NumDips() const override { return 1; }
    std::uint32_t NumValues(std::uint32_t) const override { return 2; }
    const char* GetDipName(std::uint32_t) const override { return "Region"; }
    const char* GetValueName(std::uint32_t, std::uint32_t v) const override { return v ? "Asia" : "US"; }
    std::uint32_t GetValue(std::uint32_t) const override { return value; }
    void SetValue(std::uint32_t, std::uint32_t v) override { value = v; }

    std::uint32_t value = 0;  // 0 "US", 1 "Asia"
  };

  static constexpr std::uint32_t CHUNK_CNY = AsciiId<'C', 'N', 'Y'>::V;
  static constexpr std::uint32_t CHUNK_PR8 = AsciiId<'P', 'R', '8'>::V;
  static constexpr std::uint32_t CHUNK_LAN = AsciiId<'L', 'A', 'N'>::V;

  void Regs(Fields& each) {
    each(regs.ctrl, 0xFF);
    for (std::uint32_t& bank : regs.prg) each(bank, PRG_BITS);
    each(regs.base, 0xFF);
  }

 private:
  void SubReset(bool hard) override {
    irq.Reset(hard, true);

    if (hard) {
      regs = Registers();
      scratch = 0;
    }

    UpdatePrg();

    MapPeeks<Standard, &Standard::Peek_5000>(0x5000, 0x5000);
    MapPeeks<Standard, &Standard::Peek_5100>(0x5100, 0x51FF);
    MapPokes<Standard, &Standard::Poke_5100>(0x5100, 0x51FF);

    if (!board.GetWram()) MapPeeks<Standard, &Standard::Peek_6000>(0x6000, 0x7FFF);

    // Four pages repeat through $8000-$8FFF, picked by address bits 8-9.
    MapPokes<Standard, &Standard::Poke_8000>(0x8000, 0x8FFF, 0x300, 0x000);
    MapPokes<Standard, &Standard::Poke_8100>(0x8000, 0x8FFF, 0x300, 0x100);
    MapPokes<Standard, &Standard::Poke_8200>(0x8000, 0x8FFF, 0x301, 0x200);
    MapPokes<Standard, &Standard::Poke_8201>(0x8000, 0x8FFF, 0x301, 0x201);
    MapPokes<Standard, &Standard::Poke_8300>(0x8000, 0x8FFF, 0x310, 0x300);
    if (chr.GetSource(0).Size() != 0x80000) {
      MapPokes<Standard, &Standard::Poke_8310_0>(0x8000, 0x8FFF, 0x318, 0x310);
    } else {
      // The 2K CHR banks answer at $8310-$8311 and $8316-$8317 only.
      MapPokes<Standard, &Standard::Poke_8310_1>(0x8000, 0x8FFF, 0x31E, 0x310);
      MapPokes<Standard, &Standard::Poke_8310_1>(0x8000, 0x8FFF, 0x31E, 0x316);
    }

    for (const std::uint32_t address : {0xB000U, 0xB0FFU, 0xB100U})
      MapPokes<Standard, &Standard::Poke_8000>(address, address);
  }

  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_CNY);
    Fields::SaveChunk(saver, CHUNK_REG, *this);
    saver.Begin(CHUNK_PR8).Write8(static_cast<std::uint8_t>(scratch)).End();

    const Irq& unit = irq.GetUnit();
    saver.Begin(CHUNK_IRQ);
    saver.Write8(static_cast<std::uint8_t>((unit.enabled ? 0x1 : 0x0) | (unit.step != STEP_UP ? 0x2 : 0x0)));
    Fields::Save(saver, unit);
    saver.End();

    if (cartSwitches) saver.Begin(CHUNK_LAN).Write8(cartSwitches->value ? 1 : 0).End();
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_CNY) return;
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_REG) {
        Fields::Load(loader, *this);
      } else if (chunk == CHUNK_PR8) {
        scratch = loader.Read8();
      } else if (chunk == CHUNK_IRQ) {
        Irq& unit = irq.GetUnit();
        const std::uint32_t flags = loader.Read8();
        unit.enabled = flags & 0x1;
        unit.step = flags & 0x2 ? STEP_DOWN : STEP_UP;
        Fields::Load(loader, unit);
      } else if (chunk == CHUNK_LAN && cartSwitches) {
        cartSwitches->value = loader.Read8() & 0x1;
      }
    });
  }

  Device QueryDevice(DeviceType type) override {
    if (type == DEVICE_DIP_SWITCHES) return static_cast<DipSwitches*>(cartSwitches.get());
    return nullptr;
  }

  void UpdatePrg() {
    if (regs.ctrl & 0x10) {
      prg.SwapBanks<SIZE_8K, 0x0000>(regs.prg[0], regs.prg[1]);
      prg.SwapBank<SIZE_8K, 0x4000>(regs.prg[2]);
      wrk.SwapBank<SIZE_8K, 0x0000>(0x1F);
    } else {
      prg.SwapBanks<SIZE_16K, 0x0000>(regs.base & 0x3F, (regs.base & 0x30) | 0x0F);
      wrk.SwapBank<SIZE_8K, 0x0000>(regs.prg[3]);
    }
  }

  std::uint32_t Peek_5000(std::uint32_t) { return cartSwitches && !cartSwitches->value ? 0x00 : 0xFF; }
  std::uint32_t Peek_5100(std::uint32_t) { return scratch; }
  void Poke_5100(std::uint32_t, std::uint32_t data) { scratch = data; }

  std::uint32_t Peek_6000(std::uint32_t address) {
    return regs.ctrl & 0x20 ? wrk.Peek(address - 0x6000) : address >> 8;
  }

  void Poke_8000(std::uint32_t, std::uint32_t data) {
    if (data == regs.base) return;

    regs.base = data;
    UpdatePrg();
  }

  void Poke_8100(std::uint32_t address, std::uint32_t data) {
    const std::uint32_t diff = regs.ctrl ^ data;
    regs.ctrl = data;

    if (diff & 0x10) UpdatePrg();

    if (diff & 0xC0) {
      irq.Update();
      irq.GetUnit().step = data & 0x40 ? STEP_DOWN : STEP_UP;
    }

    if (diff & 0x03) Poke_Nmt_Vh01(this, address, data);
  }

  void Poke_8200(std::uint32_t, std::uint32_t data) {
    irq.Update();
    Irq& unit = irq.GetUnit();
    unit.count = (unit.count & 0xFF00) | data;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  void Poke_8201(std::uint32_t, std::uint32_t data) {
    irq.Update();
    Irq& unit = irq.GetUnit();
    unit.count = (data << 8) | (unit.count & 0x00FF);
    // The enable is sampled from the control register by this write only.
    unit.enabled = regs.ctrl & 0x80;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  void Poke_8300(std::uint32_t address, std::uint32_t data) {
    std::uint32_t& reg = regs.prg[address & 0x3];
    if ((data & PRG_BITS) == reg) return;

    reg = data & PRG_BITS;
    UpdatePrg();
  }

  // The outer bits come from the base register as it is now; a later base write leaves CHR alone.
  void Poke_8310_0(std::uint32_t address, std::uint32_t data) {
    ppu->Update();
    chr.Source(0).SwapBank<SIZE_1K>((address & 0x7) << 10, data | ((regs.base << 4) & 0x300));
  }

  void Poke_8310_1(std::uint32_t address, std::uint32_t data) {
    ppu->Update();
    chr.Source(0).SwapBank<SIZE_2K>((address & 0x3) << 11, data);
  }

  static constexpr std::uint32_t PRG_BITS = 0x1F;

  struct Registers {
    std::uint32_t ctrl = 0;
    std::uint32_t prg[4] = {0, 0, 0, 0};
    std::uint32_t base = 0;
  } regs;

  std::uint32_t scratch = 0;
  Timer::M2<Irq, 1u> irq;
  std::unique_ptr<CartSwitches> cartSwitches;
};

}  // namespace Vud::Core::Boards::Cony

ZVR_BOARD_FAMILY(conyFamily, ZVR_BOARD_MAKER(Cony::Standard))
