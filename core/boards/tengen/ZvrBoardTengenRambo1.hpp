#pragma once
// Tengen RAMBO-1: an MMC3-like chip with sixteen register numbers (three switchable PRG banks,
// 2K or 1K CHR modes) and one counter that counts either rising edges of A12 or groups of four
// CPU cycles, as the game chooses at $C001.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud::Core::Boards::Tengen {

class Rambo1 : public Board {
 public:
  explicit Rambo1(const Context& context) : Board(context), irq(*context.cpu, *context.ppu) {}

  struct Regs {
    void Reset();

    std::uint8_t chr[8] = {};  // R0-R5, R8, R9
    std::uint8_t prg[3] = {};  // R6, R7, R15
    std::uint8_t ctrl = 0;     // register number, 1K CHR mode (bit 5), PRG mode (bit 6), CHR inversion (bit 7)
  };

  class Irq {
   public:
    // A latch of 0 asks for an IRQ on every clock; any other latch counts latch + 1 clocks after
    // a reload.
    struct Unit {
      void Reset(bool hard);
      bool Clock();

      std::uint32_t count = 0;
      std::uint32_t latch = 0;
      std::uint32_t reload = 0;
      std::uint32_t enabled = 0;
    };

    Irq(Cpu& cpu, Ppu& ppu);

    void Reset(bool hard);
    // Picks the clock: groups of four CPU cycles, or A12 edges through the picture unit's hook.
    void SetCycleCounting(bool cycles);
    bool IsCycleCounting() const { return m2.Connected(); }
    // Before a write to the counter: the edges and cycles due so far count under the old state.
    void Update();

    Unit unit;

   private:
    Ppu& ppu;

   public:
    Timer::A12<Unit&, 16u, 2u> a12;
    // Runs also while the edges count, so that switching to cycles never replays old ones.
    Timer::M2<Unit&, 4u> m2;
  };

  static constexpr std::uint32_t CHUNK_TR1 = AsciiId<'T', 'R', '1'>::V;
  static constexpr std::uint32_t CHUNK_CLK = AsciiId<'C', 'L', 'K'>::V;

 protected:
  static constexpr std::uint32_t CTRL_CHR_1K = 0x20, CTRL_PRG_SWAP = 0x40, CTRL_CHR_SWAP = 0x80;

  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  virtual void UpdateChr() const;

  void UpdatePrg() {
    if (regs.ctrl & CTRL_PRG_SWAP)
      prg.SwapBanks<SIZE_8K, 0x0000>(regs.prg[2], regs.prg[0], regs.prg[1], ~0U);
    else
      prg.SwapBanks<SIZE_8K, 0x0000>(regs.prg[0], regs.prg[1], regs.prg[2], ~0U);
  }

  Regs regs;
  Irq irq;

 private:
  void Poke_8000(std::uint32_t, std::uint32_t data) {
    const std::uint32_t changed = regs.ctrl ^ data;
    regs.ctrl = static_cast<std::uint8_t>(data);

    if (changed & CTRL_PRG_SWAP) UpdatePrg();
    if (changed & (CTRL_CHR_1K | CTRL_CHR_SWAP)) UpdateChr();
  }

  void Poke_8001(std::uint32_t address, std::uint32_t data);

  void Poke_C000(std::uint32_t, std::uint32_t data) {
    irq.Update();
    irq.unit.latch = data;
  }

  void Poke_C001(std::uint32_t, std::uint32_t data) {
    irq.Update();
    irq.unit.reload = 1;
    irq.SetCycleCounting(data & 0x1);
  }

  void Poke_E000(std::uint32_t, std::uint32_t) {
    irq.Update();
    irq.unit.enabled = 0;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  void Poke_E001(std::uint32_t, std::uint32_t) {
    irq.Update();
    irq.unit.enabled = 1;
  }
};

}  // namespace Vud::Core::Boards::Tengen
