#pragma once
// The floor mat on a controller port: twelve pads read two at a time, on bits 3 and 4, from a
// register latched on the rising edge of the strobe bit.

#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class PowerPad : public Device {
 public:
  explicit PowerPad(Cpu& cpu);

  void Reset() override;
  void LoadState(State::Loader& loader, std::uint32_t id) override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

 private:
  // The register with nothing pressed: the positions no pad drives read 1.
  static constexpr std::uint32_t IDLE = 0x2AFF8;
  // 2 while the strobe bit is low, 0 while it is high.
  static constexpr std::uint32_t SHIFT = 2;

  std::uint32_t shifter = IDLE;
  std::uint32_t shift = SHIFT;
  std::uint32_t saved = IDLE;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
