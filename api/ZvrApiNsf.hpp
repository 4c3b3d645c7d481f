#pragma once
// The sound-file handle of the frontend API: for now only its event slot, which the player
// raises when a song is selected, starts or stops.

#include <cstdint>

#include "api/ZvrApiCallback.hpp"

namespace Vud {
namespace Api {

class Nsf {
 public:
  enum Event : std::uint32_t { EVENT_SELECT_SONG = 0, EVENT_PLAY_SONG = 1, EVENT_STOP_SONG = 2 };

  using EventFunction = void (*)(void* userData, Event event);

  static inline Callback<EventFunction> eventCallback;
};

}  // namespace Api
}  // namespace Vud
