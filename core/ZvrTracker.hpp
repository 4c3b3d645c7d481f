#pragma once
// Runs the sequence of frames: each frame (a failing frame powers the machine off), the frame
// count, the optional rewinder, and whether user changes are allowed right now. Movies are
// refused.

#include <cstdint>
#include <iosfwd>

#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {

class Machine;

namespace Video {
struct Output;
}  // namespace Video

namespace Sound {
class Output;
}  // namespace Sound

namespace Input {
struct Controllers;
}  // namespace Input

class Tracker {
 public:
  // Records the last 3,600 frames and plays them backwards (core/ZvrTrackerRewinder.hpp).
  class Rewinder;

  Tracker() = default;
  ~Tracker();
  Tracker(const Tracker&) = delete;
  Tracker& operator=(const Tracker&) = delete;

  // -3 with the machine off; else 0, or the power-off's result after a failed frame.
  Result Execute(Machine& machine, Video::Output* video, Sound::Output* sound, Input::Controllers* controllers);

  // Machine hooks.
  void Reset();
  void PowerOff();
  void Unload();

  // machine null disables rewinding; 1 when unchanged.
  Result EnableRewinder(Machine* machine);
  bool IsRewinderEnabled() const { return rewinderMachine != nullptr; }
  void EnableRewinderSound(bool on);
  bool IsRewinderSoundEnabled() const { return rewinderSound; }
  void ResetRewinder() const;
  Result StartRewinding() const;
  Result StopRewinding() const;
  bool IsRewinding() const;

  // True while user changes must wait: during backward play (movies never play).
  bool IsLocked(bool ignoreMovie = false) const;
  // After a user change that succeeded with a result other than 1: the history is stale.
  // excludeFrame concerns movies only, which are refused.
  void Resync(bool excludeFrame = false) const;
  Result TryResync(Result result, bool excludeFrame = false) const;

  Result PlayMovie(Machine& machine, std::istream& stream);
  Result RecordMovie(Machine& machine, std::iostream& stream, bool append);
  bool IsMoviePlaying() const { return false; }
  bool IsMovieRecording() const { return false; }

  std::uint32_t Frame() const { return frame; }

 private:
  Result RefuseMovie(const Machine& machine);

  std::uint32_t frame = 0;
  bool rewinderSound = false;
  Machine* rewinderMachine = nullptr;
  Rewinder* rewinder = nullptr;
};

}  // namespace Core
}  // namespace Vud
