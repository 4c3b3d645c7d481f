#pragma once
// The trackball on the expansion port: buttons, coded speeds of both axes and the speed mode,
// sent serially on bit 1 of $4016.

#include <cstdint>

#include "core/input/ZvrInpSerialReport.hpp"

namespace Vud {
namespace Core {
namespace Input {

class HoriTrack : public SerialReport {
 public:
  explicit HoriTrack(Cpu& cpu);

 private:
  void Sample(Controllers& record, std::uint32_t& report) override;

  std::uint32_t prevX = 0, prevY = 0;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
