#pragma once
// The whack-a-mole mat: the row picked by bits 0-2 of $4016, its buttons on bits 1-4 of $4017 (pressed reads 0).

#include <cstdint>

#include "core/input/ZvrInpSensorRows.hpp"

namespace Vud {
namespace Core {
namespace Input {

class PokkunMoguraa : public SensorRows {
 public:
  explicit PokkunMoguraa(Cpu& cpu);

  void Poke(std::uint32_t data) override;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
