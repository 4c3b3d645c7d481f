// Bootleg boards of a disk game moved to cartridge: a few bank registers and a counter of CPU
// cycles whose IRQ comes a fixed number of cycles after the game arms it.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardWrapIrq.hpp"

namespace Vud::Core::Boards::Btl {

// The boards whose only state is a wrapping counter of BITS bits, saved as chunk CHUNK.
template <unsigned BITS, std::uint32_t CHUNK>
class CounterBoard : public Board {
 public:
  explicit CounterBoard(const Context& context) : Board(context), irq(*context.cpu) {}

  using Irq = WrapIrq<BITS>;


 protected:
  void SubSave(State::Saver& saver) const override { irq.GetUnit().SaveChunk(saver, CHUNK); }
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id == CHUNK) irq.GetUnit().LoadChunk(loader);
  }

  Timer::M2<Irq, 1u> irq;
};

// Eight 1K CHR and four 8K PRG registers on address & 0x0F, and a 16-bit counter.
class Smb3 : public CounterBoard<16, AsciiId<'B', 'S', '3'>::V> {
 public:
  using CounterBoard::CounterBoard;

  static constexpr std::uint32_t CHUNK_BS3 = AsciiId<'B', 'S', '3'>::V;

 private:
  void SubReset(bool hard) override {
    irq.Reset(hard, true);
    MapPokes<Smb3, &Smb3::Poke_8000>(0x8000, 0xFFFF, 0xD, 0x0);
    MapPokes<Smb3, &Smb3::Poke_8001>(0x8000, 0xFFFF, 0xD, 0x1);
    MapPokes<Smb3, &Smb3::Poke_8004>(0x8000, 0xFFFF, 0xC, 0x4);
    MapPokes<Smb3, &Smb3::Poke_8008>(0x8000, 0xFFFF, 0xC, 0x8);
    MapPokes<Smb3, &Smb3::Poke_800C>(0x8000, 0xFFFF, 0xF, 0xC);
    MapPokes<Smb3, &Smb3::Poke_800D>(0x8000, 0xFFFF, 0xF, 0xD);
    MapPokes<Smb3, &Smb3::Poke_800E>(0x8000, 0xFFFF, 0xF, 0xE);
    MapPokes<Smb3, &Smb3::Poke_800F>(0x8000, 0xFFFF, 0xF, 0xF);
  }

  void UpdateChr(std::uint32_t address, std::uint32_t bank) const {
    ppu->Update();
    chr.Source(0).SwapBank<SIZE_1K>((address & 0x7) << 10, bank);
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) { UpdateChr(address, data & 0xFE); }
  void Poke_8001(std::uint32_t address, std::uint32_t data) { UpdateChr(address, data | 0x01); }
  void Poke_8004(std::uint32_t address, std::uint32_t data) { UpdateChr(address, data); }

  // The outer two slots take the upper 128K of the ROM.
  void Poke_8008(std::uint32_t address, std::uint32_t data) {
    const std::uint32_t slot = address & 0x3;
    prg.Source(0).SwapBank<SIZE_8K>(slot << 13, slot == 0 || slot == 3 ? data | 0x10 : data);
  }

  void Poke_800C(std::uint32_t address, std::uint32_t data) { Poke_Nmt_Hv(this, address, data); }

  void Poke_800D(std::uint32_t, std::uint32_t) {
    irq.Update();
    irq.GetUnit().count = 0;
    irq.GetUnit().enabled = 0;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  void Poke_800E(std::uint32_t, std::uint32_t data) {
    irq.Update();
    irq.GetUnit().count = (irq.GetUnit().count & 0xFF00) | data;
  }

  void Poke_800F(std::uint32_t, std::uint32_t data) {
    irq.Update();
    irq.GetUnit().count = (data << 8) | (irq.GetUnit().count & 0x00FF);
    irq.GetUnit().enabled = 1;
  }
};

// Fixed banks around one 8K register at $C000, the ROM's 8K bank 6 at $6000 and a 12-bit
// counter started at $A000 and stopped and cleared at $8000.
class Smb2a : public CounterBoard<12, AsciiId<'B', '2', 'A'>::V> {
 public:
  using CounterBoard::CounterBoard;

  static constexpr std::uint32_t CHUNK_B2A = AsciiId<'B', '2', 'A'>::V;

 private:
  void SubReset(bool hard) override {
    irq.Reset(hard, true);
    if (hard) {
      prg.SwapBanks<SIZE_8K, 0x0000>(4, 5, 0, 7);
      wrk.SwapBank<SIZE_8K, 0x0000>(6);
    }
    // The base's window reader whatever the W-RAM size.
    Map(0x6000, 0x7FFF, WramPeek());
    MapPokes<Smb2a, &Smb2a::Poke_8000>(0x8000, 0x9FFF);
    MapPokes<Smb2a, &Smb2a::Poke_A000>(0xA000, 0xBFFF);
    Map(0xE000, 0xFFFF, PrgSwap8k2());
  }

  void Poke_8000(std::uint32_t, std::uint32_t) {
    irq.Update();
    irq.GetUnit().enabled = 0;
    irq.GetUnit().count = 0;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  // Enables without touching the count: a second write does not restart it.
  void Poke_A000(std::uint32_t, std::uint32_t) {
    irq.Update();
    irq.GetUnit().enabled = 1;
  }
};

// A bit-swapped 8K register at $C000 and a free-running count that fires 4096 cycles into
// every frame while enabled; both ports sit in 33-address windows of $4020-$5FFF.
class Smb2b : public Board {
 public:
  explicit Smb2b(const Context& context) : Board(context), irq(*context.cpu) {}

  class Irq {
   public:
    void Reset(bool hard) {
      if (hard) count = 0;
    }
    bool Clock() { return count++ == 4095; }

    // After the byte of the timer's connection.
    void Regs(Fields& each) { each.Word(count, 0xFFFF); }

    std::uint32_t count = 0;
  };

  static constexpr std::uint32_t CHUNK_S2B = AsciiId<'S', '2', 'B'>::V;

 private:
  void SubReset(bool hard) override {
    irq.Reset(hard, !hard && irq.Connected());
    if (hard) {
      prg.SwapBanks<SIZE_8K, 0x0000>(8, 9, 0, 11);
      wrk.SwapBank<SIZE_8K, 0x0000>(15);
    }
    // Each window holds 33 addresses, $xx20-$xx40 of every 128 ($4020-$4040, $40A0-$40C0, ...);
    // address bit 8 picks the port.
    MapPokes<Smb2b, &Smb2b::Poke_4020>(0x4020, 0x5FFF, 0x160, 0x020);
    MapPokes<Smb2b, &Smb2b::Poke_4020>(0x4020, 0x5FFF, 0x17F, 0x040);
    MapPokes<Smb2b, &Smb2b::Poke_4120>(0x4020, 0x5FFF, 0x160, 0x120);
    MapPokes<Smb2b, &Smb2b::Poke_4120>(0x4020, 0x5FFF, 0x17F, 0x140);
    // The base's window reader whatever the W-RAM size.
    Map(0x6000, 0x7FFF, WramPeek());
  }

  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_S2B).Begin(CHUNK_IRQ).Write8(irq.Connected() ? 1 : 0);
    Fields::Save(saver, irq.GetUnit());
    saver.End().End();
  }
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_S2B) return;
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_IRQ) {
        irq.Connect(loader.Read8() & 0x1);
        Fields::Load(loader, irq.GetUnit());
      }
    });
  }

  // The count starts again with every frame.
  void Sync(Event event, Input::Controllers*) override {
    if (event == EVENT_END_FRAME) irq.GetUnit().count = 0;
  }

  // Data bit 0 is bank bit 2, bits 1-2 are bank bits 0-1.
  void Poke_4020(std::uint32_t, std::uint32_t data) {
    prg.SwapBank<SIZE_8K, 0x4000>(((data & 0x1) << 2) | ((data >> 1) & 0x3) | (data & 0x8));
  }

  void Poke_4120(std::uint32_t, std::uint32_t data) {
    irq.Update();
    irq.Connect(data & 0x1);
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  // The timer's connection is the enable.
  Timer::M2<Irq, 1u> irq;
};

// One 32K register on the larger ROMs, the ROM's last 12K at $5000-$7FFF and a 12-bit counter.
class Smb2c : public CounterBoard<12, AsciiId<'B', '2', 'C'>::V> {
 public:
  explicit Smb2c(const Context& context) : CounterBoard(context), prgTail(context.prg.Size() - SIZE_32K) {}

  static constexpr std::uint32_t CHUNK_B2C = AsciiId<'B', '2', 'C'>::V;

 private:
  void SubReset(bool hard) override {
    irq.Reset(hard, true);
    const bool large = prg.GetSource(0).Size() > 0x10000;
    if (hard) prg.SwapBank<SIZE_32K, 0x0000>(large ? 1 : 0);
    if (large) MapPokes<Smb2c, &Smb2c::Poke_4022>(0x4022, 0x4022);
    MapPokes<Smb2c, &Smb2c::Poke_4122>(0x4122, 0x4122);
    MapPeeks<Smb2c, &Smb2c::Peek_5000>(0x5000, 0x7FFF);
  }

  std::uint32_t Peek_5000(std::uint32_t address) {
    const Ram& rom = prg.GetSource(0);
    return rom[(address + prgTail) & rom.Masking()];
  }

  void Poke_4022(std::uint32_t, std::uint32_t data) { prg.SwapBank<SIZE_32K, 0x0000>(data & 0x1); }

  void Poke_4122(std::uint32_t, std::uint32_t data) {
    irq.Update();
    cpu->ClearIRQ(Cpu::IRQ_EXT);
    irq.GetUnit().enabled = data & 0x3;
    irq.GetUnit().count = 0;
  }

  const std::uint32_t prgTail;
};

}  // namespace Vud::Core::Boards::Btl

ZVR_BOARD_FAMILY(btlSmbFamily, ZVR_BOARD_MAKER(Btl::Smb3), ZVR_BOARD_MAKER(Btl::Smb2a), ZVR_BOARD_MAKER(Btl::Smb2b),
                 ZVR_BOARD_MAKER(Btl::Smb2c))
