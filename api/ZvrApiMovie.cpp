/*
 * Hands movie requests to the machine's tracker and reads the playing and recording flags back
 * from it, so the handle keeps no movie state of its own.
 */
#include "api/ZvrApiMovie.hpp"

#include "api/ZvrApiEmulator.hpp"
#include "api/ZvrApiTapeRecorder.hpp"
#include "core/ZvrMachine.hpp"

namespace Vud {
namespace Api {

Movie::Movie(Emulator& emulator) noexcept : machine(emulator.GetMachine()) {}

Result Movie::Play(std::istream& stream) noexcept {
  // Uses a temporary recorder handle on the same machine. Its result is ignored, so the movie
  // request goes ahead whatever the tape answers.
  TapeRecorder(machine).Stop();
  return Guard([&] { return machine.tracker.PlayMovie(machine, stream); });
}

Result Movie::Record(std::iostream& stream, How how) noexcept {
  return Guard([&] { return machine.tracker.RecordMovie(machine, stream, how == APPEND); });
}

// Every request is refused, so there is never a movie to stop.
void Movie::Stop() noexcept {}

bool Movie::IsPlaying() const noexcept { return machine.tracker.IsMoviePlaying(); }

bool Movie::IsRecording() const noexcept { return machine.tracker.IsMovieRecording(); }

bool Movie::IsStopped() const noexcept { return !IsPlaying() && !IsRecording(); }

}  // namespace Api
}  // namespace Vud
