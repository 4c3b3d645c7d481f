/*
 * Owns one machine for its whole life and hands each frame to that machine's tracker; handles
 * refer to the machine and must not outlive this object.
 */
#include "api/ZvrApiEmulator.hpp"

#include "core/ZvrMachine.hpp"

namespace Vud {
namespace Api {

Emulator::Emulator() : machine(new Core::Machine) {}

Emulator::~Emulator() { delete machine; }

Result Emulator::Execute(Core::Video::Output* video, Core::Sound::Output* sound,
                         Core::Input::Controllers* input) noexcept {
  return Guard([&] { return machine->tracker.Execute(*machine, video, sound, input); });
}

unsigned long Emulator::Frame() const noexcept { return machine->tracker.Frame(); }

}  // namespace Api
}  // namespace Vud
