#pragma once
// The boxing bag: two groups of sensors picked by bit 1 of $4016, read on bits 1-4 of $4017 (a hit reads 0).

#include <cstdint>

#include "core/input/ZvrInpSensorRows.hpp"

namespace Vud {
namespace Core {
namespace Input {

class ExcitingBoxing : public SensorRows {
 public:
  explicit ExcitingBoxing(Cpu& cpu);

  void Poke(std::uint32_t data) override;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
