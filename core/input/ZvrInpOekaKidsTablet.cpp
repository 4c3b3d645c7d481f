/*
 * A write with the strobe low samples the pen and reloads the shift register. Writes with it high
 * shift the register and prepare the answer in peek, which port 1 returns unchanged until the next
 * write.
 */
#include "core/input/ZvrInpOekaKidsTablet.hpp"

#include "core/ZvrState.hpp"
#include "core/ZvrVideoScreen.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('O', 'T');
constexpr std::uint32_t STROBE = 0x01, CLOCK = 0x02, DATA = 0x08, READY = 0x04;
constexpr std::uint32_t TOUCH = 0x03, HOVER = 0x02, HOVER_MIN_Y = 48;

}  // namespace

OekaKidsTablet::OekaKidsTablet(Cpu& cpu) : Device(cpu, Api::Input::OEKAKIDSTABLET) {}

void OekaKidsTablet::Reset() {
  last = 0;
  peek = 0;
  saved = 0;
  shifter = 0;
}

void OekaKidsTablet::Poke(std::uint32_t data) {
  if (data & STROBE) {
    // Compares with the last strobe-high write, so holding the clock high shifts only once.
    if (~last & data & CLOCK) shifter <<= 1;
    last = data;
    // The report fills bits 0-17 and bit 18 is sent inverted, so the first shift brings out the
    // top bit of x.
    peek = (data & CLOCK) ? (~shifter >> 15) & DATA : READY;
    return;
  }
  peek = 0;
  if (Controllers* const record = input) {
    input = nullptr;
    Controllers::OekaKidsTablet& tablet = record->oekaKidsTablet;
    if (Polled(tablet) && tablet.x < Video::Screen::WIDTH && tablet.y < Video::Screen::HEIGHT) {
      const std::uint32_t yy = tablet.y * 256 / 240;
      const std::uint32_t y = yy < 13 ? 0 : (yy - 12) << 2;
      const std::uint32_t x = ((tablet.x * 240) >> 8) + 8;
      // A touch at x 128, y 120 packs 128, 116 and 3 into 0x201D3.
      saved = x << 10 | y | (tablet.button ? TOUCH : tablet.y >= HOVER_MIN_Y ? HOVER : 0);
    }
  }
  shifter = saved;
}

std::uint32_t OekaKidsTablet::Peek(std::uint32_t port) { return port == 1 ? peek : 0; }

void OekaKidsTablet::SaveState(State::Saver& saver, std::uint8_t port) const {
  saver.Begin(ChunkOf(CHUNK_LETTERS, port)).End();
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
