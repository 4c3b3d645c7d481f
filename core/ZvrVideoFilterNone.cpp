#include "core/ZvrVideoFilterNone.hpp"

#include <cstdint>

namespace Vud {
namespace Core {
namespace Video {

bool Renderer::FilterNone::Check(const RenderState& renderState) {
  return (renderState.bits.count == 16 || renderState.bits.count == 32) && renderState.width == Screen::WIDTH &&
         renderState.height == Screen::HEIGHT;
}

template <typename Pixel>
void Renderer::FilterNone::BlitAs(const Screen& screen, const Output& output) {
  constexpr unsigned INDEX_MASK = Screen::PALETTE - 1;
  const std::uint16_t* source = screen.pixels;

  const std::uint32_t* const colours = screen.palette;
  // Eight pixels a step: the look-ups are independent, so they overlap.
  const auto row = [colours](const std::uint16_t* from, Pixel* to, unsigned count) {
    for (unsigned x = 0; x < count; x += 8)
      for (unsigned i = 0; i < 8; ++i) to[x + i] = static_cast<Pixel>(colours[from[x + i] & INDEX_MASK]);
  };

  if (output.pitch == static_cast<long>(Screen::WIDTH * sizeof(Pixel))) {
    row(source, static_cast<Pixel*>(output.pixels), Screen::PIXELS);
    return;
  }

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
