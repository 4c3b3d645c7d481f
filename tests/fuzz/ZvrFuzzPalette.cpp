// Loads arbitrary bytes as a custom palette and builds the colours from it.

#include <cstddef>
#include <cstdint>

#include "core/ZvrVideoRenderer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Vud::Core::Video::Renderer renderer;
  if (Vud::Succeeded(renderer.LoadCustomPaletteBytes(data, size))) {
    renderer.SetPaletteType(Vud::Core::Video::PALETTE_CUSTOM);
    renderer.GetPalette();
  }
  return 0;
}
