#pragma once
// Jaleco SS88006: three 8K PRG and eight 1K CHR banks written one nibble at a time, W-RAM
// enable bits, mirroring, a CPU-cycle IRQ counter narrowed to 16, 12, 8 or 4 bits, and the
// port that starts the voice chip's speech.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/jaleco/ZvrBoardJalecoSpeech.hpp"

namespace Vud::Core::Boards::Jaleco {

class Ss88006 : public Board {
 public:
  explicit Ss88006(const Context& context) : Board(context), irq(*context.cpu), sound(context) {}

  // Counts down through the bits of the mask only and stops at zero there.
  class Irq {
   public:
    void Reset(bool hard);
    bool Clock();
    // The same clocks in closed form, for the scheduled timer: the mask is the low bits.
    std::uint32_t ClocksUntilIrq() const { return (count & mask) ? count & mask : Timer::NEVER; }
    void Advance(std::uint32_t clocks) {
      if (count & mask) count = (count - clocks) & 0xFFFF;
    }

    // After the byte that packs the mask's width and the timer's connection.
    void Regs(Fields& each) {
      each.Word(latch, 0xFFFF);
      each.Word(count, 0xFFFF);
    }

    std::uint32_t mask = 0xFFFF;
    std::uint32_t count = 0;
    std::uint32_t latch = 0;
  };

  const Speech& GetSpeech() const { return sound; }

  static constexpr std::uint32_t CHUNK_JS8 = AsciiId<'J', 'S', '8'>::V;

  // The last byte written to the voice port, kept on boards with the voice chip.
  void Regs(Fields& each) { each(voice, 0xFF); }

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  // One nibble of the 8K PRG bank at $8000 + Address, or of the 1K CHR bank at Address.
  template <std::uint32_t Address, bool High>
  void Poke_Prg(std::uint32_t address, std::uint32_t data);
  template <std::uint32_t Address, bool High>
  void Poke_Chr(std::uint32_t address, std::uint32_t data);

  void Poke_9002(std::uint32_t, std::uint32_t data) {
    wrk.Source(0)->SetSecurity(data & 0x1, (data & 0x2) && board.GetWram());
  }

  template <std::uint32_t Nibble>
  void Poke_E000(std::uint32_t address, std::uint32_t data);

  void Poke_F000(std::uint32_t, std::uint32_t) {
    irq.Update();
    irq.GetUnit().count = irq.GetUnit().latch;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  void Poke_F001(std::uint32_t, std::uint32_t data) {
    irq.Update();
    irq.GetUnit().mask = MaskOf(data);
    irq.Connect(data & 0x1);
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  // A sample starts when bit 1 falls while bits 0 and 2-4 hold still; bits 2-6 number it.
  void Poke_F003(std::uint32_t, std::uint32_t data) {
    const std::uint32_t old = voice;
    voice = data & 0xFF;
    if ((old & 0x02) && !(voice & 0x02) && ((old ^ voice) & 0x1D) == 0) sound.Play(voice >> 2 & 0x1F);
  }

  static std::uint32_t MaskOf(std::uint32_t bits) {
    return (bits & 0x8) ? 0x000F : (bits & 0x4) ? 0x00FF : (bits & 0x2) ? 0x0FFF : 0xFFFF;
  }

  static std::uint32_t BitsOf(std::uint32_t mask) {
    return mask == 0x000F ? 0x8 : mask == 0x00FF ? 0x4 : mask == 0x0FFF ? 0x2 : 0x0;
  }

  Timer::M2<Irq, 1> irq;
  Speech sound;
  std::uint32_t voice = 0;
};

}  // namespace Vud::Core::Boards::Jaleco
