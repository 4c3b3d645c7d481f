/*
 * Turns writes to the registers at 0x4040-0x408A into the samples of a 64-step wavetable voice
 * whose pitch a 32-entry modulation table can bend. Two paths advance the sound: Clock() counts
 * CPU time and steps the volume and sweep envelopes, while GetSample() moves the modulator and the
 * wave once per output sample. They meet in the envelope gains, which GetSample() reads as
 * loudness and modulation depth. Every register write that takes effect calls Update() before it
 * changes a field. The flags active and modActive are derived from the registers, so code that
 * changes their inputs must recompute them.
 */
#include "core/ZvrFdsSound.hpp"

#include <algorithm>

#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"

namespace Vud {
namespace Core {

namespace {

constexpr std::uint32_t CHUNK_MAS = AsciiId<'M', 'A', 'S'>::V;
constexpr std::uint32_t CHUNK_REG = AsciiId<'R', 'E', 'G'>::V;
constexpr std::uint32_t CHUNK_WAV = AsciiId<'W', 'A', 'V'>::V;
constexpr std::uint32_t CHUNK_VOL = AsciiId<'V', 'O', 'L'>::V;
constexpr std::uint32_t CHUNK_SWP = AsciiId<'S', 'W', 'P'>::V;
constexpr std::uint32_t CHUNK_MOD = AsciiId<'M', 'O', 'D'>::V;
constexpr std::uint32_t CHUNK_RAM = AsciiId<'R', 'A', 'M'>::V;

constexpr std::uint32_t CTRL_WAVE = 0x80;

void PokeNop(void*, std::uint32_t, std::uint32_t) {}
constexpr std::uint32_t CTRL_ENVELOPES = 0x40;
constexpr std::uint32_t REG_DIRECT = 0x80;
constexpr std::uint32_t REG_INCREASE = 0x40;
constexpr std::uint32_t MAX_OUTPUT = 32;
constexpr std::uint32_t SOUND_CHANNEL = 5;

std::uint8_t Limit(std::uint8_t gain) { return std::min<std::uint8_t>(gain, MAX_OUTPUT); }

}  // namespace

// Indexed by the 3-bit codes in modTable. RESET is a marker, not an amount: GetSample() tests for
// it and sets the bias to 0 instead of adding it.
const std::int8_t FdsSound::Modulator::steps[8] = {0, 1, 2, 4, RESET, -4, -2, -1};
const std::uint8_t FdsSound::masterVolumes[4] = {240, 160, 120, 96};

void FdsSound::Envelope::Reset() {
  counter = 0;
  reg = 0;
  gain = 0;
  output = 0;
}

// With REG_DIRECT set the low six bits become the gain at once; otherwise they are the speed and
// the gain carries on from where it was. A direct gain may reach 63, but output stops at 32.
void FdsSound::Envelope::Write(std::uint32_t data) {
  reg = static_cast<std::uint8_t>(data);
  counter = data & 0x3F;
  if (data & REG_DIRECT) {
    gain = data & 0x3F;
    output = Limit(gain);
  }
}

// The gain moves once in every (reg & 0x3F) + 1 calls. A direct gain of 40 cannot rise further,
// and when falling it takes nine moves before output drops from 32 to 31.
void FdsSound::Envelope::Clock() {
  if (reg & REG_DIRECT) return;
  if (counter) {
    --counter;
    return;
  }
  counter = reg & 0x3F;
  if (reg & REG_INCREASE) {
    if (gain < MAX_OUTPUT) ++gain;
  } else if (gain) {
    --gain;
  }
  output = Limit(gain);
}

void FdsSound::Envelope::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id).Write8(reg).Write8(counter).Write8(gain).End();
}

// The output is not in the state, so it is worked out again from the gain. The masks hold both
// fields to the six bits a register write could give them.
void FdsSound::Envelope::LoadState(State::Loader& loader) {
  reg = loader.Read8();
  counter = loader.Read8() & 0x3F;
  gain = loader.Read8() & 0x3F;
  output = Limit(gain);
}

// Reset() has to come first, because UpdateSettings() ends in CanOutput(), which reads the
// control, frequency and waveWrite fields.
FdsSound::FdsSound(Apu& apu, bool connect) : Apu::Channel(apu, true) {
  Reset();
  const bool audible = UpdateSettings();
  if (connect) Connect(audible);
}

// Clearing control leaves the voice off, since its bits mean enabled here; it stays silent until a
// write to 0x4083 with bit 7 clear and a nonzero frequency.
void FdsSound::Reset() {
  active = false;
  frequency = 0;
  wavePosition = 0;
  latchedVolume = 0;
  waveWrite = false;
  modActive = false;
  modHalt = false;
  modPosition = 0;
  modFrequency = 0;
  modTimer = 0;
  bias = 0;
  envelopeCounter = 0;
  envelopePeriod = 0;
  volume.Reset();
  sweep.Reset();
  std::fill(std::begin(wave), std::end(wave), std::uint8_t{0});
  std::fill(std::begin(modTable), std::end(modTable), std::uint8_t{0});
  control = 0;
  masterVolume = masterVolumes[0];
  lastOutput = 0;
  dcBlocker.Reset();
}

bool FdsSound::UpdateSettings() {
  envelopeTick = GetCpuClock(1) * 8;
  Apu::Cycle rate, scale;
  GetOscillatorClock(rate, scale);
  modRate = rate;
  // Never zero: the modulator and the wave position divide and loop by these.
  modClock = std::max<Apu::Cycle>(scale << 16, 1);
  sampleRate = std::max<std::uint32_t>(GetSampleRate(), 1);
  cpuClockBase = GetCpuClockBase();
  // The shift by 16 makes the frequency a fraction of 65536, as it does for modClock. GetSample()
  // divides by this value to get the wave's advance per sample.
  cpuClock = (GetCpuClock(1) * GetCpuClockDivider()) << 16;
  lastOutput = 0;
  const std::uint32_t level = GetVolume(SOUND_CHANNEL) * 69 / 85;
  // Muting zeroes only outputVolume, which also stops the wave through CanOutput(). The return
  // value ignores muting and tells whether the channel has any volume set.
  outputVolume = IsMuted() ? 0 : level;
  dcBlocker.Reset();
  active = CanOutput();
  return level != 0;
}

bool FdsSound::CanOutput() const { return (control & CTRL_WAVE) && frequency && !waveWrite && outputVolume; }

// The register's index is not kept, so it is found again from the volume, which works because the
// four entries differ. The mask turns a failed search, 4, into 0.
std::uint32_t FdsSound::MasterVolumeIndex() const {
  return static_cast<std::uint32_t>(std::find(std::begin(masterVolumes), std::end(masterVolumes), masterVolume) -
                                    std::begin(masterVolumes)) &
         3;
}

// Bends the frequency by m/64, where m comes from the signed 7-bit bias times the gain. With
// frequency 1000 and gain 32, bias 0x10 is 16, so t is 512, m is 32 and the result is 1500. Bias
// 0x70 is -16, so t & 0xFFF is 3584, m is 224 and wraps to -32, and the result is 500.
std::uint32_t FdsSound::ModulatedFrequency(std::uint32_t frequency, std::uint32_t bias, std::uint32_t gain) {
  const std::int32_t b = static_cast<std::int32_t>(bias & 0x3F) - static_cast<std::int32_t>(bias & 0x40);
  const std::int32_t t = b * static_cast<std::int32_t>(gain);
  std::int32_t m = (t & 0xFFF) >> 4;
  if (!(bias & 0x40)) {
    if (t & 0xF) m += 2;
    // Large positive products wrap to a downward bend: 194 becomes -64. Since m never goes below
    // -64 in either branch, the subtraction at the end reaches 0 at the lowest and cannot
    // underflow.
    if (m >= 194) m = ((m - 258) & 0x7F) - 128;
  } else if (m >= 192) {
    m = (m & 0x7F) - 128;
  }
  const std::int64_t p = std::int64_t{m} * frequency;
  return p >= 0 ? frequency + static_cast<std::uint32_t>(p / 64) : frequency - static_cast<std::uint32_t>(-p / 64);
}

// Ticks at least once, then until time has passed target, and returns the time at which the next
// tick is due.
Apu::Cycle FdsSound::Clock(Apu::Cycle time, Apu::Cycle scale, Apu::Cycle target) {
  const Apu::Cycle tick = envelopeTick * scale;
  do {
    Tick();
    time += tick;
  } while (time <= target);
  return time;
}

// The envelopes are clocked once in every envelopePeriod + 1 ticks, and not at all when the period
// is 0. With a period of 2 and an envelope speed of 3, the gain moves every 3 × 4 = 12 ticks.
void FdsSound::Tick() {
  if (envelopeCounter) {
    --envelopeCounter;
    return;
  }
  envelopeCounter = envelopePeriod;
  if (envelopePeriod && (control & CTRL_ENVELOPES)) {
    volume.Clock();
    sweep.Clock();
  }
}

Apu::Sample FdsSound::GetSample() {
  if (modActive) {
    // The modulator runs even while the voice is inactive, so the bias keeps moving. What is left
    // in modTimer after the loop carries over to the next sample.
    modTimer -= std::int64_t{modRate} * modFrequency;
    while (modTimer < 0) {
      // The position counts 64 half-steps over 32 entries, so each code is applied twice in a row.
      const std::int8_t step = Modulator::steps[modTable[modPosition >> 1]];
      // The mask keeps the bias a 7-bit two's complement number: 0x3F plus 1 becomes 0x40, which
      // is a jump from 63 to -64.
      bias = step == Modulator::RESET ? 0 : static_cast<std::uint32_t>(static_cast<std::int32_t>(bias) + step) & 0x7F;
      modTimer += modClock;
      modPosition = (modPosition + 1) & 0x3F;
    }
  }

  std::uint32_t sample = 0;
  if (active) {
    const std::uint32_t pitch = sweep.gain ? ModulatedFrequency(frequency, bias, sweep.gain) : frequency;
    // wavePosition counts in units of 1/sampleRate of a wave step, so no fraction needs storing.
    // At 48000 Hz a position of 96000 is wave entry 2, and the wave wraps at 64 × 48000.
    const std::uint64_t cycle = std::uint64_t{64} * sampleRate;
    const std::uint64_t step = std::uint64_t{pitch} * cpuClockBase / cpuClock;
    const std::uint32_t next = static_cast<std::uint32_t>((wavePosition + step) % cycle);
    // A smaller position means the wave has wrapped. The volume is taken over only there, so an
    // envelope change is not heard in the middle of a wave.
    if (next < wavePosition) latchedVolume = volume.output;
    wavePosition = next;
    sample = masterVolume * wave[(wavePosition / sampleRate) & 0x3F] * latchedVolume / 30;
  }

  // A low-pass filter that weighs the previous output twice. When the voice stops, the level
  // decays, as in 300, 200, 133, instead of dropping straight to zero.
  const std::int32_t smoothed = static_cast<std::int32_t>((sample + 2 * static_cast<std::uint32_t>(lastOutput)) / 3);
  lastOutput = smoothed;
  return dcBlocker.Apply(static_cast<Apu::Sample>(outputVolume * static_cast<std::uint32_t>(smoothed) / 85));
}

void FdsSound::MapPorts(Cpu& cpu, Io::Port::Peeker openBus) {
  for (std::uint32_t address = 0x4040; address <= 0x407F; ++address)
    cpu.Map(address).Set(this, &Io::Peeker<FdsSound, &FdsSound::Peek_4040>,
                         &Io::Poker<FdsSound, &FdsSound::Poke_4040>);

  using Poke = Io::Port::Poker;
  static const Poke sounds[] = {&Io::Poker<FdsSound, &FdsSound::Poke_4080>, nullptr,
                                &Io::Poker<FdsSound, &FdsSound::Poke_4082>, &Io::Poker<FdsSound, &FdsSound::Poke_4083>,
                                &Io::Poker<FdsSound, &FdsSound::Poke_4084>, &Io::Poker<FdsSound, &FdsSound::Poke_4085>,
                                &Io::Poker<FdsSound, &FdsSound::Poke_4086>, &Io::Poker<FdsSound, &FdsSound::Poke_4087>,
                                &Io::Poker<FdsSound, &FdsSound::Poke_4088>, &Io::Poker<FdsSound, &FdsSound::Poke_4089>,
                                &Io::Poker<FdsSound, &FdsSound::Poke_408A>};
  for (std::uint32_t i = 0; i < std::size(sounds); ++i) {
    // The empty entry stands for 0x4081, which keeps the mapping it already had.
    if (!sounds[i]) continue;
    // The registers read back as open bus; only their writes reach the voice.
    cpu.Map(0x4080 + i).Set(this, openBus, sounds[i]);
  }
  cpu.Map(0x4090).Set(this, &Io::Peeker<FdsSound, &FdsSound::Peek_4090>, &PokeNop);
  cpu.Map(0x4092).Set(this, &Io::Peeker<FdsSound, &FdsSound::Peek_4092>, &PokeNop);
}

std::uint32_t FdsSound::Peek_4040(std::uint32_t address) { return wave[address & 0x3F] | 0x40U; }

std::uint32_t FdsSound::Peek_4090(std::uint32_t) { return volume.gain | 0x40U; }

std::uint32_t FdsSound::Peek_4092(std::uint32_t) { return sweep.gain | 0x40U; }

// The wave can be written only while bit 7 of 0x4089 is set, and CanOutput() keeps the voice
// silent for that time.
void FdsSound::Poke_4040(std::uint32_t address, std::uint32_t data) {
  if (!waveWrite) return;
  Update();
  wave[address & 0x3F] = data & 0x3F;
}

void FdsSound::Poke_4080(std::uint32_t, std::uint32_t data) {
  Update();
  volume.Write(data);
  // At the very start of a wave a direct gain counts at once; anywhere else it waits for the wrap
  // in GetSample().
  if ((data & REG_DIRECT) && wavePosition == 0) latchedVolume = volume.output;
}

void FdsSound::Poke_4082(std::uint32_t, std::uint32_t data) {
  Update();
  frequency = (frequency & 0xF00) | (data & 0xFF);
  active = CanOutput();
}

void FdsSound::Poke_4083(std::uint32_t, std::uint32_t data) {
  Update();
  frequency = (frequency & 0x0FF) | (data & 0x0F) << 8;
  // The register's two top bits switch things off, so they are stored inverted. SaveState()
  // inverts them back, and LoadState() inverts them once more.
  control = ~data & (CTRL_WAVE | CTRL_ENVELOPES);
  // Stopping the wave also rewinds it, so the next start begins at entry 0 with the current
  // volume.
  if (data & 0x80) {
    wavePosition = 0;
    latchedVolume = volume.output;
  }
  active = CanOutput();
}

void FdsSound::Poke_4084(std::uint32_t, std::uint32_t data) {
  Update();
  sweep.Write(data);
}

void FdsSound::Poke_4085(std::uint32_t, std::uint32_t data) {
  Update();
  bias = data & 0x7F;
  modPosition = 0;
}

void FdsSound::Poke_4086(std::uint32_t, std::uint32_t data) {
  Update();
  modFrequency = (modFrequency & 0xF00) | (data & 0xFF);
  modActive = modFrequency && !modHalt;
}

void FdsSound::Poke_4087(std::uint32_t, std::uint32_t data) {
  Update();
  modFrequency = (modFrequency & 0x0FF) | (data & 0x0F) << 8;
  modHalt = (data & 0x80) != 0;
  modActive = modFrequency && !modHalt;
}

// Accepted only while the modulator is halted. Each write shifts the table down and enters at the
// end, so after 32 writes the first code written is entry 0.
void FdsSound::Poke_4088(std::uint32_t, std::uint32_t data) {
  if (!modHalt) return;
  Update();
  std::copy(std::begin(modTable) + 1, std::end(modTable), std::begin(modTable));
  modTable[31] = data & 0x7;
}

void FdsSound::Poke_4089(std::uint32_t, std::uint32_t data) {
  Update();
  waveWrite = (data & 0x80) != 0;
  masterVolume = masterVolumes[data & 3];
  active = CanOutput();
}

void FdsSound::Poke_408A(std::uint32_t, std::uint32_t data) {
  Update();
  envelopePeriod = data & 0xFF;
}

// The wave position, latched volume, modulator timer and filter level are not saved; LoadState()
// restarts them.
void FdsSound::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id);
  saver.Begin(CHUNK_MAS);
  saver.Begin(CHUNK_REG)
      .Write8(static_cast<std::uint8_t>(~control & (CTRL_WAVE | CTRL_ENVELOPES)))
      .Write8(static_cast<std::uint8_t>((waveWrite ? 0x80 : 0) | MasterVolumeIndex()))
      .Write16(static_cast<std::uint16_t>(frequency))
      .Write8(static_cast<std::uint8_t>(envelopePeriod))
      .Write8(static_cast<std::uint8_t>(envelopeCounter))
      .End();
  saver.Begin(CHUNK_WAV).Compress(wave, sizeof(wave)).End();
  saver.End();
  volume.SaveState(saver, CHUNK_VOL);
  sweep.SaveState(saver, CHUNK_SWP);
  saver.Begin(CHUNK_MOD);
  saver.Begin(CHUNK_REG)
      .Write8(static_cast<std::uint8_t>(modFrequency & 0xFF))
      .Write8(static_cast<std::uint8_t>((modFrequency >> 8) | (modHalt ? 0x80 : 0)))
      .Write8(static_cast<std::uint8_t>(bias))
      .Write8(static_cast<std::uint8_t>(modPosition))
      .End();
  saver.Begin(CHUNK_RAM).Compress(modTable, sizeof(modTable)).End();
  saver.End();
  saver.End();
}

void FdsSound::LoadState(State::Loader& loader) {
  // Chunks are told apart by id, so their order does not matter and unknown ones are skipped. Each
  // Begin() that returns a chunk needs its own End().
  while (const std::uint32_t chunk = loader.Begin()) {
    switch (chunk) {
      case CHUNK_MAS:
        while (const std::uint32_t inner = loader.Begin()) {
          if (inner == CHUNK_REG) {
            control = ~loader.Read8() & (CTRL_WAVE | CTRL_ENVELOPES);
            const std::uint8_t mode = loader.Read8();
            waveWrite = (mode & 0x80) != 0;
            masterVolume = masterVolumes[mode & 3];
            frequency = loader.Read16() & 0xFFF;
            envelopePeriod = loader.Read8();
            envelopeCounter = loader.Read8();
          } else if (inner == CHUNK_WAV) {
            loader.Uncompress(wave, sizeof(wave));
            for (std::uint8_t& sample : wave) sample &= 0x3F;
          }
          loader.End();
        }
        break;
      case CHUNK_VOL:
        volume.LoadState(loader);
        break;
      case CHUNK_SWP:
        sweep.LoadState(loader);
        break;
      case CHUNK_MOD:
        while (const std::uint32_t inner = loader.Begin()) {
          if (inner == CHUNK_REG) {
            const std::uint8_t low = loader.Read8();
            const std::uint8_t high = loader.Read8();
            modFrequency = low | (high & 0x0FU) << 8;
            modHalt = (high & 0x80) != 0;
            bias = loader.Read8() & 0x7F;
            modPosition = loader.Read8() & 0x3F;
          } else if (inner == CHUNK_RAM) {
            loader.Uncompress(modTable, sizeof(modTable));
            // GetSample() uses these codes to index the eight-entry steps table, so a larger byte
            // from a state would read past its end.
            for (std::uint8_t& code : modTable) code &= 0x7;
          }
          loader.End();
        }
        break;
      default:
        break;
    }
    loader.End();
  }
  // This waits until all chunks are read, because the latched volume and both flags depend on
  // fields from different chunks.
  lastOutput = 0;
  wavePosition = 0;
  latchedVolume = volume.output;
  modTimer = 0;
  modActive = modFrequency && !modHalt;
  active = CanOutput();
}

}  // namespace Core
}  // namespace Vud
