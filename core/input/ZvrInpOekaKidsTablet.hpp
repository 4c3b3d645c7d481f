#pragma once
// The drawing tablet on the expansion port: a pen position and touch sampled on a low strobe,
// then clocked out one bit per rising edge of $4016 bit 1 and read on bit 3 of $4017.

#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class OekaKidsTablet : public Device {
 public:
  explicit OekaKidsTablet(Cpu& cpu);

  void Reset() override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

 private:
  std::uint32_t last = 0;
  std::uint32_t peek = 0;
  std::uint32_t saved = 0;
  std::uint32_t shifter = 0;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
