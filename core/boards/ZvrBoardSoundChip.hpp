#pragma once
// What the cartridge sound chips share around their own synthesis: the start that hands the
// sound unit a chip already reset and set, the level the volume settings give it, the clock
// of voices whose timers count oscillator cycles, and the filter that takes the DC offset out
// of the sum (the VRC7 mixes without it). A chip adds its voices, registers and state.

#include <algorithm>
#include <cstdint>

#include "core/ZvrApu.hpp"
#include "core/ZvrState.hpp"

namespace Vud::Core::Boards {

class SoundChip : public Apu::Channel {
 public:
  // The chunks of a chip's state that more than one chip names: a voice's or the chip's
  // registers, the first two square voices, an envelope.
  static constexpr std::uint32_t CHUNK_REG = AsciiId<'R', 'E', 'G'>::V;
  static constexpr std::uint32_t CHUNK_SQ0 = AsciiId<'S', 'Q', '0'>::V;
  static constexpr std::uint32_t CHUNK_SQ1 = AsciiId<'S', 'Q', '1'>::V;
  static constexpr std::uint32_t CHUNK_ENV = AsciiId<'E', 'N', 'V'>::V;

 protected:
  explicit SoundChip(Apu& apu, bool needsClock = false) : Apu::Channel(apu, needsClock) {}

  // The last step of a chip's constructor, where Reset and UpdateSettings reach the chip's
  // own: connected, the chip counts as audible from the start when its volume is not zero.
  void Start(bool connect) {
    Reset();
    const bool audible = UpdateSettings();
    if (connect) Connect(audible);
  }

  // Takes the level the settings give the chip (its volume, scaled to the chip's loudness),
  // silent while muted, and starts the filter afresh, its history being of the old settings.
  // Returns whether the chip can sound.
  bool SetLevel(std::uint32_t level) {
    output = IsMuted() ? 0 : level;
    dcBlocker.Reset();
    return level != 0;
  }

  // The oscillator clock for timers that count down by rate a sample and reload periods that
  // are multiples of fixed. Neither is ever zero: a zero would keep a timer from coming back up.
  void GetTimerClock(Apu::Cycle& rate, Apu::Cycle& fixed) const {
    GetOscillatorClock(rate, fixed);
    rate = std::max<Apu::Cycle>(rate, 1);
    fixed = std::max<Apu::Cycle>(fixed, 1);
  }

  // The voices' sum at the chip's level, filtered.
  Apu::Sample Mix(std::uint32_t sum) { return dcBlocker.Apply(static_cast<Apu::Sample>(output * sum / 85)); }

  std::uint32_t output = 0;
  Apu::Channel::DcBlocker dcBlocker;
};

}  // namespace Vud::Core::Boards
