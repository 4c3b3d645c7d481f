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

  if (output.pitch == static_cast<long>(Screen::WIDTH * sizeof(Pixel))) {
    Pixel* target = static_cast<Pixel*>(output.pixels);
    for (unsigned i = 0; i < Screen::PIXELS; ++i)
      target[i] = static_cast<Pixel>(screen.palette[source[i] & INDEX_MASK]);
    return;
  }

  std::uint8_t* const top = static_cast<std::uint8_t*>(output.pixels);
  for (unsigned y = 0; y < Screen::HEIGHT; ++y, source += Screen::WIDTH) {
    Pixel* target = reinterpret_cast<Pixel*>(top + static_cast<long>(y) * output.pitch);
    for (unsigned x = 0; x < Screen::WIDTH; ++x) target[x] = static_cast<Pixel>(screen.palette[source[x] & INDEX_MASK]);
  }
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
