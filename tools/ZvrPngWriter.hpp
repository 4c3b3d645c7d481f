#pragma once
// PNG pictures of rendered frames, for the tools and the tests.

#include <cstdint>
#include <string>

namespace Zvr {
namespace Tools {

// 8-bit RGB triples, rows top to bottom. Throws std::runtime_error naming the file on failure.
void WritePngRgb(const std::string& path, const std::uint8_t* rgb, unsigned width, unsigned height);

// 32-bit words 0x00RRGGBB; pitch in pixels from one row to the next.
void WritePngXrgb(const std::string& path, const std::uint32_t* pixels, unsigned width, unsigned height,
                  unsigned pitch);

}  // namespace Tools
}  // namespace Zvr
