#pragma once
// The piano keyboard on the expansion port: $4016 bit 1 returns to the first key group, bit 0
// steps to the next, and alternate reads of $4017 give the two halves of the group.

#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class DoremikkoKeyboard : public Device {
 public:
  explicit DoremikkoKeyboard(Cpu& cpu);

  void Reset() override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

 private:
  std::uint32_t last = 0;
  std::uint32_t toggle = 0;
  std::uint32_t part = 0;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
