#pragma once
// The mahjong controller: the button group picked by bits 1-2 of $4016, sent on bit 1 of $4017.

#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class Mahjong : public Device {
 public:
  explicit Mahjong(Cpu& cpu);

  void Reset() override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

 private:
  std::uint32_t shifter = 0;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
