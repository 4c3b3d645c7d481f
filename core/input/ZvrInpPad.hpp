#pragma once
// The standard joypad: an 8-bit parallel-in serial-out register, A first, with the Famicom's
// microphone on the second pad.

#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class Pad : public Device {
 public:
  // index 0-3: which pad of the record it reads.
  Pad(Cpu& cpu, std::uint32_t index);

  void Reset() override;
  void LoadState(State::Loader& loader, std::uint32_t id) override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void BeginFrame(Controllers* controllers) override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

  // The microphone bits gathered in the current frame, shared by all pads.
  static inline std::uint32_t mic = 0;

 private:
  void Poll();

  std::uint32_t strobe = 0;
  // The latched buttons, inverted, so that an emptied register reads 1s.
  std::uint32_t shifter = 0xFF;
  std::uint32_t state = 0;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
