/*
 * When the strobe falls, Poke converts the knob position and loads it with the button bits; Peek
 * then sends the position one bit at a time. The expansion flag chooses the output bits and
 * whether the button has a port of its own.
 */
#include "core/input/ZvrInpPaddle.hpp"

#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('P', 'L');
// The knob's travel as the frontend reports it.
constexpr std::uint32_t MIN_X = 32, MAX_X = 176;

}  // namespace

Paddle::Paddle(Cpu& cpu, bool expansion) : Device(cpu, Api::Input::PADDLE), expansion(expansion) {}

void Paddle::Reset() {
  shifter = 0;
  buttonBits = 0;
  shift = 1;
  savedPos = 0;
  savedButton = 0;
}

void Paddle::Poke(std::uint32_t data) {
  const std::uint32_t old = shift;
  shift = ~data & 1;
  if (old >= shift) return;
  if (Controllers* const record = input) {
    input = nullptr;
    Controllers::Paddle& paddle = record->paddle;
    if (Polled(paddle)) {
      const std::uint32_t x = paddle.x < MIN_X ? MIN_X : paddle.x > MAX_X ? MAX_X : paddle.x;
      // The lower clamp keeps the subtraction from wrapping. The range 32 to 176 maps to 82 to 254
      // before the complement; 104 gives 168.
      const std::uint32_t position = ~((x * 172 - 5504) / 144 + 82);
      // Reversed so that shifting right sends the top bit first, starting at the bit Peek tests.
      savedPos = Reversed8(position) << (expansion ? 1 : 4);
      savedButton = paddle.button ? (expansion ? 0x02 : 0x08) : 0;
    }
  }
  shifter = savedPos;
  buttonBits = savedButton;
}

std::uint32_t Paddle::Peek(std::uint32_t port) {
  if (expansion && port == 0) return buttonBits;
  const std::uint32_t bits = shifter;
  // shift is 0 while the strobe is high, so such reads repeat the same bit.
  shifter >>= shift;
  return expansion ? bits & 0x02 : buttonBits | (bits & 0x10);
}

void Paddle::SaveState(State::Saver& saver, std::uint8_t port) const {
  saver.Begin(ChunkOf(CHUNK_LETTERS, port)).Write8(static_cast<std::uint8_t>(shift ^ 1)).End();
}

void Paddle::LoadState(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_LETTERS) shift = ~loader.Read8() & 1;
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
