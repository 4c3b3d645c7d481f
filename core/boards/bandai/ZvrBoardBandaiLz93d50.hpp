#pragma once
// Bandai FCG and LZ93D50: eight 1K CHR registers, a 16K PRG register, mirroring and a 16-bit
// down-counter clocked by every CPU cycle. The registers sit at $6000 on boards without W-RAM
// and at $8000 on the one with it; the 512K board turns bit 0 of the CHR registers into the
// outer PRG line.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud::Core::Boards::Bandai {

class Lz93d50 : public Board {
 public:
  explicit Lz93d50(const Context& context);

  // Fires when a clock finds the low 16 bits at 0, and counts down on every clock.
  class Irq {
   public:
    void Reset(bool hard) {
      if (hard) *this = Irq();
    }
    bool Clock() { return (count-- & 0xFFFF) == 0; }
    // The same clocks in closed form, for the scheduled timer.
    std::uint32_t ClocksUntilIrq() const { return (count & 0xFFFF) + 1; }
    void Advance(std::uint32_t clocks) { count -= clocks; }

    // After the byte of the timer's connection.
    void Regs(Fields& each) {
      each.Word(latch, 0xFFFF);
      each.Word(count, 0xFFFF);
    }

    std::uint32_t count = 0;
    std::uint16_t latch = 0;
  };

  static constexpr std::uint32_t CHUNK_BLZ = AsciiId<'B', 'L', 'Z'>::V;

  // The CHR registers, kept for the outer PRG line of the 512K board.
  void Regs(Fields& each) {
    for (std::uint32_t& reg : regs) each(reg, 0xFF);
  }

 protected:
  void SubReset(bool hard) override;

  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_BLZ);
    if (IsOuterBankBoard()) Fields::SaveChunk(saver, CHUNK_REG, *this);
    saver.Begin(CHUNK_IRQ).Write8(irq.Connected() ? 1 : 0);
    Fields::Save(saver, irq.GetUnit());
    saver.End().End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_BLZ) return;

    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_REG && IsOuterBankBoard()) {
        Fields::Load(loader, *this);
      } else if (chunk == CHUNK_IRQ) {
        irq.Connect(loader.Read8() & 0x1);
        Fields::Load(loader, irq.GetUnit());
      }
    });
  }

  // The first address of the register blocks.
  std::uint32_t RegisterBase() const { return board.GetWram() ? 0x8000 : 0x6000; }

 private:
  bool IsOuterBankBoard() const { return prg.GetSource(0).Size() >= 0x80000; }

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_8008(std::uint32_t, std::uint32_t data) {
    prg.SwapBank<SIZE_16K, 0x0000>((prg.GetBank<SIZE_16K, 0x0000>() & 0x10) | (data & 0x0F));
  }
  void Poke_800A(std::uint32_t address, std::uint32_t data);
  void Poke_800B(std::uint32_t, std::uint32_t data) {
    irq.Update();
    Irq& unit = irq.GetUnit();
    unit.latch = static_cast<std::uint16_t>((unit.latch & 0xFF00) | (data & 0xFF));
  }
  void Poke_800C(std::uint32_t, std::uint32_t data) {
    irq.Update();
    Irq& unit = irq.GetUnit();
    unit.latch = static_cast<std::uint16_t>((data & 0xFF) << 8 | (unit.latch & 0x00FF));
  }

  std::uint32_t regs[8] = {};
  Timer::M2<Irq, 1u> irq;
};

}  // namespace Vud::Core::Boards::Bandai
