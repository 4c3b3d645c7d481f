#pragma once
// The disk system's wavetable voice: 64 six-bit samples, a volume envelope, a frequency
// modulator stepping through 32 increments with its own sweep envelope, and a master volume.
// The disk image knows it as Fds::Sound; the sound-file player uses it unconnected.

#include <cstdint>

#include "core/ZvrApu.hpp"
#include "core/ZvrIoPort.hpp"

namespace Vud {
namespace Core {

class Cpu;

class FdsSound final : public Apu::Channel {
 public:
  FdsSound(Apu& apu, bool connect);
  ~FdsSound() = default;

  void Reset() override;
  Apu::Sample GetSample() override;
  Apu::Cycle Clock(Apu::Cycle time, Apu::Cycle scale, Apu::Cycle target) override;
  bool UpdateSettings() override;

  void SaveState(State::Saver& saver, std::uint32_t id) const;
  void LoadState(State::Loader& loader);

  // Installs the voice's ports: $4040-$407F, $4080-$408A (written; read through openBus),
  // $4090 and $4092.
  void MapPorts(Cpu& cpu, Io::Port::Peeker openBus);

  std::uint32_t Peek_4040(std::uint32_t address);
  std::uint32_t Peek_4090(std::uint32_t address);
  std::uint32_t Peek_4092(std::uint32_t address);
  void Poke_4040(std::uint32_t address, std::uint32_t data);
  void Poke_4080(std::uint32_t address, std::uint32_t data);
  void Poke_4082(std::uint32_t address, std::uint32_t data);
  void Poke_4083(std::uint32_t address, std::uint32_t data);
  void Poke_4084(std::uint32_t address, std::uint32_t data);
  void Poke_4085(std::uint32_t address, std::uint32_t data);
  void Poke_4086(std::uint32_t address, std::uint32_t data);
  void Poke_4087(std::uint32_t address, std::uint32_t data);
  void Poke_4088(std::uint32_t address, std::uint32_t data);
  void Poke_4089(std::uint32_t address, std::uint32_t data);
  void Poke_408A(std::uint32_t address, std::uint32_t data);

  struct Envelope {
    void Reset();
    void Write(std::uint32_t data);
    void Clock();
    void SaveState(State::Saver& saver, std::uint32_t id) const;
    void LoadState(State::Loader& loader);

    std::uint8_t counter = 0;
    std::uint8_t reg = 0;
    std::uint8_t gain = 0;
    std::uint8_t output = 0;
  };

  // The increments a modulation-table code stands for; RESET clears the bias.
  struct Modulator {
    static constexpr std::int8_t RESET = -128;
    static const std::int8_t steps[8];
  };

  const Envelope& GetVolumeEnvelope() const { return volume; }
  const Envelope& GetSweepEnvelope() const { return sweep; }
  std::uint32_t GetBias() const { return bias; }
  std::uint32_t GetModulatorPosition() const { return modPosition; }
  std::uint8_t GetTableCode(std::uint32_t entry) const { return modTable[entry & 0x1F]; }
  std::uint32_t GetLatchedVolume() const { return latchedVolume; }
  bool IsActive() const { return active; }

  // The pitch after modulation, for a bias (7 bits) and a sweep gain.
  static std::uint32_t ModulatedFrequency(std::uint32_t frequency, std::uint32_t bias, std::uint32_t gain);

 private:
  static const std::uint8_t masterVolumes[4];

  bool CanOutput() const;
  void Tick();
  std::uint32_t MasterVolumeIndex() const;

  bool active = false;
  std::uint32_t frequency = 0;
  std::uint32_t latchedVolume = 0;
  bool waveWrite = false;
  std::uint32_t wavePosition = 0;
  std::uint32_t sampleRate = 1;
  std::uint32_t cpuClockBase = 0;
  std::uint32_t cpuClock = 1;
  std::uint8_t wave[64] = {};
  std::uint32_t envelopeCounter = 0;
  std::uint32_t envelopePeriod = 0;
  Apu::Cycle envelopeTick = 8;
  Envelope volume;
  Envelope sweep;
  bool modActive = false;
  bool modHalt = false;
  std::uint32_t bias = 0;
  std::uint32_t modPosition = 0;
  std::uint32_t modFrequency = 0;
  Apu::Cycle modRate = 0;
  Apu::Cycle modClock = 0;
  std::int64_t modTimer = 0;
  // Codes 0-7, one per entry.
  std::uint8_t modTable[32] = {};
  std::uint32_t masterVolume = 240;
  std::int32_t lastOutput = 0;
  std::uint32_t outputVolume = 0;
  std::uint32_t control = 0;
  Apu::Channel::DcBlocker dcBlocker;
};

}  // namespace Core
}  // namespace Vud
