#pragma once
// The sound handle of the frontend API: output rate and width, channel volumes, speed and the
// switches of the sound unit.

#include <cstdint>

#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {
class Apu;
}  // namespace Core

namespace Api {

class Emulator;

class Sound {
 public:
  enum Channel : std::uint32_t {
    CHANNEL_SQUARE1 = 0x001,
    CHANNEL_SQUARE2 = 0x002,
    CHANNEL_TRIANGLE = 0x004,
    CHANNEL_NOISE = 0x008,
    CHANNEL_DPCM = 0x010,
    CHANNEL_FDS = 0x020,
    CHANNEL_MMC5 = 0x040,
    CHANNEL_VRC6 = 0x080,
    CHANNEL_VRC7 = 0x100,
    CHANNEL_N163 = 0x200,
    CHANNEL_S5B = 0x400,
    ALL_CHANNELS = 0x7FF
  };

  enum Speaker : std::uint32_t { SPEAKER_MONO = 0, SPEAKER_STEREO = 1 };

  explicit Sound(Emulator& emulator) noexcept;

  // 1 unchanged, -4 for 0, -8 outside 11025..96000.
  Result SetSampleRate(unsigned long rate) noexcept;
  // 8 or 16; 1 unchanged, -4 for 0, -8 otherwise.
  Result SetSampleBits(unsigned bits) noexcept;
  // Volume 0..100 for every channel in the mask; 1 when none changed.
  Result SetVolume(unsigned channels, unsigned volume) noexcept;
  // 0 the normal speed, or 30..240; 1 unchanged, -8 otherwise.
  Result SetSpeed(unsigned speed) noexcept;
  void SetAutoTranspose(bool on) noexcept;
  void SetGenie(bool on) noexcept;
  void Mute(bool on) noexcept;
  void SetSpeaker(Speaker speaker) noexcept;

  unsigned long GetSampleRate() const noexcept;
  unsigned GetSampleBits() const noexcept;
  unsigned GetSpeed() const noexcept;
  // The lowest channel's in the mask; 0 for an empty mask.
  unsigned GetVolume(unsigned channels) const noexcept;
  bool IsMuted() const noexcept;
  bool IsAutoTransposing() const noexcept;
  bool IsGenie() const noexcept;
  Speaker GetSpeaker() const noexcept;
  bool IsAudible() const noexcept;

  void EmptyBuffer() noexcept;

 private:
  Core::Apu& apu;
};

}  // namespace Api
}  // namespace Vud
