/*
 * Steps through a caller's sample array at its own rate, giving one value per output sample until
 * the index reaches the end and playback stops.
 */
#include "core/ZvrSoundPcm.hpp"

namespace Vud {
namespace Core {
namespace Sound {

Pcm::Pcm(Apu& apu) : Apu::Channel(apu) { Connect(UpdateSettings()); }

bool Pcm::UpdateSettings() {
  Stop();
  const std::uint32_t unitRate = GetSampleRate();
  outputRate = unitRate ? unitRate : 1;
  muted = IsMuted();
  return true;
}

void Pcm::Play(const std::int16_t* samples, std::uint32_t count, std::uint32_t sampleRate) {
  pos = 0;
  data = samples;
  length = count;
  rate = sampleRate;
}

void Pcm::Stop() {
  data = nullptr;
  length = 0;
  rate = 0;
  pos = 0;
}

Apu::Sample Pcm::GetSample() {
  if (!data) return 0;
  // With rate 24000 and outputRate 48000 the index runs 0, 0, 1, 1; muting does not stop it
  // advancing.
  const std::uint64_t index = pos / outputRate;
  if (index >= length) {
    data = nullptr;
    return 0;
  }
  pos += rate;
  return muted ? 0 : data[index];
}

bool Pcm::CanDo(std::uint32_t bits, unsigned long sampleRate) {
  return (bits == 8 || bits == 16) && sampleRate >= MIN_RATE && sampleRate <= MAX_RATE;
}

}  // namespace Sound
}  // namespace Core
}  // namespace Vud
