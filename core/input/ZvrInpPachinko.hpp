#pragma once
// The pachinko controller: eight buttons and a throttle sent serially on bit 1 of $4016.

#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class Pachinko : public Device {
 public:
  explicit Pachinko(Cpu& cpu);

  void Reset() override;
  void LoadState(State::Loader& loader, std::uint32_t id) override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

 private:
  std::uint32_t strobe = 0;
  std::uint32_t shifter = 0;
  // The last sample, kept when the poll callback declines to give a new one.
  std::uint32_t saved = 0xFF0000;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
