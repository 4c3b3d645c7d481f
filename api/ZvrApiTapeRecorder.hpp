#pragma once
// The tape recorder handle of the frontend API: the cassette data recorder of the keyboard on
// the expansion port, and the slot through which the recorder reports what it does.

#include <cstdint>

#include "api/ZvrApiCallback.hpp"
#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {
class Machine;

namespace Input {
class FamilyKeyboard;
}  // namespace Input
}  // namespace Core

namespace Api {

class Emulator;

class TapeRecorder {
 public:
  enum Event : std::uint32_t { EVENT_PLAYING = 0, EVENT_RECORDING = 1, EVENT_STOPPED = 2 };

  using EventFunction = void (*)(void* userData, Event event);

  explicit TapeRecorder(Emulator& emulator) noexcept;
  // For the other handles, which hold a machine.
  explicit TapeRecorder(Core::Machine& machine) noexcept : machine(machine) {}

  // False, and IsStopped true, without a keyboard on the expansion port.
  bool IsPlaying() const noexcept;
  bool IsRecording() const noexcept;
  bool IsStopped() const noexcept;
  bool IsPlayable() const noexcept;

  // -3 without a recorder, with the machine off or while locked; 1 when already so.
  Result Play() noexcept;
  // Discards the old tape.
  Result Record() noexcept;
  // 1 with no recorder or when it is stopped.
  Result Stop() noexcept;

  static inline Callback<EventFunction> eventCallback;

 private:
  Core::Input::FamilyKeyboard* Keyboard() const noexcept;
  Result Change(Result (Core::Input::FamilyKeyboard::*operation)()) noexcept;

  Core::Machine& machine;
};

}  // namespace Api
}  // namespace Vud
