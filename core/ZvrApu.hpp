#pragma once
// The sound unit as the CPU drives it: reset, its event clock, the frame around the CPU's
// run and its save-state chunk. This is the CPU's stand-in until the real unit lands; the
// real one keeps these members.

#include <cstdint>

namespace Vud {
namespace Core {

class Cpu;

namespace State {
class Saver;
class Loader;
}  // namespace State

namespace Sound {
class Output;
}  // namespace Sound

class Apu {
 public:
  explicit Apu(Cpu& cpu);

  void Reset(bool hard);
  void PowerOff();

  // Performs the events due by the CPU's count; returns the master-clock count of the next one.
  std::uint32_t Clock();

  void BeginFrame(Sound::Output* output);
  void EndFrame();

  void SaveState(State::Saver& saver, std::uint32_t id) const;
  void LoadState(State::Loader& loader);

 private:
  Cpu& cpu;
};

}  // namespace Core
}  // namespace Vud
