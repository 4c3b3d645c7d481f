/*
 * Emulates a console's sound unit lazily: time passes unnoticed until a port access, a DMC bit or
 * the end of a frame asks for the present. The updater chosen by BeginFrame then runs the samples
 * and the frame sequencer up to that moment. Where a register write catches up, it does so before
 * changing the channel, so earlier samples keep the old setting. The shared schedule in cycles
 * mixes two units: IRQ and DMC times are CPU clock ticks, while sample, frame and extension times
 * are ticks multiplied by cycles.scale. Samples go through the mixer and the DC filter into a
 * ring, which EndFrame drains into the output.
 */
#include "core/ZvrApu.hpp"

#include <algorithm>

#include "core/ZvrCpu.hpp"
#include "core/ZvrIoPort.hpp"
#include "core/ZvrState.hpp"

namespace Vud {
namespace Core {

namespace {

constexpr std::uint32_t CHUNK_APU_FRM = AsciiId<'F', 'R', 'M'>::V;
constexpr std::uint32_t CHUNK_APU_IRQ = AsciiId<'I', 'R', 'Q'>::V;
constexpr std::uint32_t CHUNK_APU_EXT = AsciiId<'E', 'X', 'T'>::V;
constexpr std::uint32_t CHUNK_APU_SQ0 = AsciiId<'S', 'Q', '0'>::V;
constexpr std::uint32_t CHUNK_APU_SQ1 = AsciiId<'S', 'Q', '1'>::V;
constexpr std::uint32_t CHUNK_APU_TRI = AsciiId<'T', 'R', 'I'>::V;
constexpr std::uint32_t CHUNK_APU_NOI = AsciiId<'N', 'O', 'I'>::V;
constexpr std::uint32_t CHUNK_APU_DMC = AsciiId<'D', 'M', 'C'>::V;
constexpr std::uint32_t CHUNK_APU_DCB = AsciiId<'D', 'C', 'B'>::V;
constexpr std::uint32_t CHUNK_REG = AsciiId<'R', 'E', 'G'>::V;
constexpr std::uint32_t CHUNK_LEN = AsciiId<'L', 'E', 'N'>::V;
constexpr std::uint32_t CHUNK_ENV = AsciiId<'E', 'N', 'V'>::V;
// Used at several nesting levels with different contents: the DC filter, the channels, the DMC and
// the unit itself each keep their exact internal state under this id. The enclosing chunk decides
// which layout applies.
constexpr std::uint32_t CHUNK_S00 = AsciiId<'S', '0', '0'>::V;

// Base divided by divider gives the clock ticks per second, indexed by the CPU's model: 236250000
// / 11 is about 21477273 and 212813700 / 8 is 26601712.5. Keeping the fraction apart lets the time
// scales below stay in whole numbers.
constexpr std::uint32_t CLOCK_BASE[3] = {236250000, 212813700, 212813700};
constexpr std::uint32_t CLOCK_DIVIDER[3] = {11, 8, 8};
constexpr std::uint32_t FPS[3] = {60, 50, 50};

// Turns a volume into a fixed-point factor, rounded by the 42, where 85 means 256 (that is, 1.0).
// Volume 100 gives (25600 + 42) / 85 = 301, the factor behind the amplitude limits in the
// LoadState methods.
std::uint32_t VolumeScale(std::uint32_t volume) { return (volume * 256 + 42) / 85; }

// No channel waits longer than 4096 CPU cycles for its next step; a loaded timer beyond
// that would only stall the channel.
std::int32_t ClampTimer(std::uint32_t raw, std::uint32_t scale) {
  // The raw value is read as signed, so 0x80000000 and above turn negative and end up as 0. The
  // 64-bit limits keep 4096 * scale from overflowing.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int32_t>(raw), 0, std::int64_t{4096} * scale));
}

}  // namespace

// ---------------------------------------------------------------- sample ring

namespace Sound {

Buffer::Buffer() : ring(new std::int16_t[SIZE]()) {}

Buffer::~Buffer() { delete[] ring; }

// Empties the ring by rewinding both positions; clearRing also zeroes its contents. The history
// holds samples already converted to the output format, so its silence is 0 for 16 bits and 0x80
// for 8 bits. It must therefore be refilled when the bit depth changes.
void Buffer::Reset(std::uint32_t bits, bool clearRing) {
  pos = 0;
  start = 0;
  historyPos = 0;
  std::fill(history, history + HISTORY, static_cast<std::int16_t>(bits == 16 ? 0 : 0x80));
  if (clearRing) std::fill(ring, ring + SIZE, std::int16_t{0});
}

// Hands out up to length samples as a reference into the ring without copying them. The block may
// run past the ring's end, so the reader has to wrap its index with MASK, as FlushSound does. It
// should be consumed before more samples are put.
Buffer::Block Buffer::Take(std::uint32_t length) {
  const Block block{ring, start, std::min(length, Available())};
  start = (start + block.length) & MASK;
  if (start == pos) {
    start = 0;
    pos = 0;
  }
  return block;
}

}  // namespace Sound

// ---------------------------------------------------------------- shared units

const std::uint8_t Apu::Channel::LengthCounter::lut[32] = {10, 254, 20, 2,  40, 4,  80, 6,  160, 8,  60,
                                                           10, 14,  12, 26, 14, 12, 16, 24, 18,  48, 20,
                                                           96, 22,  192, 24, 72, 26, 16, 28, 32,  30};

// The largest value in lut is 254, which leaves 0xFF free to mean a disabled counter. LoadState
// turns that back into a zero mask, and the mask also forces the count to 0.
void Apu::Channel::LengthCounter::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id).Write8(enabled ? static_cast<std::uint8_t>(count) : 0xFF).End();
}

void Apu::Channel::LengthCounter::LoadState(State::Loader& loader) {
  const std::uint32_t data = loader.Read8();
  enabled = data == 0xFF ? 0U : ~0U;
  count = data & enabled;
}

void Apu::Channel::Envelope::Reset() {
  level = 0;
  count = 0;
  start = 0;
  reg = 0x10;
  output = 0;
}

void Apu::Channel::Envelope::Clock() {
  // A pending start reloads the level to 15 and the divider, and takes precedence over counting.
  // Otherwise the level drops once per (reg & 0x0F) + 1 clocks: with 3 the divider passes 3, 2 and
  // 1, and the fourth clock lowers the level.
  if (start) {
    start = 0;
    level = 15;
    count = reg & 0x0F;
  } else if (count) {
    --count;
    return;
  } else {
    count = reg & 0x0F;
    // At level 0 a looping envelope wraps to 15 through the mask, while one that does not loop
    // stays at 0.
    if (level || Looping()) level = (level - 1) & 0x0F;
  }
  UpdateOutput();
}

void Apu::Channel::Envelope::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id).Write8(count).Write8(level | (start ? 0x80 : 0)).Write8(reg).End();
}

void Apu::Channel::Envelope::LoadState(State::Loader& loader) {
  std::uint8_t data[3];
  loader.Read(data, 3);
  count = data[0] & 0x0F;
  level = data[1] & 0x0F;
  start = data[1] >> 7;
  reg = data[2];
  UpdateOutput();
}

Apu::Sample Apu::Channel::DcBlocker::Apply(Sample sample) {
  // In 64 bits and wrapped back, so that a hostile loaded state cannot overflow.
  const std::int64_t input = std::int64_t{sample} * 32768;
  // A high-pass filter with 15 fraction bits: the change of the input is added and 3/32768 of the
  // last output leaks away. A constant 1000 after a reset gives acc = 32768000 and out = 1000; the
  // next call subtracts 3000 and gives 999, so a steady level slowly decays.
  acc = static_cast<std::int32_t>(acc + input - prev - std::int64_t{3} * out);
  prev = static_cast<std::int32_t>(input);
  out = acc >> 15;
  return out;
}

void Apu::Channel::DcBlocker::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id);
  saver.Begin(CHUNK_S00)
      .Write32(static_cast<std::uint32_t>(acc))
      .Write32(static_cast<std::uint32_t>(prev))
      .Write32(static_cast<std::uint32_t>(out))
      .End();
  saver.End();
}

void Apu::Channel::DcBlocker::LoadState(State::Loader& loader) {
  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_S00) {
      acc = static_cast<std::int32_t>(loader.Read32());
      prev = static_cast<std::int32_t>(loader.Read32());
      out = static_cast<std::int32_t>(loader.Read32());
    }
    loader.End();
  }
}

// ---------------------------------------------------------------- expansion channel

Apu::Channel::~Channel() {
  // Another channel may have taken this one's place in the meantime, and then its connection and
  // clock must stay untouched. After a real disconnection the audible flag is worked out again
  // without the extension.
  if (apu.GetExtChannel() == this) {
    apu.SetExtChannel(nullptr);
    apu.cycles.extClock = NONE;
    apu.UpdateVolumes();
  }
}

// For a channel without timed steps: NONE as the next time means that it asks for no further call.
Apu::Cycle Apu::Channel::Clock(Cycle, Cycle, Cycle) { return NONE; }

void Apu::Channel::Connect(bool audible) {
  apu.SetExtChannel(this);
  // Its first step is asked for at once; it answers with the time of the one after.
  apu.cycles.extClock = needsClock ? apu.cycles.sampleClock : NONE;
  if (audible)
    apu.settings.audible = true;
  else
    apu.UpdateVolumes();
}

// A derived channel calls this before changing its own registers, so that samples up to now are
// still made with the old state.
void Apu::Channel::Update() { apu.Update(); }

void Apu::Channel::GetOscillatorClock(Cycle& rate, Cycle& scale) const { apu.CalculateOscillatorClock(rate, scale); }

std::uint32_t Apu::Channel::GetVolume(std::uint32_t index) const {
  return index < MAX_CHANNELS ? apu.settings.volume[index] : 0;
}

std::uint32_t Apu::Channel::GetCpuClockBase() const { return CLOCK_BASE[apu.Model()]; }

std::uint32_t Apu::Channel::GetCpuClockDivider() const { return CLOCK_DIVIDER[apu.Model()]; }

Apu::Cycle Apu::Channel::GetCpuClock(std::uint32_t count) const { return apu.CpuClock(count); }

std::uint32_t Apu::Channel::GetSampleRate() const { return apu.settings.rate; }

bool Apu::Channel::IsMuted() const { return apu.settings.muted; }

// ---------------------------------------------------------------- tables

const std::uint32_t Apu::Cycles::oscillatorClocks[3][2][4] = {
    {{89496, 89472, 89496, 89496}, {89496, 89472, 89496, 178920}},
    {{133024, 133024, 132992, 133024}, {133024, 133024, 132992, 266016}},
    {{111870, 111840, 111870, 111870}, {111870, 111840, 111870, 223650}}};

// Ticks until the first frame IRQ, then the three distances that follow it in turn. The IRQ is
// raised at three neighbouring CPU cycles and then waits for the next sequence: 12 + 12 + 357936 =
// 357960, the same length as the first entry.
const std::uint32_t Apu::Cycles::frameClocks[3][4] = {
    {357960, 12, 12, 357936}, {532064, 16, 16, 532032}, {447450, 15, 15, 447420}};

// Indexed by duty, then by step. The output is high for 1, 2, 4 or 6 of the 8 steps, and the last
// row is the inverse of the second.
const std::uint8_t Apu::Square::forms[4][8] = {
    {0, 1, 0, 0, 0, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0, 0}, {0, 1, 1, 1, 1, 0, 0, 0}, {1, 0, 0, 1, 1, 1, 1, 1}};

const std::uint8_t Apu::Triangle::pyramid[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1,  0};

// Periods in CPU cycles; multiplied by scale they become timer units. Rows 0 and 2 are equal,
// which SaveState relies on when it looks up an index in the first two rows.
const std::uint16_t Apu::Noise::lut[3][16] = {
    {4, 8, 16, 32, 64, 96, 128, 160, 202, 254, 380, 508, 762, 1016, 2034, 4068},
    {4, 7, 14, 30, 60, 88, 118, 148, 188, 236, 354, 472, 708, 944, 1890, 3778},
    {4, 8, 16, 32, 64, 96, 128, 160, 202, 254, 380, 508, 762, 1016, 2034, 4068}};

// Periods per bit in clock ticks, not CPU cycles: 5136 is 428 cycles of 12 ticks, 6368 is 398 of
// 16 and 6420 is 428 of 15. They are added to dmcClock without a scale.
const std::uint16_t Apu::Dmc::lut[3][16] = {
    {5136, 4560, 4080, 3840, 3432, 3048, 2712, 2568, 2280, 1920, 1704, 1536, 1272, 1008, 864, 648},
    {6368, 5664, 5056, 4768, 4416, 3776, 3360, 3168, 2816, 2368, 2112, 1888, 1568, 1248, 1056, 800},
    {6420, 5700, 5100, 4800, 4290, 3810, 3390, 3210, 2850, 2400, 2130, 1920, 1590, 1260, 1080, 810}};

// ---------------------------------------------------------------- time scales

void Apu::Cycles::Reset(bool extChannel, std::uint32_t model) {
  sampleClock = 0;
  frameStep = 0;
  irqRepeat = 0;
  irqClock = NONE;
  dmcClock = Dmc::GetResetFrequency(model);
  extClock = extChannel ? Cycle{0} : Cycle{NONE};
  // Needs the current scale, so Cycles::Update has to run before this when the settings have
  // changed.
  frameClock = scale * frameClocks[model][0];
}

void Apu::Cycles::Update(std::uint32_t rate, std::uint32_t speed, const Cpu& cpu) {
  // The scaled times are brought back to plain ticks with the old scale before it is replaced, and
  // multiplied by the new one at the end. A NONE must survive as it is, hence the tests around
  // extClock.
  sampleClock /= scale;
  frameClock /= scale;
  if (extClock != NONE) extClock /= scale;

  const std::uint32_t model = cpu.GetModel();
  // The speed changes how much emulated time one sample covers. At speed 120 with 60 frames
  // nominal, r is half the rate and step doubles, so half as many samples are made per frame.
  // Speed 0 means nominal.
  const std::uint64_t r = speed ? std::uint64_t{rate} * FPS[model] / speed : rate;
  const std::uint64_t base = CLOCK_BASE[model];
  // Looks for the smallest multiplier that makes a sample's length a whole number. At rate 48000
  // in model 0, base / r is 4921.875, so i = 8 gives step 39375 and scale 88: 39375 / 88 = 447.4
  // ticks per sample. If none below 512 fits, step is truncated.
  std::uint64_t i = 1;
  while (i < 512 && i * base % r) ++i;

  step = static_cast<Cycle>(i * base / r);
  scale = static_cast<Cycle>(i * CLOCK_DIVIDER[model]);

  sampleClock *= scale;
  frameClock *= scale;
  if (extClock != NONE) extClock *= scale;
}

// Gives the oscillators their own units: rate is one sample and scale is one CPU cycle. At 48000
// in model 0 with 12 ticks per cycle this is 39375 and 8 * 11 * 12 = 1056, or 37.3 cycles per
// sample. The speed enters only with transpose set, so otherwise the pitch stays the same at other
// speeds.
void Apu::CalculateOscillatorClock(Cycle& rate, Cycle& scale) const {
  const std::uint32_t model = Model();
  const std::uint64_t r = (settings.transpose && settings.speed)
                              ? std::uint64_t{settings.rate} * FPS[model] / settings.speed
                              : settings.rate;
  const std::uint64_t base = CLOCK_BASE[model];
  std::uint64_t i = 1;
  for (; i < 4096; ++i) {
    // Besides an exact fit, the search ends before a further multiplier would bring rate to
    // 0x80000. That keeps the products in the GetSample methods inside 32 bits: 0x80000 * 15 * 301
    // is about 2.37 billion.
    if (i * base % r == 0 || (i + 1) * base / r >= 0x80000) break;
  }
  rate = static_cast<Cycle>(i * base / r);
  scale = static_cast<Cycle>(i * CLOCK_DIVIDER[model] * CpuClock());
}

std::uint32_t Apu::Model() const { return cpu.GetModel(); }

Apu::Cycle Apu::CpuClock(std::uint32_t count) const { return cpu.GetClock(count); }

// ---------------------------------------------------------------- channels

void Apu::Oscillator::Reset() {
  active = 0;
  amplitude = 0;
  period = scale;
  timer = static_cast<std::int32_t>(scale * 2048);
}

void Apu::Oscillator::UpdateSettings(Cycle newRate, Cycle newScale) {
  rate = newRate;
  // period and timer are converted to whole CPU cycles with the old scale and back with the new
  // one, so scale may be replaced only afterwards. The timer is divided as a signed number because
  // an unsigned division would garble a negative one.
  period = newScale * (period / scale);
  timer = static_cast<std::int32_t>(newScale) * (timer / static_cast<std::int32_t>(scale));
  scale = newScale;
}

void Apu::Square::Reset() {
  Oscillator::Reset();
  step = 0;
  duty = 0;
  period = scale * 2;
  envelope.Reset();
  length.Reset();
  sweepRate = 0;
  validFrequency = 0;
  sweepCount = 1;
  sweepReload = 0;
  sweepShift = 0;
  sweepIncrease = ~0U;
  waveLength = 0;
}

void Apu::Square::UpdateSettings(std::uint32_t volume, Cycle newRate, Cycle newScale) {
  envelope.SetOutputVolume(static_cast<std::int32_t>(VolumeScale(volume)));
  Oscillator::UpdateSettings(newRate, newScale);
  UpdateActive();
}

void Apu::Square::UpdateFrequency() {
  // The sweep's target is tested even when the sweep is off: with shift 0, a waveLength of 0x400
  // already reaches 0x800 and silences the channel. For a falling sweep the mask is 0, which
  // leaves only the channel's own value to test.
  if (waveLength >= 8 && waveLength + ((waveLength >> sweepShift) & sweepIncrease) < 0x800) {
    validFrequency = 1;
    // A duty step lasts 2 * (waveLength + 1) CPU cycles. For 253 that is 508 cycles, or 4064 for
    // the whole wave of eight steps.
    period = scale * 2 * (waveLength + 1U);
    UpdateActive();
  } else {
    validFrequency = 0;
    active = 0;
  }
}

void Apu::Square::WriteReg0(std::uint32_t data) {
  envelope.Write(data);
  duty = data >> 6;
  UpdateActive();
}

void Apu::Square::WriteReg1(std::uint32_t data) {
  sweepIncrease = (data & 0x08) ? 0U : ~0U;
  sweepShift = data & 0x07;
  // The sweep runs only with bit 7 set and a shift other than 0; the masked value is then 0x81 to
  // 0x87. Writing 0xA1 gives shift 1 and a rate of 2 + 1 = 3.
  if ((data & 0x87) <= 0x80) {
    sweepRate = 0;
  } else {
    sweepReload = 1;
    sweepRate = static_cast<std::uint8_t>((data >> 4 & 0x07) + 1);
  }
  UpdateFrequency();
}

void Apu::Square::WriteReg2(std::uint32_t data) {
  waveLength = static_cast<std::uint16_t>((waveLength & 0x700) | (data & 0xFF));
  UpdateFrequency();
}

void Apu::Square::WriteReg3(std::uint32_t data, bool coincident) {
  step = 0;
  envelope.start = 1;
  // When the write falls on a sequencer step, that step has already been clocked by UpdateDelta. A
  // counter still running then keeps its value, and the new length is dropped; a counter at 0
  // accepts it.
  if (!coincident || !length.count) length.Write(data);
  waveLength = static_cast<std::uint16_t>((data & 0x07) << 8 | (waveLength & 0xFF));
  UpdateFrequency();
}

void Apu::Square::ClockEnvelope() {
  envelope.Clock();
  UpdateActive();
}

// complement: square 1's sweep subtracts one more than square 2's.
void Apu::Square::ClockHalf(bool complement) {
  // A looping envelope also halts the length counter, so the channel is not switched off by its
  // length.
  if (!envelope.Looping() && length.Clock()) active = 0;

  if (sweepRate && !--sweepCount) {
    sweepCount = sweepRate;
    if (waveLength >= 8) {
      const std::uint32_t delta = waveLength >> sweepShift;
      if (sweepIncrease) {
        // An upward sweep that would pass 0x7FF leaves waveLength as it is.
        if (waveLength + delta < 0x800) {
          waveLength = static_cast<std::uint16_t>(waveLength + delta);
          UpdateFrequency();
        }
      } else {
        // With waveLength 0x100 and shift 1, the first square goes to 0x7F and the second to 0x80.
        waveLength = static_cast<std::uint16_t>(waveLength - delta - (complement ? 1 : 0));
        UpdateFrequency();
      }
    }
  }

  // Handled after the sweep itself, so a reload requested by a register write does not suppress a
  // sweep due on this same clock.
  if (sweepReload) {
    sweepReload = 0;
    sweepCount = sweepRate;
  }
}

void Apu::Square::Enable(bool on) {
  length.Enable(on);
  if (!on) active = 0;
}

// Returns the average level over one sample period, which softens the edges that fall between two
// samples. The timer holds the time left in the current duty step; when it runs out, the loop
// walks through the steps passed and weights each high one by the time it covers.
Apu::Sample Apu::Square::GetSample() {
  const std::int32_t old = timer;
  timer -= static_cast<std::int32_t>(rate);

  if (active) {
    const std::uint8_t* const form = forms[duty];
    if (timer >= 0) {
      amplitude = form[step] ? envelope.output : 0;
    } else {
      std::uint32_t sum = form[step] ? static_cast<std::uint32_t>(old) : 0;
      std::uint32_t remaining = static_cast<std::uint32_t>(-timer);
      for (;;) {
        step = (step + 1) & 7;
        // Example with rate 10, period 4 and 3 units left in a high step: sum starts at 3 with 7
        // remaining. A second high step adds 4, and a low third step covers the last 3. With
        // output 100 the result is (5 + 700) / 10 = 70.
        if (form[step]) sum += std::min(period, remaining);
        timer += static_cast<std::int32_t>(period);
        if (timer >= 0) break;
        remaining -= period;
      }
      amplitude = static_cast<std::int32_t>((rate / 2 + sum * static_cast<std::uint32_t>(envelope.output)) / rate);
    }
    return amplitude;
  }

  if (timer < 0) {
    // The phase runs on while the square is silent. n is the overrun divided by the period and
    // rounded up: timer -7 and period 4 give (4 + 7 - 1) / 4 = 2 steps and a new timer of 1.
    const std::uint32_t n = (period - static_cast<std::uint32_t>(timer) - 1) / period;
    step = (step + n) & 7;
    timer += static_cast<std::int32_t>(n * period);
  }
  // A square that stops fades out instead of clicking.
  if (amplitude < 63) return 0;
  amplitude -= 63;
  return amplitude;
}

void Apu::Triangle::Reset() {
  Oscillator::Reset();
  linearCtrl = 0;
  linearCounter = 0;
  linearReload = 0;
  step = 7;
  waveLength = 0;
  length.Reset();
}

void Apu::Triangle::UpdateSettings(std::uint32_t volume, Cycle newRate, Cycle newScale) {
  outputVolume = VolumeScale(volume);
  Oscillator::UpdateSettings(newRate, newScale);
  UpdateActive();
}

void Apu::Triangle::WriteReg2(std::uint32_t data) {
  waveLength = static_cast<std::uint16_t>((waveLength & 0x700) | (data & 0xFF));
  period = scale * (waveLength + 1U);
  UpdateActive();
}

void Apu::Triangle::WriteReg3(std::uint32_t data, bool coincident) {
  waveLength = static_cast<std::uint16_t>((data & 0x07) << 8 | (waveLength & 0xFF));
  linearReload = 1;
  period = scale * (waveLength + 1U);
  if (!coincident || !length.count) length.Write(data);
  UpdateActive();
}

void Apu::Triangle::ClockLinearCounter() {
  if (linearReload) {
    // With the control bit set the reload flag stays up, so the counter is refilled on each clock
    // and does not run down. Bit 7 of linearCtrl halts the length counter as well.
    if (!(linearCtrl & 0x80)) linearReload = 0;
    linearCounter = linearCtrl & 0x7F;
    UpdateActive();
  } else if (linearCounter && !--linearCounter) {
    active = 0;
  }
}

void Apu::Triangle::ClockLengthCounter() {
  if (!(linearCtrl & 0x80) && length.Clock()) active = 0;
}

void Apu::Triangle::Enable(bool on) {
  length.Enable(on);
  if (!on) active = 0;
}

// Averages over the sample period as the square does, but weights the time by the height of each
// pyramid step. The factor 3 is the triangle's share in the mixer, against 2 for the noise and 1
// for the DMC. While inactive the timer stands still and the last level fades by 63 per sample.
Apu::Sample Apu::Triangle::GetSample() {
  if (active) {
    const std::int32_t old = timer;
    timer -= static_cast<std::int32_t>(rate);
    if (timer >= 0) {
      amplitude = static_cast<std::int32_t>(3 * outputVolume * pyramid[step]);
    } else {
      std::uint32_t sum = static_cast<std::uint32_t>(old) * pyramid[step];
      std::uint32_t remaining = static_cast<std::uint32_t>(-timer);
      for (;;) {
        step = (step + 1) & 31;
        sum += std::min(period, remaining) * pyramid[step];
        timer += static_cast<std::int32_t>(period);
        if (timer >= 0) break;
        remaining -= period;
      }
      amplitude = static_cast<std::int32_t>(3 * ((rate / 2 + sum * outputVolume) / rate));
    }
    return amplitude;
  }

  if (amplitude < 63) return 0;
  amplitude -= 63;
  step = 0;
  return amplitude;
}

void Apu::Noise::Reset(std::uint32_t model) {
  Oscillator::Reset();
  bits = 1;
  shifter = 13;
  period = scale * lut[model][0];
  envelope.Reset();
  length.Reset();
}

void Apu::Noise::UpdateSettings(std::uint32_t volume, Cycle newRate, Cycle newScale) {
  envelope.SetOutputVolume(static_cast<std::int32_t>(VolumeScale(volume)));
  Oscillator::UpdateSettings(newRate, newScale);
  UpdateActive();
}

void Apu::Noise::WriteReg0(std::uint32_t data) {
  envelope.Write(data);
  UpdateActive();
}

void Apu::Noise::WriteReg2(std::uint32_t data, std::uint32_t model) {
  // Bit 7 picks the other shifter setting; 13 is the one set by Reset. SaveState stores the choice
  // as bit 4.
  shifter = (data & 0x80) ? 8 : 13;
  period = scale * lut[model][data & 0x0F];
}

void Apu::Noise::WriteReg3(std::uint32_t data, bool coincident) {
  envelope.start = 1;
  if (!coincident || !length.count) length.Write(data);
  UpdateActive();
}

void Apu::Noise::ClockEnvelope() {
  envelope.Clock();
  UpdateActive();
}

void Apu::Noise::ClockLengthCounter() {
  if (!envelope.Looping() && length.Clock()) active = 0;
}

void Apu::Noise::Enable(bool on) {
  length.Enable(on);
  if (!on) active = 0;
}

Apu::Sample Apu::Noise::GetSample() {
  const std::int32_t old = timer;
  timer -= static_cast<std::int32_t>(rate);

  if (!active) {
    // The shift register goes on while the channel is silent, so the noise resumes where it would
    // have been and not where it stopped.
    while (timer < 0) {
      Shift();
      timer += static_cast<std::int32_t>(period);
    }
    return 0;
  }

  // The same averaging as in the square: sum collects the time during which Low() is false, and
  // the volume is applied at the end. The factor 2 is the noise's share in the mixer.
  const std::uint32_t volume = static_cast<std::uint32_t>(envelope.output);
  if (timer >= 0) return Low() ? 0 : static_cast<Sample>(2 * volume);

  std::uint32_t sum = Low() ? 0 : static_cast<std::uint32_t>(old);
  std::uint32_t remaining = static_cast<std::uint32_t>(-timer);
  for (;;) {
    Shift();
    if (!Low()) sum += std::min(period, remaining);
    timer += static_cast<std::int32_t>(period);
    if (timer >= 0) break;
    remaining -= period;
  }
  return static_cast<Sample>(2 * ((rate / 2 + sum * volume) / rate));
}

void Apu::Dmc::Reset(std::uint32_t model) {
  pcmGate = 1;
  curSample = 0;
  linSample = 0;
  period = lut[model][0];
  ctrl = 0;
  sampleLength = 1;
  sampleAddress = 0xC000;
  out.shifter = 0;
  out.dac = 0;
  out.buffer = 0;
  out.active = 0;
  dma.lengthCounter = 0;
  dma.address = 0xC000;
  dma.buffered = 0;
  dma.buffer = 0;
}

void Apu::Dmc::UpdateSettings(std::uint32_t volume) {
  const std::uint32_t newVolume = VolumeScale(volume);
  // Dividing by the old factor recovers the DAC level, which is then scaled with the new one. A
  // factor of 0 holds no level to recover and would divide by zero.
  if (outputVolume) {
    curSample = newVolume * (curSample / outputVolume);
    linSample = newVolume * (linSample / outputVolume);
  }
  outputVolume = newVolume;
  if (!outputVolume) out.active = 0;
}

// ---------------------------------------------------------------- construction, reset, settings

Apu::Apu(Cpu& c) : cpu(c) { PowerOff(); }

void Apu::Reset(bool on, bool hard) {
  const std::uint32_t model = Model();

  // Has to come first: it sets the scales from which the schedule and the oscillators' Reset
  // methods below derive their starting periods.
  if (on) UpdateSettings();

  // No samples are made until BeginFrame supplies an output and chooses an updater again.
  updater = &Apu::SyncOff;
  cycles.Reset(extChannel && extChannel->NeedsClock(), model);

  square[0].Reset();
  square[1].Reset();
  triangle.Reset();
  noise.Reset(model);
  dmc.Reset(model);
  dcBlocker.Reset();
  stream = nullptr;
  buffer.Reset(settings.bits, true);

  if (!on) {
    frameCtrl = 0;
    return;
  }

  for (std::uint32_t address = 0x4000; address <= 0x4013; ++address) {
    // These two addresses have no register here and keep the handlers they had; the poke table
    // holds nullptr for them.
    if (address == 0x4009 || address == 0x400D) continue;
    cpu.Map(address).Set(this, &Io::Peeker<Apu, &Apu::Peek_40xx>, nullptr);
  }
  // Every square handler serves both squares; bit 2 of the address picks one.
  const Io::Port::Poker pokers[0x14] = {
      &Io::Poker<Apu, &Apu::Poke_4000>, &Io::Poker<Apu, &Apu::Poke_4001>, &Io::Poker<Apu, &Apu::Poke_4002>,
      &Io::Poker<Apu, &Apu::Poke_4003>, &Io::Poker<Apu, &Apu::Poke_4000>, &Io::Poker<Apu, &Apu::Poke_4001>,
      &Io::Poker<Apu, &Apu::Poke_4002>, &Io::Poker<Apu, &Apu::Poke_4003>, &Io::Poker<Apu, &Apu::Poke_4008>,
      nullptr,                          &Io::Poker<Apu, &Apu::Poke_400A>, &Io::Poker<Apu, &Apu::Poke_400B>,
      &Io::Poker<Apu, &Apu::Poke_400C>, nullptr,                          &Io::Poker<Apu, &Apu::Poke_400E>,
      &Io::Poker<Apu, &Apu::Poke_400F>, &Io::Poker<Apu, &Apu::Poke_4010>, &Io::Poker<Apu, &Apu::Poke_4011>,
      &Io::Poker<Apu, &Apu::Poke_4012>, &Io::Poker<Apu, &Apu::Poke_4013>};
  for (std::uint32_t address = 0x4000; address <= 0x4013; ++address) {
    if (pokers[address - 0x4000]) cpu.Map(address).Set(pokers[address - 0x4000]);
  }
  cpu.Map(0x4015).Set(this, &Io::Peeker<Apu, &Apu::Peek_4015>, &Io::Poker<Apu, &Apu::Poke_4015>);

  if (settings.genie) {
    // Goes through cpu.Poke and thus through the handlers mapped above, so it must follow the
    // mapping.
    const std::uint8_t writes[6][2] = {{0x00, 0x30}, {0x01, 0xF9}, {0x0C, 0x30},
                                       {0x0E, 0x0E}, {0x0F, 0x04}, {0x15, 0x09}};
    for (const auto& write : writes) cpu.Poke(0x4000 | write[0], write[1]);
  }

  // A soft reset keeps the frame mode. If that mode is not 0, the IRQ stays at the NONE set by
  // cycles.Reset; otherwise the first one comes one CPU cycle before the first sequencer step.
  if (hard) frameCtrl = 0;
  if (!frameCtrl) cycles.irqClock = cycles.frameClock / cycles.scale - CpuClock();

  if (extChannel) extChannel->Reset();
}

// Puts changed settings into effect. Time scales come first, then the channels take over rate,
// scale and volume. Samples still waiting in the ring are discarded, because they were made with
// the old rate or format.
void Apu::UpdateSettings() {
  cycles.Update(settings.rate, settings.speed, cpu);
  dcBlocker.Reset();
  buffer.Reset(settings.bits, true);

  Cycle rate, scale;
  CalculateOscillatorClock(rate, scale);

  const auto volume = [this](std::uint32_t channel) -> std::uint32_t {
    // Muting hands the channels a volume of 0 but leaves settings.volume alone, so unmuting
    // restores the former levels.
    return settings.muted ? 0 : settings.volume[channel];
  };
  square[0].UpdateSettings(volume(CHANNEL_SQUARE1), rate, scale);
  square[1].UpdateSettings(volume(CHANNEL_SQUARE2), rate, scale);
  triangle.UpdateSettings(volume(CHANNEL_TRIANGLE), rate, scale);
  noise.UpdateSettings(volume(CHANNEL_NOISE), rate, scale);
  dmc.UpdateSettings(volume(CHANNEL_DMC));

  UpdateVolumes();
}

void Apu::UpdateVolumes() {
  // The extension is told of the new settings by the same call that asks whether it can be heard.
  // If it can, the built-in volumes need no look. With audible false, BeginFrame selects SyncOff
  // and saves the work of making samples.
  if (extChannel && extChannel->UpdateSettings()) {
    settings.audible = true;
    return;
  }
  settings.audible = std::any_of(settings.volume, settings.volume + CHANNEL_FDS, [](std::uint8_t v) { return v != 0; });
}

Result Apu::SetSampleRate(std::uint32_t rate) {
  if (rate == settings.rate) return NothingToDo;
  // Zero counts as a bad parameter, while a rate outside the limits is merely unsupported. Both
  // are refused before anything changes.
  if (!rate) return BadParameter;
  if (rate < MIN_RATE || rate > MAX_RATE) return Unsupported;
  settings.rate = rate;
  UpdateSettings();
  return Success;
}

Result Apu::SetSampleBits(std::uint32_t bits) {
  if (bits == settings.bits) return NothingToDo;
  if (!bits) return BadParameter;
  if (bits != 8 && bits != 16) return Unsupported;
  settings.bits = bits;
  UpdateSettings();
  return Success;
}

// channels is a bit mask with bit 0 for channel 0. Channels that already have the volume are
// skipped, and if none differs the ring is not reset.
Result Apu::SetVolume(std::uint32_t channels, std::uint32_t volume) {
  if (volume > MAX_VOLUME) return BadParameter;
  bool changed = false;
  for (std::uint32_t channel = 0; channel < MAX_CHANNELS; ++channel) {
    if ((channels >> channel & 1) && settings.volume[channel] != volume) {
      settings.volume[channel] = static_cast<std::uint8_t>(volume);
      changed = true;
    }
  }
  if (!changed) return NothingToDo;
  UpdateSettings();
  return Success;
}

// Of several channels in the mask, the lowest one is reported; an empty mask gives 0.
std::uint32_t Apu::GetVolume(std::uint32_t channels) const {
  for (std::uint32_t channel = 0; channel < MAX_CHANNELS; ++channel) {
    if (channels >> channel & 1) return settings.volume[channel];
  }
  return 0;
}

Result Apu::SetSpeed(std::uint32_t speed) {
  if (speed == settings.speed) return NothingToDo;
  if ((speed > 0 && speed < MIN_SPEED) || speed > MAX_SPEED) return Unsupported;
  settings.speed = static_cast<std::uint8_t>(speed);
  UpdateSettings();
  return Success;
}

void Apu::ChangeSetting(bool& setting, bool value) {
  // An unchanged value returns early, since UpdateSettings would throw away the waiting samples.
  if (setting == value) return;
  setting = value;
  UpdateSettings();
}

void Apu::Mute(bool muted) { ChangeSetting(settings.muted, muted); }

void Apu::SetAutoTranspose(bool transpose) { ChangeSetting(settings.transpose, transpose); }

void Apu::SetGenie(bool genie) { ChangeSetting(settings.genie, genie); }

void Apu::EnableStereo(bool stereo) { ChangeSetting(settings.stereo, stereo); }

void Apu::ClearBuffers() {
  square[0].ClearAmplitude();
  square[1].ClearAmplitude();
  triangle.ClearAmplitude();
  noise.ClearAmplitude();
  dmc.curSample = 0;
  dmc.linSample = 0;
  dcBlocker.Reset();
  buffer.Reset(settings.bits, false);
}

// ---------------------------------------------------------------- catch-up

void Apu::Update() {
  // Must run before the cycle count is read: a DMC fetch steals CPU cycles, and the catch-up
  // should reach the time after them. ClockDmc itself runs the updater up to each level change, so
  // the order of events is kept.
  ClockDMA();
  (this->*updater)(cpu.GetCycles() * cycles.scale);
}

void Apu::UpdateLatency() {
  ClockDMA();
  (this->*updater)((cpu.GetCycles() + 1) * cycles.scale);
}

// Returns whether the write falls on the very cycle of a sequencer step.
bool Apu::UpdateDelta() {
  // Compared before catching up, since that moves frameClock on to the next step.
  const bool coincident = cycles.frameClock == cpu.GetCycles() * cycles.scale;
  UpdateLatency();
  return coincident;
}

void Apu::SyncOff(Cycle target) {
  // No samples are made, but their clock moves along. Otherwise a later switch to SyncOn would try
  // to produce the whole silent stretch.
  cycles.sampleClock = target;
  while (cycles.frameClock < target) ClockFrameCounter();
  if (target >= cycles.extClock) ClockExt(target);
}

void Apu::SyncOn(Cycle target) {
  while (cycles.sampleClock < target) {
    buffer.Put(static_cast<std::int16_t>(GetSample()));
    // The sequencer is looked at once per sample, after the sample is taken. One step per look is
    // enough: a sample spans a few dozen CPU cycles at common rates, while the steps lie about
    // 7456 or more cycles apart.
    if (cycles.sampleClock >= cycles.frameClock) ClockFrameCounter();
    cycles.sampleClock += cycles.step;
  }
  if (cycles.frameClock < target) ClockFrameCounter();
}

void Apu::SyncOnExt(Cycle target) {
  while (cycles.sampleClock < target) {
    buffer.Put(static_cast<std::int16_t>(GetSample()));
    // The extension is stepped after the sample and before the sequencer. Its clock also gets a
    // last look at the target below, so it is not left behind between two samples.
    if (cycles.sampleClock >= cycles.extClock) ClockExt(cycles.sampleClock);
    if (cycles.sampleClock >= cycles.frameClock) ClockFrameCounter();
    cycles.sampleClock += cycles.step;
  }
  if (target >= cycles.extClock) ClockExt(target);
  if (cycles.frameClock < target) ClockFrameCounter();
}

Apu::Sample Apu::GetSample() {
  std::uint32_t p = static_cast<std::uint32_t>(square[0].GetSample() + square[1].GetSample());
  // Nonlinear mixing of the squares on a full scale of 49152: two loud squares give less than
  // twice one. At factor 256, one at 15 gives p = 3840 and 7314; both give 7680 and 12657. Zero is
  // skipped because it would divide by zero.
  if (p) p = 4225499136U / (1872691200U / p + 90000);

  if (dmc.curSample != dmc.linSample) {
    const std::uint32_t stepSize = dmc.outputVolume * 8;
    // In unsigned arithmetic this one comparison is true when the two levels differ by more than
    // stepSize in either direction. The smoothed level thus moves by at most 8 DAC levels per
    // sample: at factor 256, a jump from 0 to 127 * 256 = 32512 takes 16 samples.
    if (stepSize * 2 < stepSize + dmc.curSample - dmc.linSample) {
      if (dmc.curSample > dmc.linSample)
        dmc.linSample += stepSize;
      else
        dmc.linSample -= stepSize;
    } else {
      dmc.linSample = dmc.curSample;
    }
  }

  std::uint32_t t = static_cast<std::uint32_t>(triangle.GetSample() + noise.GetSample()) + dmc.linSample;
  if (t) t = 4022353920U / (3114112000U / t + 50000);

  // The extension's sample is added after the DC filter and is not filtered here. The sum is
  // clamped so that it fits the 16-bit ring.
  Sample sample = dcBlocker.Apply(static_cast<Sample>(p + t));
  if (extChannel) sample += extChannel->GetSample();
  return std::clamp(sample, -32767, 32767);
}

// ---------------------------------------------------------------- frame sequencer and IRQ

void Apu::ClockFrameCounter() {
  // The quarter units run on each step, the half units only on odd ones, judged by the step before
  // it advances. Afterwards the distance to the next step is taken from the row of the current
  // mode, with its last entry twice as long in mode 1.
  ClockOscillators(cycles.frameStep & 1);
  cycles.frameStep = (cycles.frameStep + 1) & 3;
  cycles.frameClock += cycles.scale * Cycles::oscillatorClocks[Model()][frameCtrl >> 7][cycles.frameStep];
}

void Apu::ClockOscillators(bool half) {
  square[0].ClockEnvelope();
  square[1].ClockEnvelope();
  triangle.ClockLinearCounter();
  noise.ClockEnvelope();

  if (!half) return;

  square[0].ClockHalf(true);
  square[1].ClockHalf(false);
  triangle.ClockLengthCounter();
  noise.ClockLengthCounter();
}

void Apu::ClockFrameIRQ(Cycle now) {
  // The IRQ is reported at the time it was due, not at now. The loop then skips to the first later
  // time, so several due times passed at once raise it a single time.
  cpu.DoIRQ(Cpu::IRQ_FRAME, cycles.irqClock);
  const std::uint32_t model = Model();
  while (cycles.irqClock <= now) {
    cycles.irqClock += Cycles::frameClocks[model][1 + cycles.irqRepeat];
    cycles.irqRepeat = (cycles.irqRepeat + 1) % 3;
  }
}

void Apu::WriteFrameCtrl(std::uint32_t data) {
  ClockDMA();

  // Read after ClockDMA, which may have stolen cycles. A write on an odd cycle takes effect one
  // CPU cycle later, and samples, sequencer and a due IRQ are settled up to that point under the
  // old mode.
  Cycle t = cpu.GetCycles();
  if (cpu.IsOddCycle()) t += CpuClock();

  (this->*updater)(t * cycles.scale);
  if (t >= cycles.irqClock) ClockFrameIRQ(t);

  t += CpuClock();
  cycles.frameStep = 0;
  cycles.irqRepeat = 0;
  frameCtrl = data & 0xC0;
  cycles.frameClock = cycles.scale * (t + Cycles::oscillatorClocks[Model()][data >> 7 & 1][0]);

  // Only mode 0 with IRQs allowed leaves frameCtrl at 0; the first IRQ then comes a full sequence
  // later. Otherwise the schedule is cleared. Bit 6 also withdraws a pending IRQ, and bit 7 clocks
  // the quarter and half units at once.
  if (!frameCtrl) {
    cycles.irqClock = t + Cycles::frameClocks[Model()][0];
    return;
  }
  cycles.irqClock = NONE;
  if (data & 0x40) cpu.ClearIRQ(Cpu::IRQ_FRAME);
  if (data & 0x80) ClockOscillators(true);
}

// Called with the CPU's progress; it settles the DMC and the frame IRQ and returns when it is
// needed next. Samples are left to the updater, since they cannot disturb the CPU.
Apu::Cycle Apu::Clock() {
  if (cpu.GetCycles() >= cycles.dmcClock) ClockDmc(cpu.GetCycles(), 0);
  if (cpu.GetCycles() >= cycles.irqClock) ClockFrameIRQ(cpu.GetCycles());
  return std::min(cycles.dmcClock, cycles.irqClock);
}

// ---------------------------------------------------------------- DMC

void Apu::ClockDMA(std::uint32_t readAddress) {
  // readAddress is the address of the CPU read in progress, or 0 if there is none; DoDMA needs it
  // to repeat that read.
  if (cpu.GetCycles() >= cycles.dmcClock) ClockDmc(cpu.GetCycles(), readAddress);
}

void Apu::ClockDmc(Cycle target, std::uint32_t readAddress) {
  while (cycles.dmcClock <= target) {
    if (dmc.out.active) {
      // Unsigned, so going below 0 wraps to a huge value and fails the same test as going above
      // 0x7F. From 1 a clear bit changes nothing, and neither does a set bit from 126. Bits are
      // used from the lowest up.
      const std::uint32_t next = (dmc.out.buffer & 1) ? dmc.out.dac + 2U : dmc.out.dac - 2U;
      dmc.out.buffer >>= 1;
      if (next <= 0x7F) {
        (this->*updater)(cycles.dmcClock * cycles.scale);
        dmc.out.dac = static_cast<std::uint8_t>(next);
        dmc.curSample = dmc.out.dac * dmc.outputVolume;
      }
    }

    // Kept from before the advance, because the fetch below belongs to the moment this bit ended
    // and not to the next one.
    const Cycle clock = cycles.dmcClock;
    cycles.dmcClock += dmc.period;

    if (dmc.out.shifter) {
      --dmc.out.shifter;
    } else {
      // Eight bits make up a byte, counted from 7 to 0. A buffered byte then moves to the output
      // and the buffer is refilled at once if bytes remain; with an empty buffer the next eight
      // bits leave the level alone.
      dmc.out.shifter = 7;
      if (dmc.dma.buffered) {
        dmc.out.active = dmc.outputVolume ? 1 : 0;
        dmc.dma.buffered = 0;
        dmc.out.buffer = static_cast<std::uint8_t>(dmc.dma.buffer);
        if (dmc.dma.lengthCounter) DoDMA(clock, readAddress);
      } else {
        dmc.out.active = 0;
      }
    }
  }
}

void Apu::DoDMA(Cycle clock, std::uint32_t readAddress) {
  // Together with the cycle stolen after the fetch, this costs four CPU cycles in the usual case
  // and three when the fetch falls on a write. The case of the repeated read also costs four, and
  // its extra Peek can trigger the side effects of that address again.
  if (!readAddress) {
    cpu.StealCycles(CpuClock(cpu.IsWriteCycle(clock) ? 2 : 3));
  } else if (clock == cpu.GetCycles()) {
    // The fetch falls on this very read, which the CPU then repeats.
    cpu.StealCycles(CpuClock(2));
    cpu.Peek(readAddress);
    cpu.StealCycles(CpuClock());
  } else {
    cpu.StealCycles(CpuClock(3));
  }

  dmc.dma.buffer = static_cast<std::uint16_t>(cpu.Peek(dmc.dma.address));
  cpu.StealCycles(CpuClock());
  // Past 0xFFFF the address continues at 0x8000: the sum 0x10000 is ORed with 0x8000 and cut to 16
  // bits.
  dmc.dma.address = static_cast<std::uint16_t>((dmc.dma.address + 1U) | 0x8000);
  dmc.dma.buffered = 1;

  // After the last byte, a looping sample starts over from the registers and raises no IRQ, even
  // if bit 7 allows one.
  if (!--dmc.dma.lengthCounter) {
    if (dmc.ctrl & 0x40) {
      dmc.dma.address = dmc.sampleAddress;
      dmc.dma.lengthCounter = dmc.sampleLength;
    } else if (dmc.ctrl & 0x80) {
      cpu.DoIRQ(Cpu::IRQ_DMC, cpu.GetCycles());
    }
  }
}

// ---------------------------------------------------------------- frame

void Apu::BeginFrame(Sound::Output* output) {
  stream = output;
  // Chosen once per frame, which spares the updaters these tests for each sample. Without an
  // output or an audible channel the unit only keeps time.
  if (output && settings.audible)
    updater = cycles.extClock == NONE ? &Apu::SyncOn : &Apu::SyncOnExt;
  else
    updater = &Apu::SyncOff;
}

// Converts to the output format: for 8 bits, -32767 becomes 0, 0 becomes 128 and 32767 becomes
// 255. In stereo a delayed copy is written before the current sample, so each sample fills two
// places; the delay line therefore works on converted values.
template <class T, bool STEREO>
void Apu::WriteSample(T*& out, Sample sample) {
  const Sample value = sizeof(T) == 2 ? sample : (sample + 0x8000) >> 8;
  if (STEREO) *out++ = static_cast<T>(buffer.Delay(value));
  *out++ = static_cast<T>(value);
}

template <class T, bool STEREO>
void Apu::FlushSound() {
  const Cycle target = cpu.GetCycles() * cycles.scale;

  // The output may come in two pieces, and an empty one is skipped. Each is filled from three
  // sources in turn: samples waiting in the ring, new ones up to the present, and padding. A piece
  // of 800 with 790 waiting and 5 still due gets 5 samples of padding.
  for (std::uint32_t i = 0; i < 2; ++i) {
    if (!stream->length[i] || !stream->samples[i]) continue;

    T* out = static_cast<T*>(stream->samples[i]);
    std::uint32_t left = stream->length[i];

    const Sound::Buffer::Block block = buffer.Take(left);
    for (std::uint32_t j = 0; j < block.length; ++j)
      WriteSample<T, STEREO>(out, block.data[(block.start + j) & Sound::Buffer::MASK]);
    left -= block.length;

    // These samples bypass the ring and go straight to the output, advancing the same clocks as
    // SyncOnExt.
    for (; left && cycles.sampleClock < target; --left) {
      WriteSample<T, STEREO>(out, GetSample());
      if (cycles.sampleClock >= cycles.frameClock) ClockFrameCounter();
      if (cycles.sampleClock >= cycles.extClock) ClockExt(cycles.sampleClock);
      cycles.sampleClock += cycles.step;
    }

    // Emulated time has run out before the piece is full. The sequencer and the extension are
    // brought to the present, and the rest is made from the channels as they stand; sampleClock
    // does not move, so the next samples are not taken as already made.
    if (left) {
      if (cycles.frameClock < target) ClockFrameCounter();
      if (target >= cycles.extClock) ClockExt(target);
      for (; left; --left) WriteSample<T, STEREO>(out, GetSample());
    }
  }
}

void Apu::EndFrame() {
  // Without a lock callback the output counts as available. If the callback refuses, nothing is
  // drained and the samples stay in the ring.
  if (updater != &Apu::SyncOff && stream) {
    auto& lock = Sound::Output::lockCallback;
    if (!lock || lock.function(lock.userData, *stream)) {
      if (settings.bits == 16) {
        if (settings.stereo)
          FlushSound<std::int16_t, true>();
        else
          FlushSound<std::int16_t, false>();
      } else {
        if (settings.stereo)
          FlushSound<std::uint8_t, true>();
        else
          FlushSound<std::uint8_t, false>();
      }
      auto& unlock = Sound::Output::unlockCallback;
      if (unlock) unlock.function(unlock.userData, *stream);
    }
  }

  (this->*updater)(cpu.GetCycles() * cycles.scale);

  // All clocks are moved back by the length of the frame, after the updater has reached the
  // present. Scaled times need the scaled length; NONE is no time and must not be shifted.
  const Cycle frame = cpu.GetFrameCycles();
  cycles.dmcClock -= frame;
  if (cycles.irqClock != NONE) cycles.irqClock -= frame;
  cycles.frameClock -= frame * cycles.scale;
  cycles.sampleClock -= frame * cycles.scale;
  if (cycles.extClock != NONE) cycles.extClock -= frame * cycles.scale;
}

// ---------------------------------------------------------------- ports

std::uint32_t Apu::Peek_40xx(std::uint32_t) { return 0x40; }

std::uint32_t Apu::Peek_4015(std::uint32_t address) {
  // Passes the address on because a fetch coinciding with this read makes the CPU repeat it. The
  // IRQ and the sequencer are settled next, so the flags and length counters describe this very
  // cycle.
  ClockDMA(address);
  const Cycle count = cpu.GetCycles();
  if (count >= cycles.irqClock) ClockFrameIRQ(count);
  if (cycles.frameClock < count * cycles.scale) (this->*updater)(count * cycles.scale);

  const std::uint32_t data = (square[0].length.count ? 0x01U : 0U) | (square[1].length.count ? 0x02U : 0U) |
                             (triangle.length.count ? 0x04U : 0U) | (noise.length.count ? 0x08U : 0U) |
                             (dmc.dma.lengthCounter ? 0x10U : 0U) |
                             (cpu.GetIRQ() & (Cpu::IRQ_FRAME | Cpu::IRQ_DMC));
  // Cleared after the flags have been collected, so this read still reports the frame IRQ. The
  // DMC's IRQ is left pending.
  cpu.ClearIRQ(Cpu::IRQ_FRAME);
  return data;
}

void Apu::Poke_4000(std::uint32_t address, std::uint32_t data) {
  UpdateLatency();
  square[address >> 2 & 1].WriteReg0(data);
}

void Apu::Poke_4001(std::uint32_t address, std::uint32_t data) {
  Update();
  square[address >> 2 & 1].WriteReg1(data);
}

void Apu::Poke_4002(std::uint32_t address, std::uint32_t data) {
  Update();
  square[address >> 2 & 1].WriteReg2(data);
}

void Apu::Poke_4003(std::uint32_t address, std::uint32_t data) {
  // The argument is evaluated before WriteReg3 runs, so UpdateDelta has caught up by the time the
  // registers change. Poke_400B and Poke_400F depend on the same order.
  square[address >> 2 & 1].WriteReg3(data, UpdateDelta());
}

void Apu::Poke_4008(std::uint32_t, std::uint32_t data) {
  Update();
  triangle.WriteReg0(data);
}

void Apu::Poke_400A(std::uint32_t, std::uint32_t data) {
  Update();
  triangle.WriteReg2(data);
}

void Apu::Poke_400B(std::uint32_t, std::uint32_t data) { triangle.WriteReg3(data, UpdateDelta()); }

void Apu::Poke_400C(std::uint32_t, std::uint32_t data) {
  UpdateLatency();
  noise.WriteReg0(data);
}

void Apu::Poke_400E(std::uint32_t, std::uint32_t data) {
  Update();
  noise.WriteReg2(data, Model());
}

void Apu::Poke_400F(std::uint32_t, std::uint32_t data) { noise.WriteReg3(data, UpdateDelta()); }

void Apu::Poke_4010(std::uint32_t, std::uint32_t data) {
  // The new period is used from the next bit on; the time already set in dmcClock stays. Clearing
  // bit 7 also withdraws a pending IRQ.
  dmc.ctrl = data;
  dmc.period = Dmc::lut[Model()][data & 0x0F];
  if (!(data & 0x80)) cpu.ClearIRQ(Cpu::IRQ_DMC);
}

void Apu::Poke_4011(std::uint32_t, std::uint32_t data) {
  Update();
  dmc.out.dac = data & 0x7F;
  // Takes effect on curSample at once, while GetSample moves linSample towards it in limited
  // steps.
  dmc.curSample = dmc.out.dac * dmc.outputVolume;
  if (dmc.out.dac) dmc.pcmGate = 0;
}

void Apu::Poke_4012(std::uint32_t, std::uint32_t data) {
  // In units of 64 bytes from 0xC000: 0x10 gives 0xC400 and 0xFF gives 0xFFC0. A sample already
  // playing keeps its own address until it starts or loops.
  dmc.sampleAddress = static_cast<std::uint16_t>(0xC000 | (data & 0xFF) << 6);
  dmc.pcmGate = 1;
}

void Apu::Poke_4013(std::uint32_t, std::uint32_t data) {
  // In units of 16 bytes plus one: 0x0F gives 241 and 0xFF gives 4081.
  dmc.sampleLength = static_cast<std::uint16_t>((data & 0xFF) * 16 + 1);
  dmc.pcmGate = 1;
}

void Apu::Poke_4015(std::uint32_t, std::uint32_t data) {
  Update();
  square[0].Enable(data & 0x01);
  square[1].Enable(data & 0x02);
  triangle.Enable(data & 0x04);
  noise.Enable(data & 0x08);
  cpu.ClearIRQ(Cpu::IRQ_DMC);

  // Clearing the bit ends the fetching, while a byte already buffered is still played. Setting it
  // during a running sample changes nothing; otherwise the sample starts over, and the first byte
  // is fetched at once if the buffer is empty.
  if (!(data & 0x10)) {
    dmc.dma.lengthCounter = 0;
  } else if (!dmc.dma.lengthCounter) {
    dmc.dma.lengthCounter = dmc.sampleLength;
    dmc.dma.address = dmc.sampleAddress;
    if (!dmc.dma.buffered) DoDMA(cpu.GetCycles(), 0);
  }
}

// ---------------------------------------------------------------- save state

std::uint16_t Apu::CyclesTo(Cycle time) const {
  // Gives the distance in whole CPU cycles, 0 for a time already passed and 0xFFFF at most. Scaled
  // times have to be divided by cycles.scale before they are passed in.
  const Cycle count = cpu.GetCycles();
  if (time <= count) return 0;
  return static_cast<std::uint16_t>(std::min<Cycle>((time - count) / CpuClock(), 0xFFFF));
}

// Loaded distances are bounded by the longest interval the time can legally be away.
Apu::Cycle Apu::CyclesFrom(std::uint32_t cpuCycles, Cycle limit) const {
  return cpu.GetCycles() + std::min(cpuCycles * CpuClock(), limit);
}

void Apu::Square::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id);
  {
    // The codes sit in bits 3 to 6 of the second byte, where LoadState reads 0x20, 0x40 and 0x60
    // back as 4, 8 and 12; 0x10 reads as 2 and falls to the default duty 0.
    static const std::uint8_t dutyCodes[4] = {0x10, 0x20, 0x40, 0x60};
    const std::uint8_t data[4] = {
        static_cast<std::uint8_t>(waveLength & 0xFF),
        static_cast<std::uint8_t>((waveLength >> 8 & 0x07) | dutyCodes[duty & 3]),
        static_cast<std::uint8_t>(((sweepCount - 1) << 4 & 0x70) | (sweepRate ? ((sweepRate - 1) | 0x08) : 0) |
                                  (sweepReload ? 0x80 : 0)),
        static_cast<std::uint8_t>(sweepShift | (sweepIncrease ? 0 : 0x08))};
    saver.Begin(CHUNK_REG).Write(data, 4).End();
  }
  length.SaveState(saver, CHUNK_LEN);
  envelope.SaveState(saver, CHUNK_ENV);
  saver.Begin(CHUNK_S00)
      .Write8(static_cast<std::uint8_t>(step))
      .Write32(static_cast<std::uint32_t>(timer))
      .Write32(period)
      .Write32(static_cast<std::uint32_t>(amplitude))
      .End();
  saver.End();
}

void Apu::Square::LoadState(State::Loader& loader) {
  // Chunks are applied in the order they come. The register chunk restarts step and timer, the
  // envelope chunk checks the frequency, and the last one puts the exact phase over both, so
  // SaveState has to keep this order. Unknown chunks are skipped.
  while (const std::uint32_t chunk = loader.Begin()) {
    switch (chunk) {
      case CHUNK_REG: {
        std::uint8_t data[4];
        loader.Read(data, 4);
        waveLength = static_cast<std::uint16_t>(data[0] | (data[1] & 0x07) << 8);
        switch (data[1] >> 3 & 0x0F) {
          case 4: duty = 1; break;
          case 8: duty = 2; break;
          case 12: duty = 3; break;
          default: duty = 0; break;
        }
        sweepRate = (data[2] & 0x08) ? static_cast<std::uint8_t>((data[2] & 0x07) + 1) : 0;
        sweepReload = data[2] >> 7;
        sweepCount = static_cast<std::uint8_t>((data[2] >> 4 & 0x07) + 1);
        sweepShift = data[3] & 0x07;
        sweepIncrease = (data[3] & 0x08) ? 0U : ~0U;
        step = 0;
        timer = 0;
        period = scale * 2 * (waveLength + 1U);
        break;
      }
      case CHUNK_LEN:
        length.LoadState(loader);
        break;
      case CHUNK_ENV:
        envelope.LoadState(loader);
        UpdateFrequency();
        break;
      case CHUNK_S00: {
        step = loader.Read8() & 7u;
        timer = ClampTimer(loader.Read32(), scale);
        // Only a period the registers can give: anything else would stall the catch-up.
        const Cycle loaded = loader.Read32();
        // The longest register period is 2 * 0x800 CPU cycles. A period saved under another scale,
        // such as another sample rate, usually fails the division test; the one derived from the
        // registers then stays.
        if (loaded && loaded % scale == 0 && loaded / scale <= 2 * 0x800) period = loaded;
        amplitude = std::clamp(static_cast<std::int32_t>(loader.Read32()), 0, 15 * 301);
        break;
      }
      default:
        break;
    }
    loader.End();
  }
}

void Apu::Triangle::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id);
  saver.Begin(CHUNK_REG)
      .Write16(waveLength)
      .Write8(static_cast<std::uint8_t>(linearCounter | linearReload << 7))
      .Write8(linearCtrl)
      .End();
  length.SaveState(saver, CHUNK_LEN);
  saver.Begin(CHUNK_S00)
      .Write8(static_cast<std::uint8_t>(step))
      .Write32(static_cast<std::uint32_t>(timer))
      .Write32(static_cast<std::uint32_t>(amplitude))
      .End();
  saver.End();
}

void Apu::Triangle::LoadState(State::Loader& loader) {
  while (const std::uint32_t chunk = loader.Begin()) {
    switch (chunk) {
      case CHUNK_REG: {
        waveLength = loader.Read16() & 0x7FF;
        const std::uint32_t counter = loader.Read8();
        linearCounter = counter & 0x7F;
        linearReload = counter >> 7;
        linearCtrl = loader.Read8();
        timer = 0;
        step = 0;
        period = scale * (waveLength + 1U);
        break;
      }
      case CHUNK_LEN:
        length.LoadState(loader);
        break;
      case CHUNK_S00:
        step = loader.Read8() & 31u;
        timer = ClampTimer(loader.Read32(), scale);
        amplitude = std::clamp(static_cast<std::int32_t>(loader.Read32()), 0, 3 * 15 * 301);
        break;
      default:
        break;
    }
    loader.End();
  }
  // Done once after the last chunk, because the result depends on values from several of them.
  UpdateActive();
}

void Apu::Noise::SaveState(State::Saver& saver, std::uint32_t id) const {
  // The register value is not stored, so its index is found again from the period. The first two
  // rows share only the value 4, at index 0 in both, which makes the match unambiguous; a period
  // found in neither is saved as 0.
  std::uint8_t index = 0;
  for (std::uint8_t i = 0; i < 16; ++i) {
    if (lut[0][i] == period / scale || lut[1][i] == period / scale) {
      index = i;
      break;
    }
  }
  saver.Begin(id);
  saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(index | (shifter == 8 ? 0x10 : 0))).End();
  length.SaveState(saver, CHUNK_LEN);
  envelope.SaveState(saver, CHUNK_ENV);
  saver.Begin(CHUNK_S00).Write16(static_cast<std::uint16_t>(bits)).Write32(static_cast<std::uint32_t>(timer)).End();
  saver.End();
}

void Apu::Noise::LoadState(State::Loader& loader, std::uint32_t model) {
  while (const std::uint32_t chunk = loader.Begin()) {
    switch (chunk) {
      case CHUNK_REG: {
        const std::uint32_t data = loader.Read8();
        timer = 0;
        period = scale * lut[model][data & 0x0F];
        bits = 1;
        shifter = (data & 0x10) ? 8 : 13;
        break;
      }
      case CHUNK_LEN:
        length.LoadState(loader);
        break;
      case CHUNK_ENV:
        envelope.LoadState(loader);
        break;
      case CHUNK_S00:
        // A register of zeros would never change again.
        bits = loader.Read16() & 0x7FFFu;
        if (!bits) bits = 1;
        timer = ClampTimer(loader.Read32(), scale);
        break;
      default:
        break;
    }
    loader.End();
  }
  UpdateActive();
}

void Apu::SaveDmc(State::Saver& saver, std::uint32_t id) const {
  const std::uint8_t data[12] = {
      static_cast<std::uint8_t>(CyclesTo(cycles.dmcClock) & 0xFF),
      static_cast<std::uint8_t>(CyclesTo(cycles.dmcClock) >> 8),
      static_cast<std::uint8_t>((dmc.ctrl & 0x0F) | ((dmc.ctrl & 0x40) ? 0x10 : 0) | ((dmc.ctrl & 0x80) ? 0x20 : 0) |
                                (dmc.dma.lengthCounter ? 0x40 : 0)),
      static_cast<std::uint8_t>(dmc.sampleAddress >> 6),
      static_cast<std::uint8_t>((dmc.sampleLength - 1) >> 4),
      static_cast<std::uint8_t>(dmc.dma.address & 0xFF),
      static_cast<std::uint8_t>((dmc.dma.address >> 8 & 0x7F) | (dmc.dma.buffered ? 0x80 : 0)),
      static_cast<std::uint8_t>(dmc.dma.lengthCounter ? (dmc.dma.lengthCounter - 1) >> 4 : 0),
      static_cast<std::uint8_t>(dmc.dma.buffer),
      static_cast<std::uint8_t>(7 - dmc.out.shifter),
      dmc.out.buffer,
      dmc.out.dac};
  saver.Begin(id);
  saver.Begin(CHUNK_REG).Write(data, 12).End();
  // The register chunk holds the remaining length only in units of 16 bytes: 100 bytes are stored
  // as 99 >> 4 = 6 and read back as 97. The exact count follows here, along with the smoothed
  // level.
  saver.Begin(CHUNK_S00)
      .Write16(static_cast<std::uint16_t>(dmc.linSample))
      .Write16(dmc.dma.lengthCounter)
      .End();
  saver.End();
}

void Apu::LoadDmc(State::Loader& loader) {
  const std::uint32_t model = Model();
  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_REG) {
      std::uint8_t data[12];
      loader.Read(data, 12);
      dmc.ctrl = (data[2] & 0x0FU) | ((data[2] & 0x10) ? 0x40U : 0U) | ((data[2] & 0x20) ? 0x80U : 0U);
      dmc.period = Dmc::lut[model][data[2] & 0x0F];
      cycles.dmcClock = CyclesFrom(data[0] | data[1] << 8, dmc.period);
      dmc.sampleLength = static_cast<std::uint16_t>(data[4] * 16 + 1);
      dmc.sampleAddress = static_cast<std::uint16_t>(0xC000 | data[3] << 6);
      dmc.dma.address = static_cast<std::uint16_t>(0x8000 | (data[6] & 0x7F) << 8 | data[5]);
      dmc.dma.buffered = data[6] >> 7;
      dmc.dma.lengthCounter = (data[2] & 0x40) ? static_cast<std::uint16_t>(data[7] * 16 + 1) : 0;
      dmc.out.dac = data[11] & 0x7F;
      dmc.dma.buffer = data[8];
      // Reverses the 7 - shifter of SaveDmc within three bits: 5 is saved as 2, and ~2 & 7 is 5
      // again.
      dmc.out.shifter = ~data[9] & 7;
      dmc.curSample = dmc.out.dac * dmc.outputVolume;
      // Starts with no smoothing pending; the chunk after this one, if present, replaces it with
      // the saved level.
      dmc.linSample = dmc.curSample;
      dmc.out.buffer = data[10];
      dmc.out.active = (dmc.dma.buffered && dmc.outputVolume) ? 1 : 0;
    } else if (chunk == CHUNK_S00) {
      // The smoothed level never leaves the DAC's range at this volume.
      dmc.linSample = std::min<std::uint32_t>(loader.Read16(), 0x7FU * dmc.outputVolume);
      dmc.dma.lengthCounter = loader.Read16();
    }
    loader.End();
  }
}

void Apu::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id);

  saver.Begin(CHUNK_APU_FRM)
      .Write8(static_cast<std::uint8_t>(frameCtrl))
      .Write16(CyclesTo(cycles.frameClock / cycles.scale))
      .Write8(static_cast<std::uint8_t>(cycles.frameStep))
      .End();
  if (cycles.irqClock != NONE)
    saver.Begin(CHUNK_APU_IRQ).Write16(CyclesTo(cycles.irqClock)).Write8(cycles.irqRepeat % 3).End();
  if (cycles.extClock != NONE) saver.Begin(CHUNK_APU_EXT).Write16(CyclesTo(cycles.extClock / cycles.scale)).End();

  square[0].SaveState(saver, CHUNK_APU_SQ0);
  square[1].SaveState(saver, CHUNK_APU_SQ1);
  triangle.SaveState(saver, CHUNK_APU_TRI);
  noise.SaveState(saver, CHUNK_APU_NOI);
  SaveDmc(saver, CHUNK_APU_DMC);
  dcBlocker.SaveState(saver, CHUNK_APU_DCB);
  saver.Begin(CHUNK_S00).Write32(cycles.sampleClock).End();

  saver.End();
}

void Apu::LoadState(State::Loader& loader) {
  // The frame IRQ is derived once the chunk is read; a chunk cut short derives it only from
  // what it applied, so a load that fails early leaves the sequencer and its IRQ as they were.
  bool frameLoaded = false;
  bool irqLoaded = false;
  try {
    // The two flags are references, so the handler below knows what was applied even when reading
    // stops halfway.
    LoadChunks(loader, frameLoaded, irqLoaded);
  } catch (...) {
    if (frameLoaded || irqLoaded) ScheduleLoadedIrq(irqLoaded);
    throw;
  }
  ScheduleLoadedIrq(irqLoaded);
}

void Apu::LoadChunks(State::Loader& loader, bool& frameLoaded, bool& irqLoaded) {
  while (const std::uint32_t chunk = loader.Begin()) {
    switch (chunk) {
      case CHUNK_APU_FRM: {
        // Read whole before anything is applied: the sequencer never takes half a chunk.
        const std::uint32_t ctrl = loader.Read8() & 0xC0U;
        const std::uint32_t distance = loader.Read16();
        const auto step = static_cast<std::uint16_t>(loader.Read8() & 3);
        frameCtrl = ctrl;
        cycles.sampleClock = cpu.GetCycles() * cycles.scale;
        // The limit is the last entry of the longer mode, 178920 ticks in model 0 and the widest
        // gap in the table.
        cycles.frameClock = CyclesFrom(distance, Cycles::oscillatorClocks[Model()][1][3]) * cycles.scale;
        cycles.frameStep = step;
        frameLoaded = true;
        break;
      }
      case CHUNK_APU_IRQ: {
        const std::uint32_t distance = loader.Read16();
        const std::uint32_t repeat = loader.Read8();
        cycles.irqClock = CyclesFrom(distance, Cycles::frameClocks[Model()][0]);
        // Keeps the index inside the three distances: a stored 3 becomes 0.
        cycles.irqRepeat = static_cast<std::uint16_t>((repeat & 3) % 3);
        irqLoaded = true;
        break;
      }
      case CHUNK_APU_EXT:
        // Ignored unless a connected extension asks for a clock. Otherwise a state could start a
        // clock that nothing answers.
        if (cycles.extClock != NONE) cycles.extClock = CyclesFrom(loader.Read16(), cpu.GetFrameCycles()) * cycles.scale;
        break;
      case CHUNK_APU_SQ0:
        square[0].LoadState(loader);
        break;
      case CHUNK_APU_SQ1:
        square[1].LoadState(loader);
        break;
      case CHUNK_APU_TRI:
        triangle.LoadState(loader);
        break;
      case CHUNK_APU_NOI:
        noise.LoadState(loader, Model());
        break;
      case CHUNK_APU_DMC:
        LoadDmc(loader);
        break;
      case CHUNK_APU_DCB:
        dcBlocker.LoadState(loader);
        break;
      case CHUNK_S00: {
        // Samples are due no later than one step after now; a time far beyond would silence
        // the unit for as long. An earlier time is normal: the unit catches up lazily.
        const Cycle now = cpu.GetCycles() * cycles.scale;
        cycles.sampleClock = std::min(loader.Read32(), now + cycles.step);
        break;
      }
      default:
        break;
    }
    loader.End();
  }
}

void Apu::ScheduleLoadedIrq(bool irqLoaded) {
  // An IRQ is scheduled only while frameCtrl is 0, whatever the state contained. Without a saved
  // time it is estimated from the sequencer: at step 1 in model 0, two quarters of 89490 ticks are
  // added to the time of the next step.
  if (frameCtrl) {
    cycles.irqClock = NONE;
    cycles.irqRepeat = 0;
  } else if (!irqLoaded) {
    cycles.irqClock =
        cycles.frameClock / cycles.scale + (3U - cycles.frameStep) * (Cycles::frameClocks[Model()][0] / 4);
    cycles.irqRepeat = 0;
  }
}

}  // namespace Core
}  // namespace Vud
