#pragma once
// The rewinder handle of the frontend API: the tracker's rewind buffer, switched on and off,
// run backwards and heard or not, and the slot through which it reports its direction.

#include <cstdint>

#include "api/ZvrApiCallback.hpp"
#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {
class Machine;
}  // namespace Core

namespace Api {

class Emulator;

class Rewinder {
 public:
  enum Direction : std::uint32_t { FORWARD = 0, BACKWARD = 1 };

  using StateFunction = void (*)(void* userData, Core::RewinderState state);

  explicit Rewinder(Emulator& emulator) noexcept;

  // 1 when unchanged.
  Result Enable(bool on = true) noexcept;
  bool IsEnabled() const noexcept;
  bool IsSoundEnabled() const noexcept;
  void EnableSound(bool on = true) noexcept;
  Direction GetDirection() const noexcept;
  // -3 unless a game runs; backward needs the rewind buffer (-3), forward without one is 1.
  Result SetDirection(Direction direction) noexcept;
  // Forgets the history while a game runs.
  void Reset() noexcept;

  static inline Callback<StateFunction> stateCallback;

 private:
  bool IsGameRunning() const noexcept;

  Core::Machine& machine;
};

}  // namespace Api
}  // namespace Vud
