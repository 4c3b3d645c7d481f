/*
 * Runs the machine a frame at a time, directly or through a rewinder it owns, and turns exceptions
 * into a power-off with a matching result. The rewinder exists only while a machine is registered
 * through EnableRewinder, so the calls that forward to it test for null first.
 */
#include "core/ZvrTracker.hpp"

#include <new>

#include "core/ZvrMachine.hpp"
#include "core/ZvrTrackerRewinder.hpp"

namespace Vud {
namespace Core {

Tracker::~Tracker() { delete rewinder; }

Result Tracker::Execute(Machine& machine, Video::Output* video, Sound::Output* sound,
                        Input::Controllers* controllers) {
  if (!(machine.state & Machine::ON)) return NotReady;
  // Counted before the frame runs, so a frame that throws counts too.
  ++frame;
  try {
    // Without a game the machine runs directly, even when a rewinder exists.
    if (rewinder && (machine.state & Machine::GAME))
      rewinder->Execute(video, sound, controllers);
    else
      machine.Execute(video, sound, controllers);
    return Success;
  } catch (Result result) {
    return machine.PowerOff(result);
  } catch (const std::bad_alloc&) {
    return machine.PowerOff(OutOfMemory);
  } catch (...) {
    return machine.PowerOff(GenericError);
  }
}

void Tracker::Reset() {
  frame = 0;
  if (rewinder) rewinder->Reset(true);
}

void Tracker::PowerOff() {}

void Tracker::Unload() {
  frame = 0;
  if (rewinder) rewinder->Reset(false);
}

Result Tracker::EnableRewinder(Machine* machine) {
  if (machine == rewinderMachine) return NothingToDo;
  delete rewinder;
  // Cleared before the allocation below: should that throw, no pointer to the deleted rewinder
  // remains for the destructor.
  rewinder = nullptr;
  rewinderMachine = nullptr;
  if (machine) {
    // The sound setting is kept in the tracker, so it survives a replaced rewinder and can be set
    // before one exists.
    rewinder = new Rewinder(*machine, rewinderSound);
    rewinderMachine = machine;
  }
  return Success;
}

void Tracker::EnableRewinderSound(bool on) {
  rewinderSound = on;
  if (rewinder) rewinder->EnableSound(on);
}

void Tracker::ResetRewinder() const {
  if (rewinder) rewinder->Reset(true);
}

Result Tracker::StartRewinding() const { return rewinder ? rewinder->Start() : NotReady; }

Result Tracker::StopRewinding() const { return rewinder ? rewinder->Stop() : NothingToDo; }

bool Tracker::IsRewinding() const { return rewinder && rewinder->IsRewinding(); }

bool Tracker::IsLocked(bool) const { return IsRewinding(); }

void Tracker::Resync(bool) const {
  if (rewinder) rewinder->Reset(true);
}

Result Tracker::TryResync(Result result, bool excludeFrame) const {
  // A failure, or a success that changed nothing, leaves the rewinder as it is.
  if (Succeeded(result) && result != NothingToDo) Resync(excludeFrame);
  return result;
}

Result Tracker::RefuseMovie(const Machine& machine) {
  if (!(machine.state & Machine::GAME)) return NotReady;
  // Movies are not supported; the request still costs the rewinder its history.
  Machine* const recorded = rewinderMachine;
  // Passing null first forces a new rewinder, since the same machine again would return
  // NothingToDo. With none enabled, both calls do nothing.
  EnableRewinder(nullptr);
  EnableRewinder(recorded);
  return Unsupported;
}

Result Tracker::PlayMovie(Machine& machine, std::istream&) { return RefuseMovie(machine); }

Result Tracker::RecordMovie(Machine& machine, std::iostream&, bool) { return RefuseMovie(machine); }

}  // namespace Core
}  // namespace Vud
