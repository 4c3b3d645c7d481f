#include "core/input/ZvrInpPokkunMoguraa.hpp"

namespace Vud {
namespace Core {
namespace Input {

PokkunMoguraa::PokkunMoguraa(Cpu& cpu) : SensorRows(cpu, Api::Input::POKKUNMOGURAA, ChunkId('P', 'M')) {}

// A row is picked by a 0 bit.
void PokkunMoguraa::Poke(std::uint32_t data) { Pick(&Controllers::pokkunMoguraa, ~data & 7); }

}  // namespace Input
}  // namespace Core
}  // namespace Vud
