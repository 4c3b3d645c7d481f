#pragma once
// The object a frontend owns: one console, run a frame at a time. Every other handle of the
// frontend API is made from it and works on its machine.

#include <new>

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

// Runs an operation of the core so that nothing it throws leaves the frontend API: its own
// results come back unchanged, running out of memory is -2 and anything else -1.
template <typename Operation>
Result Guard(Operation&& operation) noexcept {
  try {
    return operation();
  } catch (Result result) {
    return result;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  } catch (...) {
    return GenericError;
  }
}

}  // namespace Api
}  // namespace Vud
