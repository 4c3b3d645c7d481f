#pragma once
// The object a frontend owns: one console, run a frame at a time. Every other handle of the
// frontend API is made from it and works on its machine.


#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {

class Machine;

namespace Video {
struct Output;
}  // namespace Video

namespace Sound {
class Output;
}  // namespace Sound

namespace Input {
struct Controllers;
}  // namespace Input

}  // namespace Core

namespace Api {

class Emulator {
 public:
  Emulator();
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  // One frame; -3 while the machine is off. Any of the three may be null.
  Result Execute(Core::Video::Output* video, Core::Sound::Output* sound, Core::Input::Controllers* input) noexcept;
  unsigned long Frame() const noexcept;

  Core::Machine& GetMachine() const noexcept { return *machine; }

 private:
  Core::Machine* const machine;
};


}  // namespace Api
}  // namespace Vud
