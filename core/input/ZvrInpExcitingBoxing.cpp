#include "core/input/ZvrInpExcitingBoxing.hpp"

namespace Vud {
namespace Core {
namespace Input {

ExcitingBoxing::ExcitingBoxing(Cpu& cpu) : SensorRows(cpu, Api::Input::EXCITINGBOXING, ChunkId('E', 'B')) {}

// Bit 1 picks the sensor group.
void ExcitingBoxing::Poke(std::uint32_t data) { Pick(&Controllers::excitingBoxing, data & 2); }

}  // namespace Input
}  // namespace Core
}  // namespace Vud
