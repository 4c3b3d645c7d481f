#pragma once
// The mouse on a controller port: a button and which way it moved since the last strobe, as
// eight serial bits.

#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class Mouse : public Device {
 public:
  explicit Mouse(Cpu& cpu);

  void Reset() override;
  void LoadState(State::Loader& loader, std::uint32_t id) override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

 private:
  std::uint32_t strobe = 0;
  // The report inverted.
  std::uint32_t shifter = 0;
  std::uint32_t saved = 0;
  std::uint32_t prevX = 0, prevY = 0;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
