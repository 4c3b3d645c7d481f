#pragma once
// The twin-stick controller: the left stick on $4016 and the right stick on $4017, bit 0 first.

#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class CrazyClimber : public Device {
 public:
  explicit CrazyClimber(Cpu& cpu);

  void Reset() override;
  void LoadState(State::Loader& loader, std::uint32_t id) override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

 private:
  // 1 while the strobe bit is low, so that a held strobe repeats the first bit.
  std::uint32_t shift = 1;
  std::uint32_t stream[2] = {};
  std::uint32_t saved[2] = {};
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
