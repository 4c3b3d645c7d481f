#include "core/input/ZvrInpExcitingBoxing.hpp"

#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('E', 'B');

}  // namespace

ExcitingBoxing::ExcitingBoxing(Cpu& cpu) : Device(cpu, Api::Input::EXCITINGBOXING) {}

void ExcitingBoxing::Reset() { peek = 0x1E; }

// The record is left in place: every write selects a sensor group afresh.
void ExcitingBoxing::Poke(std::uint32_t data) {
  if (!input) {
    peek = 0x1E;
    return;
  }
  Controllers::ExcitingBoxing& boxing = input->excitingBoxing;
  if (Controllers::ExcitingBoxing::callback) Controllers::ExcitingBoxing::callback(boxing, data & 2);
  peek = ~boxing.buttons & 0x1E;
}

std::uint32_t ExcitingBoxing::Peek(std::uint32_t port) { return port == 1 ? peek : 0; }

void ExcitingBoxing::SaveState(State::Saver& saver, std::uint8_t port) const {
  saver.Begin(CHUNK_LETTERS | std::uint32_t{port} << 16).End();
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
