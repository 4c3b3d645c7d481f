/*
 * Sets and clears the debug ports through one core object that exists only while it is needed. The
 * public calls pass a member function of that object to Set or Clear, which share the lock test,
 * the exception guard and the tracker's resync. Set creates the object on first use, and Clear and
 * ClearPorts delete it.
 */
#include "api/ZvrApiHomebrew.hpp"

#include "api/ZvrApiEmulator.hpp"
#include "core/ZvrHomebrew.hpp"
#include "core/ZvrMachine.hpp"

namespace Vud {
namespace Api {

Homebrew::Homebrew(Emulator& emulator) noexcept : machine(emulator.GetMachine()) {}

Result Homebrew::Set(Result (Core::Homebrew::*operation)(std::uint16_t, bool), unsigned short address) noexcept {
  if (machine.tracker.IsLocked(true)) return NotReady;
  return Guard([&] {
    if (!machine.homebrew) machine.homebrew = new Core::Homebrew(machine.cpu);
    // With a game loaded the port is linked at once; otherwise the core object just records it.
    const bool activate = machine.Is(Core::Machine::GAME);
    return machine.tracker.TryResync((machine.homebrew->*operation)(address, activate), true);
  });
}

// The object goes once no port is set any more; ports set while no game runs wait in it for
// the next reset.
void Homebrew::Destroy() noexcept {
  delete machine.homebrew;
  machine.homebrew = nullptr;
}

Result Homebrew::Clear(Result (Core::Homebrew::*operation)()) noexcept {
  if (machine.tracker.IsLocked(true)) return NotReady;
  if (!machine.homebrew) return BadParameter;
  const Result result = Guard([&] { return machine.tracker.TryResync((machine.homebrew->*operation)(), true); });
  // This counts ports that are set, not those linked, so a port still waiting for a reset keeps
  // the object alive. The result is taken beforehand because Destroy removes the object it came
  // from.
  if (machine.homebrew->NumSetPorts() == 0) Destroy();
  return result;
}

Result Homebrew::SetExitPort(unsigned short address) noexcept { return Set(&Core::Homebrew::SetExitPort, address); }

Result Homebrew::SetStdOutPort(unsigned short address) noexcept {
  return Set(&Core::Homebrew::SetStdOutPort, address);
}

Result Homebrew::SetStdErrPort(unsigned short address) noexcept {
  return Set(&Core::Homebrew::SetStdErrPort, address);
}

Result Homebrew::ClearExitPort() noexcept { return Clear(&Core::Homebrew::ClearExitPort); }

Result Homebrew::ClearStdOutPort() noexcept { return Clear(&Core::Homebrew::ClearStdOutPort); }

Result Homebrew::ClearStdErrPort() noexcept { return Clear(&Core::Homebrew::ClearStdErrPort); }

unsigned Homebrew::NumPorts() const noexcept { return machine.homebrew ? machine.homebrew->NumPorts() : 0; }

Result Homebrew::ClearPorts() noexcept {
  if (machine.tracker.IsLocked(true)) return NotReady;
  if (!machine.homebrew) return NothingToDo;
  // Ports that were never linked have not touched the CPU's map, so dropping them needs no resync.
  if (machine.homebrew->NumPorts() != 0) machine.tracker.Resync(true);
  Destroy();
  return Success;
}

}  // namespace Api
}  // namespace Vud
