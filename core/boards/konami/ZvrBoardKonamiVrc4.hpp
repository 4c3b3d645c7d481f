#pragma once
// Konami VRC4: two switchable 8K PRG banks with a swap mode, eight 1K CHR banks written as
// nibble pairs, mirroring, optional W-RAM and the VRC IRQ counter. The chip's two
// register-select inputs sit on different CPU address lines on different cartridges, so the
// ports are decoded from the wiring that the chip description gives.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud::Core::Boards::Konami {

template <class Self>
struct ChrNibblePokers;

// The nibble pair rule of the VRC2 and VRC4 CHR registers on one 1K slot of CHR source 0.
void SwapChrNibble(Ppu& ppu, Ppu::ChrMem& chr, std::uint32_t slot, std::uint32_t shift, std::uint32_t nibble);

class Vrc4 : public Board {
 public:
  explicit Vrc4(const Context& context);

  // The counting unit: an 8-bit up-counter reloaded from a latch, clocked every CPU cycle or,
  // through a prescaler, once per scanline's worth of them.
  class BaseIrq {
   public:
    void Reset(bool) { *this = BaseIrq(); }
    bool Clock();
    // The same clocks in closed form, for the scheduled timer.
    std::uint32_t ClocksUntilIrq() const;
    void Advance(std::uint32_t clocks);

    std::uint32_t control = 0;  // bit 0: enable after acknowledge; bit 2: cycle mode
    std::uint32_t prescaler = 0;
    std::uint32_t count = 0;
    std::uint32_t latch = 0;
  };

  // The counter on the CPU-cycle timer, whose connection is the counter's enable. VRC6 and VRC7
  // boards and some unlicensed ones own one too.
  class Irq : public Timer::M2<BaseIrq, 1u> {
   public:
    explicit Irq(Cpu& cpu);

    // Keeps the enable on a soft reset and registers the timer hook.
    void Reset(bool hard);

    void WriteLatch0(std::uint32_t data) {
      Update();
      GetUnit().latch = (GetUnit().latch & 0xF0) | (data & 0x0F);
    }
    void WriteLatch1(std::uint32_t data) {
      Update();
      GetUnit().latch = (GetUnit().latch & 0x0F) | (data & 0x0F) << 4;
    }
    void WriteLatch(std::uint32_t data) {
      Update();
      GetUnit().latch = data & 0xFF;
    }
    void Toggle(std::uint32_t data);
    void Toggle();

    void SaveState(State::Saver& saver, std::uint32_t id) const;
    void LoadState(State::Loader& loader);

    // The board chunk of the VRC6 and VRC7: the counter and the sound chip beside it.
    template <typename Sound>
    void SaveWithSound(State::Saver& saver, std::uint32_t id, const Sound& sound) const {
      saver.Begin(id);
      SaveState(saver, CHUNK_IRQ);
      sound.SaveState(saver, CHUNK_SND);
      saver.End();
    }

    template <typename Sound>
    void LoadWithSound(State::Loader& loader, Sound& sound) {
      loader.ReadChunks([&](std::uint32_t chunk) {
        if (chunk == CHUNK_IRQ)
          LoadState(loader);
        else if (chunk == CHUNK_SND)
          sound.LoadState(loader);
      });
    }

   private:
    Cpu& line;
  };

  // The address line wired to the given pin of the named chip ("PRG A2" gives 2), or fallback
  // when the chip or a usable line is missing.
  static std::uint32_t GetLineShift(const Context& context, const wchar_t* chip, std::uint32_t pin,
                                    std::uint32_t fallback);
  static std::uint32_t GetPrgLineShift(const Context& context, std::uint32_t pin, std::uint32_t fallback);

  // The register number 0-3 that an address selects through the two wired lines.
  static std::uint32_t RegisterOf(std::uint32_t address, std::uint32_t line1, std::uint32_t line0) {
    return (address >> line1 & 0x1) << 1 | (address >> line0 & 0x1);
  }

  static constexpr std::uint32_t CHUNK_KV4 = AsciiId<'K', 'V', '4'>::V;

 protected:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_KV4);
    saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(prgSwap)).End();
    irq.SaveState(saver, CHUNK_IRQ);
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_KV4) return;
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_REG)
        prgSwap = loader.Read8() & 0x2;
      else if (chunk == CHUNK_IRQ)
        irq.LoadState(loader);
    });
  }

  void Poke_6000(std::uint32_t address, std::uint32_t data) { wrk.Poke(address - 0x6000, data); }
  void Poke_8000(std::uint32_t, std::uint32_t data) { prg.Source(0).SwapBank<SIZE_8K>(prgSwap * SIZE_8K, data); }
  void Poke_9000(std::uint32_t address, std::uint32_t data);
  // One half of a 1K CHR slot: Shift 0 the low nibble, 4 the high one.
  template <std::uint32_t Slot, std::uint32_t Shift>
  void Poke_Chr(std::uint32_t, std::uint32_t data) {
    SwapChrNibble(*ppu, chr, Slot, Shift, data);
  }
  friend struct ChrNibblePokers<Vrc4>;
  void Poke_F000(std::uint32_t, std::uint32_t data) { irq.WriteLatch0(data); }
  void Poke_F001(std::uint32_t, std::uint32_t data) { irq.WriteLatch1(data); }
  void Poke_F002(std::uint32_t, std::uint32_t data) { irq.Toggle(data); }
  void Poke_F003(std::uint32_t, std::uint32_t) { irq.Toggle(); }

  Irq irq;
  const std::uint32_t prgLine1;
  const std::uint32_t prgLine0;
  std::uint32_t prgSwap = 0;  // 0 or 2, also the 8K slot that the $8000 register fills
};

// The handlers of the VRC2 and VRC4 CHR registers at $B000-$EFFF: a row per 4K of address, a
// column per register number (bit 0 picks the half, bit 1 the slot of the pair). Self befriends
// it and has Poke_Chr<Slot, Shift>.
template <class Self>
struct ChrNibblePokers {
  static const Io::Port::Poker rows[4][4];
};

template <class Self>
const Io::Port::Poker ChrNibblePokers<Self>::rows[4][4] = {
    {&Io::Poker<Self, &Self::template Poke_Chr<0, 0>>, &Io::Poker<Self, &Self::template Poke_Chr<0, 4>>,
     &Io::Poker<Self, &Self::template Poke_Chr<1, 0>>, &Io::Poker<Self, &Self::template Poke_Chr<1, 4>>},
    {&Io::Poker<Self, &Self::template Poke_Chr<2, 0>>, &Io::Poker<Self, &Self::template Poke_Chr<2, 4>>,
     &Io::Poker<Self, &Self::template Poke_Chr<3, 0>>, &Io::Poker<Self, &Self::template Poke_Chr<3, 4>>},
    {&Io::Poker<Self, &Self::template Poke_Chr<4, 0>>, &Io::Poker<Self, &Self::template Poke_Chr<4, 4>>,
     &Io::Poker<Self, &Self::template Poke_Chr<5, 0>>, &Io::Poker<Self, &Self::template Poke_Chr<5, 4>>},
    {&Io::Poker<Self, &Self::template Poke_Chr<6, 0>>, &Io::Poker<Self, &Self::template Poke_Chr<6, 4>>,
     &Io::Poker<Self, &Self::template Poke_Chr<7, 0>>, &Io::Poker<Self, &Self::template Poke_Chr<7, 4>>}};

}  // namespace Vud::Core::Boards::Konami
