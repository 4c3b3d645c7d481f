#pragma once
// The pachinko controller: eight buttons and a throttle sent serially on bit 1 of $4016.

#include <cstdint>

#include "core/input/ZvrInpSerialReport.hpp"

namespace Vud {
namespace Core {
namespace Input {

class Pachinko : public SerialReport {
 public:
  explicit Pachinko(Cpu& cpu);

 private:
  void Sample(Controllers& record, std::uint32_t& report) override;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
