/*
 * Register writes set up two pulse voices and a PCM level, and GetSample turns them into one mixed
 * sample per call. UpdateSettings supplies the clock values behind every period, so it has to run
 * again when the rate or clock changes. Clock advances envelopes and length counters, and a length
 * counter that runs out silences its voice through the active flag. Register accesses call Update
 * before they read or change voice state.
 */
#include "core/boards/vud/ZvrBoardMmc5Sound.hpp"

#include <algorithm>

namespace Vud::Core::Boards {

// One row per duty setting, one column per step: high for 1, 2, 4 and 6 of 8 steps. The last row
// is the second inverted.
const std::uint8_t Mmc5Sound::Square::dutyHigh[4][8] = {
    {0, 1, 0, 0, 0, 0, 0, 0},
    {0, 1, 1, 0, 0, 0, 0, 0},
    {0, 1, 1, 1, 1, 0, 0, 0},
    {1, 0, 0, 1, 1, 1, 1, 1},
};

void Mmc5Sound::Square::UpdateFrequency(Apu::Cycle scale) { frequency = scale * 2 * (waveLength + 1); }

Apu::Sample Mmc5Sound::Square::GetSample(Apu::Cycle rate) {
  if (!active) return 0;

  timer -= static_cast<std::int32_t>(rate);
  if (timer >= 0) return dutyHigh[duty][step] ? envelope.output : 0;

  // The sample period spans one or more step boundaries: weigh each step by its share.
  std::uint32_t high = dutyHigh[duty][step] ? static_cast<std::uint32_t>(timer + static_cast<std::int32_t>(rate)) : 0;
  // Ends only because frequency is nonzero, which UpdateActive demands before it sets active. With
  // timer 3, rate 8 and frequency 10, the old step gets 3, the next gets 5, and timer ends at 5.
  do {
    step = (step + 1) & 0x7;
    const std::uint32_t part = std::min<std::uint32_t>(static_cast<std::uint32_t>(-timer), frequency);
    if (dutyHigh[duty][step]) high += part;
    timer += static_cast<std::int32_t>(frequency);
  } while (timer < 0);

  // Adding rate / 2 rounds to nearest, and the 64-bit product cannot overflow. A high of 3 in a
  // rate of 8 at volume 80 gives (4 + 240) / 8 = 30.
  return static_cast<Apu::Sample>((rate / 2 + static_cast<std::uint64_t>(high) * static_cast<std::uint32_t>(envelope.output)) /
                                  rate);
}

void Mmc5Sound::Square::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id);
  saver.Begin(CHUNK_REG)
      .Write8(static_cast<std::uint8_t>(waveLength & 0xFF))
      .Write8(static_cast<std::uint8_t>(waveLength >> 8))
      .Write8(static_cast<std::uint8_t>(duty))
      .End();
  lengthCounter.SaveState(saver, CHUNK_LEN);
  envelope.SaveState(saver, CHUNK_ENV);
  saver.End();
}

void Mmc5Sound::Square::LoadState(State::Loader& loader, Apu::Cycle scale) {
  loader.ReadChunks([&](std::uint32_t id) {
    if (id == CHUNK_REG) {
      const std::uint32_t low = loader.Read8();
      const std::uint32_t high = loader.Read8();
      waveLength = (low | high << 8) & 0x7FF;
      duty = loader.Read8() & 0x3;
      // Timer and step are not in the state, so the waveform restarts from its first step.
      timer = 0;
      step = 0;
      UpdateFrequency(scale);
    } else if (id == CHUNK_LEN) {
      lengthCounter.LoadState(loader);
    } else if (id == CHUNK_ENV) {
      envelope.LoadState(loader);
    }
  });
  // Must follow the whole read, since it needs both the length count and the wave length, which
  // come from different chunks.
  UpdateActive();
}

Mmc5Sound::Mmc5Sound(Apu& apu, bool connect) : SoundChip(apu, true) { Start(connect); }

void Mmc5Sound::Reset() {
  halfToggle = false;
  // Fresh voices have frequency 0 and stay silent until a register write recomputes it; rate,
  // scale and framePeriod survive.
  for (Square& square : squares) square = Square();
  pcm = Pcm();
  dcBlocker.Reset();
}

bool Mmc5Sound::UpdateSettings() {
  SetLevel(GetVolume(SOUND_CHANNEL));
  GetTimerClock(rate, scale);

  for (Square& square : squares) {
    square.UpdateFrequency(scale);
    square.UpdateActive();
  }

  const Apu::Cycle cycle = GetCpuClock(1);
  const std::uint32_t divider = std::max<std::uint32_t>(GetCpuClockDivider() * cycle * 240, 1);
  // Dividing before multiplying keeps the period a whole number of CPU cycles, apart from the
  // floor of 1.
  framePeriod = std::max<Apu::Cycle>(GetCpuClockBase() / divider * cycle, 1);
  // Unlike the other chips, muted it tells the sound unit it cannot sound.
  return output != 0;
}

void Mmc5Sound::WriteSquareReg0(std::uint32_t channel, std::uint32_t data) {
  Update();
  Square& square = squares[channel & 1];
  square.envelope.Write(data);
  square.duty = data >> 6 & 0x3;
}

void Mmc5Sound::WriteSquareReg1(std::uint32_t channel, std::uint32_t data) {
  Update();
  Square& square = squares[channel & 1];
  // Replaces the low 8 of 11 bits: 0x2FF written with 0x10 becomes 0x210.
  square.waveLength = (square.waveLength & 0x700) | (data & 0xFF);
  square.UpdateFrequency(scale);
  square.UpdateActive();
}

void Mmc5Sound::WriteSquareReg2(std::uint32_t channel, std::uint32_t data) {
  Update();
  Square& square = squares[channel & 1];
  // Restarts the duty sequence but leaves timer running.
  square.step = 0;
  square.envelope.start = 1;
  square.lengthCounter.Write(data);
  square.waveLength = (square.waveLength & 0xFF) | (data & 0x7) << 8;
  square.UpdateFrequency(scale);
  square.UpdateActive();
}

void Mmc5Sound::WritePcmReg0(std::uint32_t data) {
  Update();
  pcm.enabled = !(data & 0x1);
  // The sample is kept while disabled, so enabling brings the last written level back.
  pcm.output = pcm.enabled ? pcm.sample : 0;
}

void Mmc5Sound::WritePcmReg1(std::uint32_t data) {
  Update();
  pcm.sample = static_cast<std::int32_t>((data & 0xFF) * 64);
  pcm.output = pcm.enabled ? pcm.sample : 0;
}

void Mmc5Sound::WriteCtrl(std::uint32_t data) {
  Update();
  for (std::uint32_t i = 0; i < 2; ++i) {
    squares[i].lengthCounter.Enable(data >> i & 0x1);
    // Clearing a bit silences at once. Setting it does not start the voice; that waits for the
    // next UpdateActive.
    if (!(data >> i & 0x1)) squares[i].active = false;
  }
}

std::uint32_t Mmc5Sound::ReadCtrl() {
  Update();
  return (squares[0].lengthCounter.count ? 0x1U : 0x0U) | (squares[1].lengthCounter.count ? 0x2U : 0x0U);
}

Apu::Cycle Mmc5Sound::Clock(Apu::Cycle time, Apu::Cycle clockScale, Apu::Cycle target) {
  const Apu::Cycle period = std::max<Apu::Cycle>(clockScale * framePeriod, 1);
  // Runs at least once and returns the first time past target: from 0 with period 10 and target 25
  // it returns 30.
  do {
    for (Square& square : squares) square.envelope.Clock();

    // Length counters move on every second pass, and a looping envelope holds its voice's counter
    // still.
    if (halfToggle) {
      for (Square& square : squares) {
        if (!square.envelope.Looping() && square.lengthCounter.Clock()) square.active = false;
      }
    }
    halfToggle = !halfToggle;
    time += period;
  } while (time <= target);

  return time;
}

Apu::Sample Mmc5Sound::GetSample() {
  if (!output) return 0;

  const std::uint32_t sum = static_cast<std::uint32_t>(squares[0].GetSample(rate) + squares[1].GetSample(rate) + pcm.output);
  return Mix(2 * sum);
}

void Mmc5Sound::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id);
  saver.Begin(CHUNK_CLK).Write8(halfToggle ? 1 : 0).End();
  squares[0].SaveState(saver, CHUNK_SQ0);
  squares[1].SaveState(saver, CHUNK_SQ1);
  saver.Begin(CHUNK_PCM)
      .Write8(pcm.enabled ? 1 : 0)
      .Write8(static_cast<std::uint8_t>(pcm.sample / 64))
      .End();
  saver.End();
}

void Mmc5Sound::LoadState(State::Loader& loader) {
  loader.ReadChunks([&](std::uint32_t id) {
    if (id == CHUNK_CLK) {
      halfToggle = loader.Read8() & 0x1;
    } else if (id == CHUNK_SQ0 || id == CHUNK_SQ1) {
      squares[id == CHUNK_SQ1].LoadState(loader, scale);
    } else if (id == CHUNK_PCM) {
      pcm.enabled = loader.Read8() & 0x1;
      pcm.sample = loader.Read8() * 64;
      // Output is not saved but derived again, as the register writes do.
      pcm.output = pcm.enabled ? pcm.sample : 0;
    }
  });
}

}  // namespace Vud::Core::Boards
