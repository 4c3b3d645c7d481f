#include "core/input/ZvrInpPokkunMoguraa.hpp"

#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('P', 'M');

}  // namespace

PokkunMoguraa::PokkunMoguraa(Cpu& cpu) : Device(cpu, Api::Input::POKKUNMOGURAA) {}

void PokkunMoguraa::Reset() { peek = 0x1E; }

// The record is left in place: every write selects a row afresh; a row is picked by a 0 bit.
void PokkunMoguraa::Poke(std::uint32_t data) {
  if (!input) {
    peek = 0x1E;
    return;
  }
  Controllers::PokkunMoguraa& mat = input->pokkunMoguraa;
  if (Controllers::PokkunMoguraa::callback) Controllers::PokkunMoguraa::callback(mat, ~data & 7);
  peek = ~mat.buttons & 0x1E;
}

std::uint32_t PokkunMoguraa::Peek(std::uint32_t port) { return port == 1 ? peek : 0; }

void PokkunMoguraa::SaveState(State::Saver& saver, std::uint8_t port) const {
  saver.Begin(CHUNK_LETTERS | std::uint32_t{port} << 16).End();
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
