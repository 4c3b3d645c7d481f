/*
 * Passes sound settings to the sound unit inside the machine's processor and reads them back from
 * there, caching nothing. Setters that can be refused return the unit's result, while the plain
 * switches return nothing.
 */
#include "api/ZvrApiSound.hpp"

#include <limits>

#include "api/ZvrApiEmulator.hpp"
#include "core/ZvrApu.hpp"
#include "core/ZvrMachine.hpp"

namespace Vud {
namespace Api {

// Binds to the sound unit itself, so the emulator's machine must outlive this handle.
Sound::Sound(Emulator& emulator) noexcept : apu(emulator.GetMachine().cpu.GetApu()) {}

Result Sound::SetSampleRate(unsigned long rate) noexcept {
  // A rate that does not fit the sound unit's word is out of range, not a smaller rate.
  if (rate > std::numeric_limits<std::uint32_t>::max()) return Unsupported;
  // The cast loses nothing after the test above. Where unsigned long has 64 bits, 4295011396 would
  // otherwise be cut to 44100 and pass as an ordinary rate.
  return Guard([&] { return apu.SetSampleRate(static_cast<std::uint32_t>(rate)); });
}

Result Sound::SetSampleBits(unsigned bits) noexcept {
  return Guard([&] { return apu.SetSampleBits(bits); });
}

Result Sound::SetVolume(unsigned channels, unsigned volume) noexcept {
  return Guard([&] { return apu.SetVolume(channels, volume); });
}

Result Sound::SetSpeed(unsigned speed) noexcept {
  return Guard([&] { return apu.SetSpeed(speed); });
}

void Sound::SetAutoTranspose(bool on) noexcept {
  // Guard's result is dropped here and in the other void switches, so a caller can learn the
  // outcome only through the matching getter.
  Guard([&] {
    apu.SetAutoTranspose(on);
    return Success;
  });
}

void Sound::SetGenie(bool on) noexcept {
  Guard([&] {
    apu.SetGenie(on);
    return Success;
  });
}

void Sound::Mute(bool on) noexcept {
  Guard([&] {
    apu.Mute(on);
    return Success;
  });
}

void Sound::SetSpeaker(Speaker speaker) noexcept {
  Guard([&] {
    // Any value other than SPEAKER_STEREO selects mono.
    apu.EnableStereo(speaker == SPEAKER_STEREO);
    return Success;
  });
}

unsigned long Sound::GetSampleRate() const noexcept { return apu.GetSampleRate(); }
unsigned Sound::GetSampleBits() const noexcept { return apu.GetSampleBits(); }
unsigned Sound::GetSpeed() const noexcept { return apu.GetSpeed(); }
unsigned Sound::GetVolume(unsigned channels) const noexcept { return apu.GetVolume(channels); }
bool Sound::IsMuted() const noexcept { return apu.IsMuted(); }
bool Sound::IsAutoTransposing() const noexcept { return apu.IsAutoTransposing(); }
bool Sound::IsGenie() const noexcept { return apu.IsGenie(); }
Sound::Speaker Sound::GetSpeaker() const noexcept { return apu.InStereo() ? SPEAKER_STEREO : SPEAKER_MONO; }
// Muting is tested separately, so a muted unit counts as inaudible even if it reports itself
// audible.
bool Sound::IsAudible() const noexcept { return apu.IsAudible() && !apu.IsMuted(); }

void Sound::EmptyBuffer() noexcept { apu.ClearBuffers(); }

}  // namespace Api
}  // namespace Vud
