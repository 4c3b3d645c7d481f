#pragma once
// The frame buffer shared by the picture unit, the renderer and the light guns.

#include <cstdint>

namespace Vud {
namespace Core {
namespace Video {

struct Screen {
  enum : std::uint32_t {
    WIDTH = 256,
    HEIGHT = 240,
    PIXELS = WIDTH * HEIGHT,
    PALETTE = 512,
    // The blit loops may read one word past the picture.
    PIXEL_PADDING = 8,
    COLOR_BITS = 0x3F,
    EMPHASIS_BITS = 0x1C0
  };

  // Output-format colour of each 9-bit index, filled by the renderer's filter.
  std::uint32_t palette[PALETTE] = {};
  // Rows of 256, top to bottom: colour (bits 0-5) OR emphasis of $2001 (bits 6-8).
  std::uint16_t pixels[PIXELS + PIXEL_PADDING] = {};

  std::uint16_t& At(unsigned x, unsigned y) { return pixels[y * WIDTH + x]; }
  std::uint16_t At(unsigned x, unsigned y) const { return pixels[y * WIDTH + x]; }
};

}  // namespace Video
}  // namespace Core
}  // namespace Vud
