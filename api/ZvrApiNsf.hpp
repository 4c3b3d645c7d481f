#pragma once
// The sound-file handle of the frontend API: the texts, songs and addresses of the loaded
// sound file, song selection and playback, and the slot through which the player reports.

#include <cstdint>

#include "api/ZvrApiCallback.hpp"
#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {
class Machine;
class Nsf;
}  // namespace Core

namespace Api {

class Emulator;

class Nsf {
 public:
  enum Event : std::uint32_t { EVENT_SELECT_SONG = 0, EVENT_PLAY_SONG = 1, EVENT_STOP_SONG = 2 };
  enum TuneMode : std::uint32_t { TUNE_MODE_NTSC = 0, TUNE_MODE_PAL = 1, TUNE_MODE_BOTH = 2 };

  using EventFunction = void (*)(void* userData, Event event);

  explicit Nsf(Emulator& emulator) noexcept;

  // Each answers its empty value without a sound file: empty texts, 0, or -1 for songs.
  const char* GetName() const noexcept;
  const char* GetArtist() const noexcept;
  const char* GetCopyright() const noexcept;
  std::uint32_t GetChips() const noexcept;
  TuneMode GetMode() const noexcept;
  std::uint32_t GetNumSongs() const noexcept;
  int GetCurrentSong() const noexcept;
  int GetStartingSong() const noexcept;
  std::uint32_t GetInitAddress() const noexcept;
  std::uint32_t GetLoadAddress() const noexcept;
  std::uint32_t GetPlayAddress() const noexcept;
  bool IsPlaying() const noexcept;
  bool UsesBankSwitching() const noexcept;

  // -3 without a sound file, -4 for a song it does not have, 1 for the current song.
  Result SelectSong(unsigned song) noexcept;
  Result SelectNextSong() noexcept;
  Result SelectPrevSong() noexcept;
  // 1 when already so.
  Result PlaySong() noexcept;
  Result StopSong() noexcept;

  static inline Callback<EventFunction> eventCallback;

 private:
  Core::Nsf* Player() const noexcept;

  Core::Machine& machine;
};

}  // namespace Api
}  // namespace Vud
