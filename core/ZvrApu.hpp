#pragma once
// The sound unit: two squares, a triangle, noise and the sample channel (DMC), the frame
// sequencer with its IRQ, the DMC's cycle-stealing fetches, the non-linear mixer and the
// ring that carries each frame's samples into the frontend's sound output. It catches up
// lazily to the CPU's count: on its own ports, at its scheduled events and at frame end.

#include <cstdint>

#include "core/ZvrResult.hpp"
#include "core/ZvrSoundOutput.hpp"

namespace Vud {
namespace Core {

class Cpu;

namespace State {
class Saver;
class Loader;
}  // namespace State

namespace Sound {

// The samples made during a frame wait here until the frame's end hands them over.
class Buffer {
 public:
  enum : std::uint32_t { SIZE = 0x4000, MASK = SIZE - 1, HISTORY = 64 };

  struct Block {
    const std::int16_t* data;
    std::uint32_t start;
    std::uint32_t length;
  };

  Buffer();
  ~Buffer();
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  void Reset(std::uint32_t bits, bool clearRing);

  // A full ring drops its oldest sample, so it always holds the latest SIZE - 1.
  void Put(std::int16_t sample) {
    ring[pos] = sample;
    pos = (pos + 1) & MASK;
    if (pos == start) start = (start + 1) & MASK;
  }

  std::uint32_t Available() const { return (pos - start) & MASK; }
  Block Take(std::uint32_t length);

  // The pseudo-stereo delay line: returns the sample 64 frames old and stores the new one.
  std::int32_t Delay(std::int32_t sample) {
    std::int16_t& slot = history[historyPos++ & (HISTORY - 1)];
    const std::int32_t old = slot;
    slot = static_cast<std::int16_t>(sample);
    return old;
  }

 private:
  std::uint32_t pos = 0;
  std::uint32_t start = 0;
  std::int16_t* const ring;
  std::uint32_t historyPos = 0;
  std::int16_t history[HISTORY] = {};
};

}  // namespace Sound

class Apu {
 public:
  using Cycle = std::uint32_t;
  using Sample = std::int32_t;

  enum : Cycle { NONE = 0xFFFFFFFF };

  enum : std::uint32_t {
    CHANNEL_SQUARE1 = 0,
    CHANNEL_SQUARE2,
    CHANNEL_TRIANGLE,
    CHANNEL_NOISE,
    CHANNEL_DMC,
    CHANNEL_FDS,
    CHANNEL_MMC5,
    CHANNEL_VRC6,
    CHANNEL_VRC7,
    CHANNEL_N163,
    CHANNEL_S5B,
    MAX_CHANNELS
  };

  enum : std::uint32_t {
    DEFAULT_VOLUME = 85,
    MAX_VOLUME = 100,
    DEFAULT_RATE = 44100,
    MIN_RATE = 11025,
    MAX_RATE = 96000,
    MIN_SPEED = 30,
    MAX_SPEED = 240
  };

  // An expansion sound chip of a board or the disk system. Its sample is added to the
  // mix after the unit's own DC blocker.
  class Channel {
   public:
    class LengthCounter {
     public:
      static const std::uint8_t lut[32];

      void Reset() {
        enabled = 0;
        count = 0;
      }
      void Enable(bool on) {
        enabled = on ? ~0U : 0U;
        count &= enabled;
      }
      void Write(std::uint32_t data) { count = lut[data >> 3 & 0x1F] & enabled; }
      // One half-frame tick; returns whether the count has run out.
      bool Clock() { return count && !--count; }

      void SaveState(State::Saver& saver, std::uint32_t id) const;
      void LoadState(State::Loader& loader);

      std::uint32_t enabled = 0;
      std::uint32_t count = 0;
    };

    class Envelope {
     public:
      Envelope() { Reset(); }

      void Reset();
      void Write(std::uint32_t data) {
        reg = static_cast<std::uint8_t>(data);
        UpdateOutput();
      }
      void SetOutputVolume(std::int32_t scale) {
        outputScale = scale;
        UpdateOutput();
      }
      void Clock();
      bool Looping() const { return reg & 0x20; }

      void SaveState(State::Saver& saver, std::uint32_t id) const;
      void LoadState(State::Loader& loader);

      std::int32_t output = 0;
      std::int32_t outputScale = 256;
      std::uint8_t level = 0;
      std::uint8_t reg = 0x10;
      std::uint8_t count = 0;
      std::uint8_t start = 0;

     private:
      void UpdateOutput() { output = outputScale * ((reg & 0x10) ? (reg & 0x0F) : level); }
    };

    class DcBlocker {
     public:
      void Reset() {
        prev = 0;
        out = 0;
        acc = 0;
      }
      Sample Apply(Sample sample);

      void SaveState(State::Saver& saver, std::uint32_t id) const;
      void LoadState(State::Loader& loader);

      std::int32_t prev = 0;
      std::int32_t out = 0;
      std::int32_t acc = 0;
    };

    virtual void Reset() = 0;
    virtual Sample GetSample() = 0;
    // Performs every step due from time up to target (sequencer units) and returns the time
    // of the next one. Only called for channels built with needsClock.
    virtual Cycle Clock(Cycle time, Cycle scale, Cycle target);
    // Re-reads rate, volume and mute; returns whether the channel can sound.
    virtual bool UpdateSettings() = 0;

    bool NeedsClock() const { return needsClock; }

    void Connect(bool audible);
    void Update();
    void GetOscillatorClock(Cycle& rate, Cycle& scale) const;
    std::uint32_t GetVolume(std::uint32_t index) const;
    std::uint32_t GetCpuClockBase() const;
    std::uint32_t GetCpuClockDivider() const;
    Cycle GetCpuClock(std::uint32_t count = 1) const;
    std::uint32_t GetSampleRate() const;
    bool IsMuted() const;

   protected:
    // needsClock: the channel overrides Clock and wants it called at the times it returns.
    explicit Channel(Apu& apu, bool needsClock = false) : apu(apu), needsClock(needsClock) {}
    // Not virtual: implementations are destroyed as their own type (the leaves say final).
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    Apu& apu;

   private:
    const bool needsClock;
  };

  explicit Apu(Cpu& cpu);

  void Reset(bool hard) { Reset(true, hard); }
  void PowerOff() { Reset(false, true); }

  // The CPU's event call: performs the events due by its count, returns the next one's time.
  Cycle Clock();
  void ClockDMA(std::uint32_t readAddress = 0);
  void WriteFrameCtrl(std::uint32_t data);

  void BeginFrame(Sound::Output* output);
  void EndFrame();

  Result SetSampleRate(std::uint32_t rate);
  Result SetSampleBits(std::uint32_t bits);
  Result SetVolume(std::uint32_t channels, std::uint32_t volume);
  Result SetSpeed(std::uint32_t speed);
  void Mute(bool muted);
  void SetAutoTranspose(bool transpose);
  void SetGenie(bool genie);
  void EnableStereo(bool stereo);

  std::uint32_t GetSampleRate() const { return settings.rate; }
  std::uint32_t GetSampleBits() const { return settings.bits; }
  std::uint32_t GetVolume(std::uint32_t channels) const;
  std::uint32_t GetSpeed() const { return settings.speed; }
  bool IsMuted() const { return settings.muted; }
  bool IsAutoTransposing() const { return settings.transpose; }
  bool IsGenie() const { return settings.genie; }
  bool InStereo() const { return settings.stereo; }
  bool IsAudible() const { return settings.audible; }

  void ClearBuffers();
  // Read and rewritten by the picture unit's frame start to decide on overclocking.
  std::uint8_t& PcmGate() { return dmc.pcmGate; }

  void SaveState(State::Saver& saver, std::uint32_t id) const;
  void LoadState(State::Loader& loader);

  // Catches everything up to the CPU's current cycle.
  void Update();

 private:
  using Updater = void (Apu::*)(Cycle);

  struct Settings {
    std::uint32_t rate = DEFAULT_RATE;
    std::uint32_t bits = 16;
    std::uint8_t speed = 0;
    bool muted = false;
    bool transpose = false;
    bool genie = false;
    bool stereo = false;
    bool audible = true;
    std::uint8_t volume[MAX_CHANNELS] = {85, 85, 85, 85, 85, 85, 85, 85, 85, 85, 85};
  };

  struct Cycles {
    static const std::uint32_t oscillatorClocks[3][2][4];
    static const std::uint32_t frameClocks[3][4];

    void Reset(bool extChannel, std::uint32_t model);
    void Update(std::uint32_t rate, std::uint32_t speed, const Cpu& cpu);

    Cycle scale = 1;
    Cycle step = 1;
    Cycle sampleClock = 0;
    Cycle frameClock = 0;
    Cycle extClock = NONE;
    std::uint16_t frameStep = 0;
    std::uint16_t irqRepeat = 0;
    Cycle irqClock = NONE;
    Cycle dmcClock = 0;
  };

  class Oscillator {
   public:
    void Reset();
    void UpdateSettings(Cycle rate, Cycle scale);
    void ClearAmplitude() { amplitude = 0; }

    std::uint32_t active = 0;
    std::int32_t timer = 0;
    Cycle rate = 1;
    Cycle period = 0;
    std::int32_t amplitude = 0;
    Cycle scale = 1;
  };

  class Square : public Oscillator {
   public:
    static const std::uint8_t forms[4][8];

    void Reset();
    void UpdateSettings(std::uint32_t volume, Cycle rate, Cycle scale);
    void WriteReg0(std::uint32_t data);
    void WriteReg1(std::uint32_t data);
    void WriteReg2(std::uint32_t data);
    void WriteReg3(std::uint32_t data, bool coincident);
    void ClockEnvelope();
    void ClockHalf(bool complement);
    void Enable(bool on);
    Sample GetSample();

    void SaveState(State::Saver& saver, std::uint32_t id) const;
    void LoadState(State::Loader& loader);

    std::uint32_t step = 0;
    std::uint32_t duty = 0;
    Channel::Envelope envelope;
    Channel::LengthCounter length;
    std::uint8_t validFrequency = 0;
    std::uint8_t sweepReload = 0;
    std::uint8_t sweepCount = 1;
    std::uint8_t sweepRate = 0;
    std::uint32_t sweepIncrease = ~0U;
    std::uint16_t sweepShift = 0;
    std::uint16_t waveLength = 0;

   private:
    bool CanOutput() const { return length.count && envelope.output; }
    void UpdateActive() { active = CanOutput() ? validFrequency : 0; }
    void UpdateFrequency();
  };

  class Triangle : public Oscillator {
   public:
    static const std::uint8_t pyramid[32];

    void Reset();
    void UpdateSettings(std::uint32_t volume, Cycle rate, Cycle scale);
    void WriteReg0(std::uint32_t data) { linearCtrl = static_cast<std::uint8_t>(data); }
    void WriteReg2(std::uint32_t data);
    void WriteReg3(std::uint32_t data, bool coincident);
    void ClockLinearCounter();
    void ClockLengthCounter();
    void Enable(bool on);
    Sample GetSample();

    void SaveState(State::Saver& saver, std::uint32_t id) const;
    void LoadState(State::Loader& loader);

    std::uint32_t step = 0;
    std::uint32_t outputVolume = 0;
    std::uint32_t linearReload = 0;
    std::uint16_t waveLength = 0;
    std::uint8_t linearCtrl = 0;
    std::uint8_t linearCounter = 0;
    Channel::LengthCounter length;

   private:
    void UpdateActive() {
      active = (length.count && linearCounter && outputVolume && waveLength >= 3) ? 1 : 0;
    }
  };

  class Noise : public Oscillator {
   public:
    static const std::uint16_t lut[3][16];

    void Reset(std::uint32_t model);
    void UpdateSettings(std::uint32_t volume, Cycle rate, Cycle scale);
    void WriteReg0(std::uint32_t data);
    void WriteReg2(std::uint32_t data, std::uint32_t model);
    void WriteReg3(std::uint32_t data, bool coincident);
    void ClockEnvelope();
    void ClockLengthCounter();
    void Enable(bool on);
    Sample GetSample();

    void SaveState(State::Saver& saver, std::uint32_t id) const;
    void LoadState(State::Loader& loader, std::uint32_t model);

    std::uint32_t bits = 1;
    std::uint32_t shifter = 13;
    Channel::Envelope envelope;
    Channel::LengthCounter length;

   private:
    void UpdateActive() { active = (length.count && envelope.output) ? 1 : 0; }
    void Shift() { bits = (bits << 1 | ((bits >> 14 ^ bits >> shifter) & 1)) & 0x7FFF; }
    bool Low() const { return bits & 0x4000; }
  };

  class Dmc {
   public:
    static const std::uint16_t lut[3][16];

    static Cycle GetResetFrequency(std::uint32_t model) { return lut[model][0]; }

    void Reset(std::uint32_t model);
    void UpdateSettings(std::uint32_t volume);

    std::uint8_t pcmGate = 1;
    std::uint32_t curSample = 0;
    std::uint32_t linSample = 0;
    std::uint32_t outputVolume = 0;
    Cycle period = lut[0][0];
    std::uint32_t ctrl = 0;
    std::uint16_t sampleLength = 1;
    std::uint16_t sampleAddress = 0xC000;

    struct {
      std::uint8_t shifter = 0;
      std::uint8_t dac = 0;
      std::uint8_t buffer = 0;
      std::uint8_t active = 0;
    } out;

    struct {
      std::uint16_t lengthCounter = 0;
      std::uint16_t address = 0xC000;
      std::uint16_t buffered = 0;
      std::uint16_t buffer = 0;
    } dma;
  };

  void Reset(bool on, bool hard);
  void UpdateSettings();
  void ChangeSetting(bool& setting, bool value);
  void UpdateVolumes();
  void CalculateOscillatorClock(Cycle& rate, Cycle& scale) const;
  std::uint32_t Model() const;
  Cycle CpuClock(std::uint32_t count = 1) const;

  void UpdateLatency();
  bool UpdateDelta();

  void SyncOff(Cycle target);
  void SyncOn(Cycle target);
  void SyncOnExt(Cycle target);
  template <class T, bool STEREO>
  void FlushSound();
  template <class T, bool STEREO>
  void WriteSample(T*& out, Sample sample);
  Sample GetSample();

  void ClockFrameCounter();
  void ClockOscillators(bool half);
  void ClockFrameIRQ(Cycle now);
  void ClockDmc(Cycle target, std::uint32_t readAddress);
  void DoDMA(Cycle clock, std::uint32_t readAddress);
  void ClockExt(Cycle target) { cycles.extClock = extChannel->Clock(cycles.extClock, cycles.scale, target); }

  // State times: whole CPU cycles from the current count, 16 bits.
  std::uint16_t CyclesTo(Cycle time) const;
  Cycle CyclesFrom(std::uint32_t cpuCycles, Cycle limit) const;
  void SaveDmc(State::Saver& saver, std::uint32_t id) const;
  void LoadDmc(State::Loader& loader);
  // The sub-chunks of the unit's chunk; the flags tell which parts of the sequencer were read.
  void LoadChunks(State::Loader& loader, bool& frameLoaded, bool& irqLoaded);
  // The frame IRQ after a load: none unless the sequencer runs four steps with its IRQ on,
  // then the one loaded, or the end of the sequence.
  void ScheduleLoadedIrq(bool irqLoaded);

  void SetExtChannel(Channel* channel) { extChannel = channel; }
  Channel* GetExtChannel() const { return extChannel; }

  std::uint32_t Peek_40xx(std::uint32_t address);
  std::uint32_t Peek_4015(std::uint32_t address);
  void Poke_4000(std::uint32_t address, std::uint32_t data);
  void Poke_4001(std::uint32_t address, std::uint32_t data);
  void Poke_4002(std::uint32_t address, std::uint32_t data);
  void Poke_4003(std::uint32_t address, std::uint32_t data);
  void Poke_4008(std::uint32_t address, std::uint32_t data);
  void Poke_400A(std::uint32_t address, std::uint32_t data);
  void Poke_400B(std::uint32_t address, std::uint32_t data);
  void Poke_400C(std::uint32_t address, std::uint32_t data);
  void Poke_400E(std::uint32_t address, std::uint32_t data);
  void Poke_400F(std::uint32_t address, std::uint32_t data);
  void Poke_4010(std::uint32_t address, std::uint32_t data);
  void Poke_4011(std::uint32_t address, std::uint32_t data);
  void Poke_4012(std::uint32_t address, std::uint32_t data);
  void Poke_4013(std::uint32_t address, std::uint32_t data);
  void Poke_4015(std::uint32_t address, std::uint32_t data);

  friend class ApuTestAccess;

  Cpu& cpu;
  Cycles cycles;
  std::uint32_t frameCtrl = 0;
  Updater updater = &Apu::SyncOff;
  Sound::Output* stream = nullptr;
  Channel* extChannel = nullptr;
  Channel::DcBlocker dcBlocker;
  Settings settings;
  Square square[2];
  Triangle triangle;
  Noise noise;
  Dmc dmc;
  Sound::Buffer buffer;
};

}  // namespace Core
}  // namespace Vud
