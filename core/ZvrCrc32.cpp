#include "core/ZvrCrc32.hpp"

#include <array>

namespace Vud {
namespace Core {

namespace {

// Built once, on first use.
const std::array<std::uint32_t, 256>& Table() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ ((c & 1) ? 0xEDB88320U : 0);
      t[i] = c;
    }
    return t;
  }();
  return table;
}

}  // namespace

std::uint32_t Crc32::Compute(std::uint8_t byte, std::uint32_t crc) {
  crc = ~crc;
  crc = (crc >> 8) ^ Table()[(crc ^ byte) & 0xFF];
  return ~crc;
}

std::uint32_t Crc32::Compute(const void* data, std::size_t length, std::uint32_t crc) {
  const auto& table = Table();
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  crc = ~crc;
  for (std::size_t i = 0; i < length; ++i) crc = (crc >> 8) ^ table[(crc ^ bytes[i]) & 0xFF];
  return ~crc;
}

}  // namespace Core
}  // namespace Vud
