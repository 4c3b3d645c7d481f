#pragma once
// The six-player quiz buzzers: three units per read on bits 2-4 of $4017, then a fill pattern.

#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class PartyTap : public Device {
 public:
  explicit PartyTap(Cpu& cpu);

  void Reset() override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

 private:
  std::uint32_t strobe = 0;
  std::uint32_t saved = 0;
  // What follows the units once they are out; bit 2 of the last write changes it.
  std::uint32_t fill = 0xE0;
  std::uint32_t shifter = 0;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
