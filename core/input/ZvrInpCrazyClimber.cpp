/*
 * Latches both sticks when the strobe falls and then shifts them out one bit per read, each port
 * from its own stream. The latch takes the frame's record at most once, so further strobes in the
 * same frame reload the saved sample.
 */
#include "core/input/ZvrInpCrazyClimber.hpp"

#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('C', 'C');

}  // namespace

CrazyClimber::CrazyClimber(Cpu& cpu) : Device(cpu, Api::Input::CRAZYCLIMBER) {}

namespace {

// A stick cannot lean both ways of an axis at once.
std::uint32_t WithoutOpposites(std::uint32_t stick) {
  // Both bits of a pair are dropped and the other pair is kept: 0x70 becomes 0x40.
  if ((stick & 0x30) == 0x30) stick &= ~0x30U;
  if ((stick & 0xC0) == 0xC0) stick &= ~0xC0U;
  return stick;
}

}  // namespace

void CrazyClimber::Reset() {
  shift = 1;
  stream[0] = stream[1] = 0;
  saved[0] = saved[1] = 0;
}

void CrazyClimber::Poke(std::uint32_t data) {
  const std::uint32_t old = shift;
  shift = ~data & 1;
  // Goes on only when shift rises from 0 to 1, that is when bit 0 is written 1 and then 0.
  if (old >= shift) return;
  if (Controllers* const record = input) {
    input = nullptr;
    Controllers::CrazyClimber& climber = record->crazyClimber;
    if (!Controllers::CrazyClimber::callback || Controllers::CrazyClimber::callback(climber)) {
      saved[0] = WithoutOpposites(climber.left);
      saved[1] = WithoutOpposites(climber.right);
    }
  }
  stream[0] = saved[0];
  stream[1] = saved[1];
}

std::uint32_t CrazyClimber::Peek(std::uint32_t port) {
  std::uint32_t& bits = stream[port & 1];
  const std::uint32_t bit = bits & 1;
  // While the strobe is high shift is 0, so the stream stays in place.
  bits >>= shift;
  return bit;
}

void CrazyClimber::SaveState(State::Saver& saver, std::uint8_t port) const {
  // Stores the strobe level itself, the inverse of shift; LoadState inverts it back. The streams
  // are not part of the state.
  saver.Begin(CHUNK_LETTERS | std::uint32_t{port} << 16).Write8(static_cast<std::uint8_t>(shift ^ 1)).End();
}

void CrazyClimber::LoadState(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_LETTERS) return;
  shift = ~loader.Read8() & 1U;
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
