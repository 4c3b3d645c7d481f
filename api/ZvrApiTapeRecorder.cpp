/*
 * Drives the tape of the keyboard on the expansion port, looking the keyboard up on each call
 * because another device may be connected. Play and Record share the checks in Change, while Stop
 * has its own order of tests. Each operation's result passes through the tracker before it reaches
 * the caller.
 */
#include "api/ZvrApiTapeRecorder.hpp"

#include "api/ZvrApiEmulator.hpp"
#include "core/ZvrMachine.hpp"
#include "core/input/ZvrInpFamilyKeyboard.hpp"

namespace Vud {
namespace Api {

TapeRecorder::TapeRecorder(Emulator& emulator) noexcept : machine(emulator.GetMachine()) {}

Core::Input::FamilyKeyboard* TapeRecorder::Keyboard() const noexcept {
  // static_cast checks nothing at run time, so the type must be tested before the cast.
  if (machine.expansion->GetType() != Input::FAMILYKEYBOARD) return nullptr;
  return static_cast<Core::Input::FamilyKeyboard*>(machine.expansion);
}

bool TapeRecorder::IsPlaying() const noexcept { return Keyboard() && Keyboard()->IsTapePlaying(); }

bool TapeRecorder::IsRecording() const noexcept { return Keyboard() && Keyboard()->IsTapeRecording(); }

bool TapeRecorder::IsStopped() const noexcept { return !Keyboard() || Keyboard()->IsTapeStopped(); }

bool TapeRecorder::IsPlayable() const noexcept { return Keyboard() && Keyboard()->IsTapePlayable(); }

Result TapeRecorder::Change(Result (Core::Input::FamilyKeyboard::*operation)()) noexcept {
  Core::Input::FamilyKeyboard* const keyboard = Keyboard();
  if (!keyboard || !machine.Is(Core::Machine::ON) || machine.tracker.IsLocked(false)) return NotReady;
  // The tape operation runs first, and TryResync then receives its result and supplies the one
  // returned.
  return Guard([&] { return machine.tracker.TryResync((keyboard->*operation)(), false); });
}

Result TapeRecorder::Play() noexcept { return Change(&Core::Input::FamilyKeyboard::PlayTape); }

Result TapeRecorder::Record() noexcept { return Change(&Core::Input::FamilyKeyboard::RecordTape); }

Result TapeRecorder::Stop() noexcept {
  Core::Input::FamilyKeyboard* const keyboard = Keyboard();
  // Tested before the lock, so stopping an idle tape gives NothingToDo even while locked. Unlike
  // Change, this method does not test the power.
  if (!keyboard || keyboard->IsTapeStopped()) return NothingToDo;
  if (machine.tracker.IsLocked(false)) return NotReady;
  return Guard([&] { return machine.tracker.TryResync(keyboard->StopTape(), false); });
}

}  // namespace Api
}  // namespace Vud
