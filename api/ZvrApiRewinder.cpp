/*
 * Controls rewinding through the machine's tracker, which holds all of the state. Changing
 * direction and resetting need a running game; enabling and the sound switch do not test for one
 * here.
 */
#include "api/ZvrApiRewinder.hpp"

#include "api/ZvrApiEmulator.hpp"
#include "core/ZvrMachine.hpp"

namespace Vud {
namespace Api {

Rewinder::Rewinder(Emulator& emulator) noexcept : machine(emulator.GetMachine()) {}

bool Rewinder::IsGameRunning() const noexcept {
  return machine.Is(Core::Machine::GAME) && machine.Is(Core::Machine::ON);
}

Result Rewinder::Enable(bool on) noexcept {
  // The tracker takes a machine to enable the rewinder and null to disable it.
  return Guard([&] { return machine.tracker.EnableRewinder(on ? &machine : nullptr); });
}

bool Rewinder::IsEnabled() const noexcept { return machine.tracker.IsRewinderEnabled(); }

bool Rewinder::IsSoundEnabled() const noexcept { return machine.tracker.IsRewinderSoundEnabled(); }

void Rewinder::EnableSound(bool on) noexcept { machine.tracker.EnableRewinderSound(on); }

Rewinder::Direction Rewinder::GetDirection() const noexcept {
  return machine.tracker.IsRewinding() ? BACKWARD : FORWARD;
}

Result Rewinder::SetDirection(Direction direction) noexcept {
  if (!IsGameRunning()) return NotReady;
  return Guard([&] {
    // Any value other than BACKWARD stops rewinding.
    return direction == BACKWARD ? machine.tracker.StartRewinding() : machine.tracker.StopRewinding();
  });
}

void Rewinder::Reset() noexcept {
  // Without a running game the request is dropped silently, as there is no result to return.
  if (IsGameRunning()) machine.tracker.ResetRewinder();
}

}  // namespace Api
}  // namespace Vud
