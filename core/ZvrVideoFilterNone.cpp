/*
 * Turns a picture of palette indices into 16 or 32-bit pixels without scaling. Blit picks the
 * pixel type from the output depth, and BlitAs converts either the whole picture in one go or row
 * by row, depending on the pitch.
 */
#include "core/ZvrVideoFilterNone.hpp"

#include <cstdint>
#include <cstring>

namespace Vud {
namespace Core {
namespace Video {

bool Renderer::FilterNone::Check(const RenderState& renderState) {
  return (renderState.bits.count == 16 || renderState.bits.count == 32) && renderState.width == Screen::WIDTH &&
         renderState.height == Screen::HEIGHT;
}

template <typename Pixel>
void Renderer::FilterNone::BlitAs(const Screen& screen, const Output& output) {
  // Works as a mask only while the palette size is a power of two; it keeps each index inside the
  // table.
  constexpr unsigned INDEX_MASK = Screen::PALETTE - 1;
  const std::uint16_t* source = screen.pixels;

  const std::uint32_t* const colours = screen.palette;
  // Four pixels a step. Pictures are mostly runs of a colour, so a step whose four indices
  // equal the step before's stores the colours it looked up.
  const auto row = [colours](const std::uint16_t* from, Pixel* to, unsigned count) {
    // Primed with the first four pixels, so run is valid even if the first comparison finds no
    // change.
    std::uint64_t last;
    std::memcpy(&last, from, sizeof last);
    Pixel run[4];
    for (unsigned i = 0; i < 4; ++i) run[i] = static_cast<Pixel>(colours[from[i] & INDEX_MASK]);
    for (unsigned x = 0; x < count; x += 4) {
      std::uint64_t indices;
      std::memcpy(&indices, from + x, sizeof indices);
      if (indices != last) {
        last = indices;
        for (unsigned i = 0; i < 4; ++i) run[i] = static_cast<Pixel>(colours[from[x + i] & INDEX_MASK]);
      }
      std::memcpy(to + x, run, sizeof run);
    }
  };

  // Rows without padding form one block, so the picture is converted as a single long row.
  if (output.pitch == static_cast<long>(Screen::WIDTH * sizeof(Pixel))) {
    row(source, static_cast<Pixel*>(output.pixels), Screen::PIXELS);
    return;
  }

  // The offset is computed as a signed long, so a negative pitch works as well.
  std::uint8_t* const top = static_cast<std::uint8_t*>(output.pixels);
  for (unsigned y = 0; y < Screen::HEIGHT; ++y, source += Screen::WIDTH)
    row(source, reinterpret_cast<Pixel*>(top + static_cast<long>(y) * output.pitch), Screen::WIDTH);
}

void Renderer::FilterNone::Blit(const Screen& screen, const Output& output, std::uint32_t) {
  if (format.bpp == 32)
    BlitAs<std::uint32_t>(screen, output);
  else
    BlitAs<std::uint16_t>(screen, output);
}

}  // namespace Video
}  // namespace Core
}  // namespace Vud
