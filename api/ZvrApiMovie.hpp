#pragma once
// The movie handle of the frontend API. This core records and plays no movies: with a game
// loaded both requests are refused as unsupported.

#include <cstdint>
#include <iosfwd>

#include "api/ZvrApiCallback.hpp"
#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {
class Machine;
}  // namespace Core

namespace Api {

class Emulator;

class Movie {
 public:
  enum How : std::uint32_t { CLEAN = 0, APPEND = 1 };
  enum Event : std::uint32_t {
    EVENT_PLAYING = 0,
    EVENT_PLAYING_STOPPED = 1,
    EVENT_RECORDING = 2,
    EVENT_RECORDING_STOPPED = 3
  };

  using EventFunction = void (*)(void* userData, Event event, Result result);

  explicit Movie(Emulator& emulator) noexcept;

  // Stops the tape first; -3 without a game, else -8.
  Result Play(std::istream& stream) noexcept;
  // -3 without a game, else -8.
  Result Record(std::iostream& stream, How how = CLEAN) noexcept;
  void Stop() noexcept;

  bool IsPlaying() const noexcept;
  bool IsRecording() const noexcept;
  bool IsStopped() const noexcept;

  static inline Callback<EventFunction> eventCallback;

 private:
  Core::Machine& machine;
};

}  // namespace Api
}  // namespace Vud
