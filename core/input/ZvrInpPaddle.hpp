#pragma once
// The paddle: a knob position sent serially, most significant bit first, and one button. On a
// controller port both come on $4016/$4017 bits 3 and 4; on the expansion port the button is
// bit 1 of $4016 and the position bit 1 of $4017.

#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class Paddle : public Device {
 public:
  Paddle(Cpu& cpu, bool expansion);

  void Reset() override;
  void LoadState(State::Loader& loader, std::uint32_t id) override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

 private:
  const bool expansion;
  std::uint32_t shifter = 0;
  std::uint32_t buttonBits = 0;
  // 1 while the strobe bit is low.
  std::uint32_t shift = 1;
  std::uint32_t savedPos = 0;
  std::uint32_t savedButton = 0;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
