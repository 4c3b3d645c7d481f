#pragma once
// The MMC5's expansion sound: two pulse voices like the console's own but without sweep,
// stepped by their own 240 Hz sequencer, and a raw 8-bit PCM voice. The MMC5 board connects
// it to the sound unit; the sound-file player drives one unconnected.

#include <cstdint>

#include "core/ZvrApu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardSoundChip.hpp"

namespace Vud::Core::Boards {

class Mmc5Sound : public SoundChip {
 public:
  Mmc5Sound(Apu& apu, bool connect);
  ~Mmc5Sound() = default;

  void Reset() override;
  Apu::Sample GetSample() override;
  Apu::Cycle Clock(Apu::Cycle time, Apu::Cycle scale, Apu::Cycle target) override;
  bool UpdateSettings() override;

  // channel 0 is the $5000-$5003 group, 1 the $5004-$5007 group.
  void WriteSquareReg0(std::uint32_t channel, std::uint32_t data);
  void WriteSquareReg1(std::uint32_t channel, std::uint32_t data);
  void WriteSquareReg2(std::uint32_t channel, std::uint32_t data);
  void WritePcmReg0(std::uint32_t data);
  void WritePcmReg1(std::uint32_t data);
  void WriteCtrl(std::uint32_t data);
  std::uint32_t ReadCtrl();

  void SaveState(State::Saver& saver, std::uint32_t id) const;
  void LoadState(State::Loader& loader);

  static constexpr std::uint32_t SOUND_CHANNEL = 6;
  static constexpr std::uint32_t CHUNK_CLK = AsciiId<'C', 'L', 'K'>::V;
  static constexpr std::uint32_t CHUNK_PCM = AsciiId<'P', 'C', 'M'>::V;
  static constexpr std::uint32_t CHUNK_LEN = AsciiId<'L', 'E', 'N'>::V;

  // The initial values are the reset state: Reset puts in fresh voices.
  class Square {
   public:
    void UpdateFrequency(Apu::Cycle scale);
    void UpdateActive() { active = lengthCounter.count != 0 && waveLength > 3 && frequency != 0; }
    Apu::Sample GetSample(Apu::Cycle rate);

    void SaveState(State::Saver& saver, std::uint32_t id) const;
    void LoadState(State::Loader& loader, Apu::Cycle scale);

    std::uint32_t waveLength = 0;
    bool active = false;
    Apu::Cycle frequency = 0;
    std::int32_t timer = 0;
    std::uint32_t step = 0;
    std::uint32_t duty = 0;
    Apu::Channel::LengthCounter lengthCounter;
    Apu::Channel::Envelope envelope;

   private:
    static const std::uint8_t dutyHigh[4][8];
  };

  struct Pcm {
    bool enabled = false;
    std::int32_t output = 0;
    std::int32_t sample = 0;
  };

  const Square& GetSquare(std::uint32_t channel) const { return squares[channel & 1]; }
  const Pcm& GetPcm() const { return pcm; }

 private:
  Apu::Cycle rate = 1;
  Apu::Cycle scale = 1;
  Apu::Cycle framePeriod = 1;
  bool halfToggle = false;
  Square squares[2];
  Pcm pcm;
};

}  // namespace Vud::Core::Boards
