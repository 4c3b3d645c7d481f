/*
 * Keeps a key-group counter driven by rising edges on $4016 and a half selector that flips on each
 * $4017 read. Both are passed to the poll callback, which fills in the keys for exactly that group
 * and half.
 */
#include "core/input/ZvrInpDoremikkoKeyboard.hpp"

#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('D', 'K');
constexpr std::uint32_t NEXT_PART = 0x01, FIRST_PART = 0x02, KEYS = 0x1E;

}  // namespace

DoremikkoKeyboard::DoremikkoKeyboard(Cpu& cpu) : Device(cpu, Api::Input::DOREMIKKOKEYBOARD) {}

void DoremikkoKeyboard::Reset() {
  last = 0;
  toggle = 0;
  part = 0;
}

void DoremikkoKeyboard::Poke(std::uint32_t data) {
  // Only bits going from 0 to 1 count, so repeating a write does not step again. Writing 2 and
  // then 3 selects group 0 and then group 1.
  const std::uint32_t rising = ~last & data;
  if (rising & FIRST_PART) {
    part = 0;
    toggle = 0;
  }
  if (rising & NEXT_PART) {
    ++part;
    toggle = 0;
  }
  last = data;
}

std::uint32_t DoremikkoKeyboard::Peek(std::uint32_t port) {
  if (port == 0) return 0;
  const std::uint32_t mode = toggle;
  // Flips even without a record, so the halves stay in step with the game's reads.
  toggle ^= 1;
  // The record is not taken, because every read asks for a different part or mode.
  if (!input) return 0;
  Controllers::DoremikkoKeyboard& keyboard = input->doremikkoKeyboard;
  Polled(keyboard, static_cast<unsigned>(part), static_cast<unsigned>(mode));
  return keyboard.keys & KEYS;
}

void DoremikkoKeyboard::SaveState(State::Saver& saver, std::uint8_t port) const {
  saver.Begin(ChunkOf(CHUNK_LETTERS, port)).End();
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
