#include "core/input/ZvrInpRob.hpp"

#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('R', 'O');
enum : std::uint32_t { BACKGROUND_COLORS = 16, CODE_BITS = 0x1FFF };
// A sequence that shows no flash in its first six frames is no command.
constexpr std::uint32_t FLASH_DEADLINE = 64;

bool IsGreen(std::uint8_t color) { return color >= 0x29 && color <= 0x2B; }

struct Command {
  std::uint32_t code;
  std::uint32_t mask;
};

constexpr Command COMMANDS[] = {{0x0EE8, 0x01}, {0x0FA8, 0x02}, {0x1AE8, 0x04}, {0x0AAA, 0x08},
                                {0x1BA8, 0x10}, {0x1BE8, 0x20}, {0x0BA8, 0x40}, {0x0AE8, 0x80}};

}  // namespace

Rob::Rob(Cpu& cpu, Ppu& ppu) : Device(cpu, Api::Input::ROB), ppu(ppu) {}

void Rob::Reset() {
  strobe = 0;
  state = 0;
  shifter = 0xFF;
  Restart();
}

void Rob::Restart() {
  code = 0;
  bit = FIRST_BIT;
}

void Rob::BeginFrame(Controllers*) {
  const std::uint8_t* const palette = ppu.GetPalette();
  for (std::uint32_t n = 1; n < BACKGROUND_COLORS; ++n) {
    if (palette[n] != palette[0]) {
      Restart();
      return;
    }
  }
  if (IsGreen(palette[0])) code |= bit;
  if (bit != LAST_BIT) {
    bit <<= 1;
    if (bit == FLASH_DEADLINE && code == 0) bit = FIRST_BIT;
    return;
  }
  const std::uint32_t command = code;
  Restart();
  for (const Command& c : COMMANDS) {
    if (c.code == command) state ^= c.mask;
  }
}

void Rob::Poke(std::uint32_t data) {
  const std::uint32_t old = strobe;
  strobe = data & 1;
  if (old > strobe) shifter = state ^ 0xFF;
}

std::uint32_t Rob::Peek(std::uint32_t) {
  if (strobe) return state & 1;
  const std::uint32_t bits = shifter;
  shifter >>= 1;
  return ~bits & 1;
}

void Rob::SaveState(State::Saver& saver, std::uint8_t port) const {
  std::uint8_t index = 0;
  while ((1U << index) < bit) ++index;
  saver.Begin(ChunkOf(CHUNK_LETTERS, port))
      .Write8(static_cast<std::uint8_t>(strobe))
      .Write8(static_cast<std::uint8_t>(~shifter))
      .Write8(static_cast<std::uint8_t>(state))
      .Write8(index)
      .Write8(static_cast<std::uint8_t>(code))
      .Write8(static_cast<std::uint8_t>(code >> 8))
      .End();
}

void Rob::LoadState(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_LETTERS) return;
  strobe = loader.Read8() & 1;
  shifter = loader.Read8() ^ 0xFFU;
  state = loader.Read8();
  const std::uint32_t index = loader.Read8();
  const std::uint32_t low = loader.Read8();
  code = (low | std::uint32_t{loader.Read8()} << 8) & CODE_BITS;
  // A position past the sequence's end cannot resume: the decoder starts over.
  if (index <= LAST_BIT_INDEX)
    bit = 1U << index;
  else
    Restart();
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
