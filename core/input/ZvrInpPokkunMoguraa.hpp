#pragma once
// The whack-a-mole mat: the row picked by bits 0-2 of $4016, its buttons on bits 1-4 of $4017 (pressed reads 0).

#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class PokkunMoguraa : public Device {
 public:
  explicit PokkunMoguraa(Cpu& cpu);

  void Reset() override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

 private:
  std::uint32_t peek = 0x1E;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
