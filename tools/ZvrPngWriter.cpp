#include "ZvrPngWriter.hpp"

#include <png.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace Zvr {
namespace Tools {

namespace {

// Kept free of objects with destructors: libpng leaves it by longjmp on an error.
bool Encode(std::FILE* file, const std::uint8_t* rgb, unsigned width, unsigned height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (unsigned y = 0; y < height; ++y) png_write_row(png, rgb + std::size_t(y) * width * 3);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void WritePngRgb(const std::string& path, const std::uint8_t* rgb, unsigned width, unsigned height) {
  if (!rgb || !width || !height) throw std::runtime_error("no picture for " + path);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot open " + path);
  const bool encoded = Encode(file, rgb, width, height);
  const bool closed = std::fclose(file) == 0;
  if (!encoded || !closed) throw std::runtime_error("cannot write " + path);
}

void WritePngXrgb(const std::string& path, const std::uint32_t* pixels, unsigned width, unsigned height,
                  unsigned pitch) {
  if (!pixels || pitch < width) throw std::runtime_error("no picture for " + path);
  std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned x = 0; x < width; ++x) {
      const std::uint32_t word = pixels[std::size_t(y) * pitch + x];
      std::uint8_t* out = &rgb[(std::size_t(y) * width + x) * 3];
      out[0] = static_cast<std::uint8_t>(word >> 16);
      out[1] = static_cast<std::uint8_t>(word >> 8);
      out[2] = static_cast<std::uint8_t>(word);
    }
  }
  WritePngRgb(path, rgb.data(), width, height);
}

}  // namespace Tools
}  // namespace Zvr
