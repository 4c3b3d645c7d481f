#include "core/input/ZvrInpSuborKeyboard.hpp"

#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('S', 'K');

}  // namespace

SuborKeyboard::SuborKeyboard(Cpu& cpu) : Device(cpu, Api::Input::SUBORKEYBOARD) {}

void SuborKeyboard::Reset() { matrix.Reset(); }

void SuborKeyboard::Poke(std::uint32_t data) { matrix.Poke(data); }

std::uint32_t SuborKeyboard::Peek(std::uint32_t port) {
  if (port == 0) return 0;
  return matrix.Peek(input ? &input->suborKeyboard : nullptr);
}

void SuborKeyboard::SaveState(State::Saver& saver, std::uint8_t port) const {
  saver.Begin(ChunkOf(CHUNK_LETTERS, port)).Write8(matrix.Pack()).End();
}

void SuborKeyboard::LoadState(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_LETTERS) matrix.Unpack(loader.Read8());
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
