#pragma once
// The trackball on the expansion port: buttons, coded speeds of both axes and the speed mode,
// sent serially on bit 1 of $4016.

#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class HoriTrack : public Device {
 public:
  explicit HoriTrack(Cpu& cpu);

  void Reset() override;
  void LoadState(State::Loader& loader, std::uint32_t id) override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

 private:
  static constexpr std::uint32_t IDLE = 0x8FF00;

  std::uint32_t strobe = 0;
  std::uint32_t shifter = 0;
  std::uint32_t saved = IDLE;
  std::uint32_t prevX = 0, prevY = 0;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
