/*
 * Maps the board's bank, IRQ and sound registers by the cartridge's wiring and synthesizes two
 * square channels and a saw. Writes reach either the shared VRC4 counter or a Sound method, which
 * calls Update before touching a channel, so that earlier output keeps the old settings, and then
 * refreshes the values derived from the registers. Sound::UpdateSettings supplies the two clock
 * values all channels share: rate, the time one sample takes, and fixed, the unit of their
 * periods. GetSample averages each channel over that time and mixes the sum.
 */
#include "core/boards/konami/ZvrBoardKonamiVrc6.hpp"

#include <algorithm>

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Konami {

// The bench and some hosts build boards without handing over the sound unit; the CPU owns it.
Vrc6::Vrc6(const Context& context)
    : Board(context),
      irq(*context.cpu),
      sound(context.SoundUnit(), true),
      prgLine1(Vrc4::GetLineShift(context, L"Konami VRC VI", 9, 1)),
      prgLine0(Vrc4::GetLineShift(context, L"Konami VRC VI", 10, 0)) {}

void Vrc6::SubReset(bool hard) {
  irq.Reset(hard);

  Map(0x8000, 0x8FFF, PrgSwap16k0());
  Map(0xC000, 0xCFFF, PrgSwap8k2());

  using Poker = Io::Port::Poker;
  static const Poker soundPokers[3][3] = {
      {&Io::Poker<Vrc6, &Vrc6::Poke_9000<0>>, &Io::Poker<Vrc6, &Vrc6::Poke_9001<0>>,
       &Io::Poker<Vrc6, &Vrc6::Poke_9002<0>>},
      {&Io::Poker<Vrc6, &Vrc6::Poke_9000<1>>, &Io::Poker<Vrc6, &Vrc6::Poke_9001<1>>,
       &Io::Poker<Vrc6, &Vrc6::Poke_9002<1>>},
      {&Io::Poker<Vrc6, &Vrc6::Poke_B000>, &Io::Poker<Vrc6, &Vrc6::Poke_B001>, &Io::Poker<Vrc6, &Vrc6::Poke_B002>}};
  static const Poker chrPokers[2][4] = {{&Poke_Chr_1k_0, &Poke_Chr_1k_1, &Poke_Chr_1k_2, &Poke_Chr_1k_3},
                                        {&Poke_Chr_1k_4, &Poke_Chr_1k_5, &Poke_Chr_1k_6, &Poke_Chr_1k_7}};
  static const Poker irqPokers[3] = {&Io::Poker<Vrc6, &Vrc6::Poke_F000>, &Io::Poker<Vrc6, &Vrc6::Poke_F001>,
                                     &Io::Poker<Vrc6, &Vrc6::Poke_F002>};

  // The register-select lines come from the cartridge's wiring, known only at run time: the
  // register of each address is worked out one address at a time.
  for (std::uint32_t address = 0x9000; address <= 0xFFFF; ++address) {
    const std::uint32_t r = Vrc4::RegisterOf(address, prgLine1, prgLine0);
    switch (address >> 12) {
      case 0x9:
      case 0xA:
      case 0xB:
        // Register 3 gets a handler only in the $B000 page; in the $9000, $A000 and $F000 pages
        // this loop leaves it alone.
        if (r < 3)
          cpu->Map(address).Set(soundPokers[(address >> 12) - 0x9][r]);
        else if (address >= 0xB000)
          cpu->Map(address).Set(&Io::Poker<Vrc6, &Vrc6::Poke_B003>);
        break;
      case 0xD:
      case 0xE:
        cpu->Map(address).Set(chrPokers[(address >> 12) - 0xD][r]);
        break;
      case 0xF:
        if (r < 3) cpu->Map(address).Set(irqPokers[r]);
        break;
      default:
        break;
    }
  }
}

// The sound chip.

void Vrc6::Sound::Square::UpdateSettings(std::uint32_t fixed) {
  active = CanOutput();
  // The + 1 keeps the period above zero at wave length 0 while fixed is nonzero, which the loop in
  // GetSample needs in order to end.
  frequency = fixed * (waveLength + 1);
}

std::uint32_t Vrc6::Sound::Square::GetSample(std::uint32_t rate) {
  if (!active) return 0;

  const std::int32_t old = timer;
  timer -= static_cast<std::int32_t>(rate);
  // timer is what remains of the current step; when the sample ends inside that step the level is
  // constant and needs no averaging.
  if (timer >= 0) return step < duty ? volume : 0;

  // Weigh the high steps of the sample by the time spent in them.
  std::uint64_t high = step < duty ? static_cast<std::uint32_t>(old) : 0;
  do {
    step = (step + 1) & 0xF;
    // Each pass adds the time spent in one step, whole or cut short by the sample's end. With 30
    // left, rate 100 and period 50 the parts are 30, 50 and 20, and timer ends at 30.
    if (step < duty) high += std::min<std::uint64_t>(frequency, static_cast<std::uint32_t>(-timer));
    timer += static_cast<std::int32_t>(frequency);
  } while (timer < 0);
  return static_cast<std::uint32_t>((rate / 2 + high * volume) / rate);
}

void Vrc6::Sound::Saw::UpdateSettings(std::uint32_t fixed) {
  active = CanOutput();
  // One saw step lasts twice as long as a square step of the same wave length.
  frequency = fixed * (waveLength + 1) * 2;
}

std::uint32_t Vrc6::Sound::Saw::GetSample(std::uint32_t rate) {
  if (!active) return 0;

  const std::int32_t old = timer;
  timer -= static_cast<std::int32_t>(rate);
  // Drops the low three bits of the 8-bit accumulator and scales the rest by 512, as the squares'
  // volume is.
  if (timer >= 0) return (amp >> 3) << 9;

  // The accumulator grows by phase for six steps and restarts on the seventh.
  std::uint64_t sum = std::uint64_t{static_cast<std::uint32_t>(old)} * amp;
  do {
    if (++step >= 7) step = 0;
    // Step 0 starts over at phase, not at 0: phase $20 runs $20, $40 and on to $E0, then $20
    // again. Phases above 36 wrap before the restart, as 7 * 37 = 259 leaves 3.
    amp = (phase + (step ? amp : 0)) & 0xFF;
    sum += std::uint64_t{amp} * std::min<std::uint64_t>(frequency, static_cast<std::uint32_t>(-timer));
    timer += static_cast<std::int32_t>(frequency);
  } while (timer < 0);
  return static_cast<std::uint32_t>((rate / 2 + ((sum >> 3) << 9)) / rate);
}

Vrc6::Sound::Sound(Apu& apu, bool connect) : SoundChip(apu) { Start(connect); }

bool Vrc6::Sound::UpdateSettings() {
  const bool audible = SetLevel(GetVolume(Apu::CHANNEL_VRC6));
  // Must come before the channel updates, whose periods are multiples of fixed; later register
  // writes reuse the stored value.
  GetTimerClock(rate, fixed);
  for (Square& square : squares) square.UpdateSettings(fixed);
  saw.UpdateSettings(fixed);
  return audible;
}

void Vrc6::Sound::WriteSquareReg0(std::uint32_t channel, std::uint32_t data) {
  Update();
  Square& square = squares[channel & 1];
  square.volume = (data & 0x0F) << 9;
  square.digitized = data & 0x80;
  // Gives 1 to 8 high steps out of 16: data $3F means duty 4, a quarter of the wave, at volume 15.
  square.duty = (data >> 4 & 0x7) + 1;
  square.active = square.CanOutput();
}

void Vrc6::Sound::WriteSquareReg1(std::uint32_t channel, std::uint32_t data) {
  Update();
  Square& square = squares[channel & 1];
  square.SetLow(data);
  square.UpdateSettings(fixed);
}

void Vrc6::Sound::WriteSquareReg2(std::uint32_t channel, std::uint32_t data) {
  Update();
  Square& square = squares[channel & 1];
  square.SetHigh(data);
  square.UpdateSettings(fixed);
}

void Vrc6::Sound::WriteSawReg0(std::uint32_t data) {
  Update();
  saw.phase = data & 0x3F;
  saw.active = saw.CanOutput();
}

void Vrc6::Sound::WriteSawReg1(std::uint32_t data) {
  Update();
  saw.SetLow(data);
  saw.UpdateSettings(fixed);
}

void Vrc6::Sound::WriteSawReg2(std::uint32_t data) {
  Update();
  saw.SetHigh(data);
  saw.UpdateSettings(fixed);
}

Apu::Sample Vrc6::Sound::GetSample() {
  // With no output the channels are not run, so their timers and steps stand still meanwhile.
  if (!output) return 0;
  // A square gives at most 15 << 9 = 7680 and the saw less than 16384, so the sum stays below
  // 32768.
  return Mix(squares[0].GetSample(rate) + squares[1].GetSample(rate) + saw.GetSample(rate));
}

void Vrc6::Sound::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id);
  for (std::uint32_t i = 0; i < 2; ++i) {
    const Square& square = squares[i];
    // Volume is stored without its scale and duty less 1, so that both fit the last byte: volume
    // 15 with duty 4 gives $7B.
    const std::uint8_t data[4] = {static_cast<std::uint8_t>((square.enabled ? 0x1 : 0x0) | (square.digitized ? 0x2 : 0x0)),
                                  static_cast<std::uint8_t>(square.waveLength & 0xFF),
                                  static_cast<std::uint8_t>(square.waveLength >> 8),
                                  static_cast<std::uint8_t>((square.volume >> 9) << 3 | (square.duty - 1))};
    saver.Begin(i ? CHUNK_SQ1 : CHUNK_SQ0).Begin(CHUNK_REG).Write(data, sizeof data).End().End();
  }
  const std::uint8_t data[3] = {static_cast<std::uint8_t>((saw.enabled ? 0x1 : 0x0) | saw.phase << 1),
                                static_cast<std::uint8_t>(saw.waveLength & 0xFF),
                                static_cast<std::uint8_t>(saw.waveLength >> 8)};
  saver.Begin(CHUNK_SAW).Begin(CHUNK_REG).Write(data, sizeof data).End().End();
  saver.End();
}

void Vrc6::Sound::LoadState(State::Loader& loader) {
  loader.ReadChunks([&](std::uint32_t chunk) {
    if (chunk != CHUNK_SQ0 && chunk != CHUNK_SQ1 && chunk != CHUNK_SAW) return;
    loader.ReadChunks([&](std::uint32_t reg) {
      if (reg == CHUNK_REG) {
        std::uint8_t data[4] = {};
        loader.Read(data, chunk == CHUNK_SAW ? 3 : 4);
        const std::uint32_t waveLength = (data[2] << 8 | data[1]) & WAVE_LENGTH_BITS;
        if (chunk == CHUNK_SAW) {
          // The position within the wave is not part of the saved data, so a loaded channel starts
          // from zero.
          saw.timer = 0;
          saw.step = 0;
          saw.amp = 0;
          saw.phase = data[0] >> 1 & 0x3F;
          saw.enabled = data[0] & 0x1;
          saw.waveLength = waveLength;
          // Comes after the fields are restored, since the period is not saved but worked out from
          // the wave length and the current fixed.
          saw.UpdateSettings(fixed);
        } else {
          Square& square = squares[chunk == CHUNK_SQ1];
          square.timer = 0;
          square.step = 0;
          square.duty = (data[3] & 0x7) + 1;
          square.volume = (data[3] >> 3 & 0x0F) << 9;
          square.enabled = data[0] & 0x1;
          square.digitized = data[0] & 0x2;
          square.waveLength = waveLength;
          square.UpdateSettings(fixed);
        }
      }
    });
  });
}

}  // namespace Vud::Core::Boards::Konami

ZVR_BOARD_FAMILY(konamiVrc6Family, ZVR_BOARD_MAKER(Konami::Vrc6))
