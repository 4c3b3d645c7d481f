#pragma once
// An expansion channel that plays one array of signed 16-bit samples at the array's own
// rate, nearest sample without filtering: enough for recorded speech standing in for a chip.

#include <cstdint>

#include "core/ZvrApu.hpp"

namespace Vud {
namespace Core {
namespace Sound {

class Pcm : public Apu::Channel {
 public:
  // Connects itself to the sound unit as audible.
  explicit Pcm(Apu& apu);
  ~Pcm() = default;

  void Reset() override { Stop(); }
  Apu::Sample GetSample() override;
  // A new output rate or mute setting ends the sample being played.
  bool UpdateSettings() override;

  // Starts the array from its beginning, replacing whatever was playing. The array must
  // outlive the playback.
  void Play(const std::int16_t* samples, std::uint32_t count, std::uint32_t sampleRate);
  void Stop();
  bool IsPlaying() const { return data != nullptr; }

  static bool CanDo(std::uint32_t bits, unsigned long sampleRate);

  enum : std::uint32_t { MIN_RATE = 8000, MAX_RATE = 96000 };

 private:
  // In units of 1/outputRate of a sample.
  std::uint64_t pos = 0;
  const std::int16_t* data = nullptr;
  std::uint32_t length = 0;
  std::uint32_t rate = 0;
  std::uint32_t outputRate = 1;
  bool muted = false;
};

}  // namespace Sound
}  // namespace Core
}  // namespace Vud
