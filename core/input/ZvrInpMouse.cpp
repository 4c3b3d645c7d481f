/*
 * When the strobe falls, Poke compares the clamped position with the previous one, builds an
 * eight-bit report and loads it inverted into the shift register. Peek sends it lowest bit first,
 * ignoring the port number. The inversion makes an emptied register read as 1s.
 */
#include "core/input/ZvrInpMouse.hpp"

#include "core/ZvrState.hpp"
#include "core/ZvrVideoScreen.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('M', 'S');

// The report's bits for a move away from the previous position.
std::uint32_t Moved(std::uint32_t previous, std::uint32_t now, std::uint32_t back, std::uint32_t forth) {
  return previous > now ? back : previous < now ? forth : 0;
}

}  // namespace

Mouse::Mouse(Cpu& cpu) : Device(cpu, Api::Input::MOUSE) {}

void Mouse::Reset() {
  strobe = 0;
  shifter = 0;
  saved = 0;
}

void Mouse::Poke(std::uint32_t data) {
  const std::uint32_t old = strobe;
  strobe = data & 1;
  if (old <= strobe) return;
  if (Controllers* const record = input) {
    input = nullptr;
    Controllers::Mouse& mouse = record->mouse;
    if (Polled(mouse)) {
      const std::uint32_t x = mouse.x < Video::Screen::WIDTH ? mouse.x : Video::Screen::WIDTH - 1;
      const std::uint32_t y = mouse.y < Video::Screen::HEIGHT ? mouse.y : Video::Screen::HEIGHT - 1;
      // With the button down and x going from 50 to 40, y unchanged, the report is 0x0D and the
      // reads give 1, 0, 1, 1, 0, 0, 0, 0.
      const std::uint32_t report =
          (mouse.button ? 0x01 : 0) | Moved(prevX, x, 0x0C, 0x04) | Moved(prevY, y, 0x30, 0x10);
      prevX = x;
      prevY = y;
      saved = report ^ 0xFF;
    }
  }
  // Without a fresh record the last report is sent again from its first bit.
  shifter = saved;
}

std::uint32_t Mouse::Peek(std::uint32_t) {
  const std::uint32_t bits = shifter;
  shifter >>= 1;
  return ~bits & 1;
}

void Mouse::SaveState(State::Saver& saver, std::uint8_t port) const {
  saver.Begin(ChunkOf(CHUNK_LETTERS, port))
      .Write8(static_cast<std::uint8_t>(strobe))
      .Write8(static_cast<std::uint8_t>(~shifter))
      .End();
}

void Mouse::LoadState(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_LETTERS) return;
  strobe = loader.Read8() & 1;
  // Undoes the inversion applied by SaveState.
  shifter = loader.Read8() ^ 0xFFU;
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
