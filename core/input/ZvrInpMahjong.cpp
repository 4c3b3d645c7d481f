/*
 * Each write reloads the shift register with the chosen button group, and each read of port 1
 * sends one button and advances it. Reads of port 0 do not advance it.
 */
#include "core/input/ZvrInpMahjong.hpp"

#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('M', 'J');

}  // namespace

Mahjong::Mahjong(Cpu& cpu) : Device(cpu, Api::Input::MAHJONG) {}

void Mahjong::Reset() { shifter = 0; }

// The record is left in place: every write selects a group afresh.
void Mahjong::Poke(std::uint32_t data) {
  const std::uint32_t part = data & 6;
  // Without a selected group or a record, the following reads give 0.
  if (!part || !input) {
    shifter = 0;
    return;
  }
  Controllers::Mahjong& mahjong = input->mahjong;
  if (Controllers::Mahjong::callback) Controllers::Mahjong::callback(mahjong, part);
  // Shifted so that button bit 0 is already at bit 1 for the first read.
  shifter = mahjong.buttons << 1;
}

std::uint32_t Mahjong::Peek(std::uint32_t port) {
  if (port != 1) return 0;
  const std::uint32_t bits = shifter;
  shifter >>= 1;
  return bits & 2;
}

void Mahjong::SaveState(State::Saver& saver, std::uint8_t port) const {
  saver.Begin(CHUNK_LETTERS | std::uint32_t{port} << 16).End();
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
