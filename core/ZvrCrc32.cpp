#include "core/ZvrCrc32.hpp"

#include <array>

namespace Vud {
namespace Core {

namespace {

// Row 0 is the byte-wise table; row k carries a byte k positions further back, so that
// eight bytes fold into the CRC with eight independent look-ups. Built once, on first use.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

const Tables& Table() {
  static const Tables tables = [] {
    Tables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ ((c & 1) ? 0xEDB88320U : 0);
      t[0][i] = c;
    }
    for (std::size_t k = 1; k < t.size(); ++k)
      for (std::uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
  }();
  return tables;
}

std::uint32_t Word32(const std::uint8_t* b) noexcept {
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

}  // namespace

std::uint32_t Crc32::Compute(std::uint8_t byte, std::uint32_t crc) {
  crc = ~crc;
  crc = (crc >> 8) ^ Table()[0][(crc ^ byte) & 0xFF];
  return ~crc;
}

std::uint32_t Crc32::Compute(const void* data, std::size_t length, std::uint32_t crc) {
  const Tables& t = Table();
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  crc = ~crc;
  for (; length >= 8; length -= 8, bytes += 8) {
    const std::uint32_t low = Word32(bytes) ^ crc;
    const std::uint32_t high = Word32(bytes + 4);
    crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
          t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
  }
  for (; length; --length) crc = (crc >> 8) ^ t[0][(crc ^ *bytes++) & 0xFF];
  return ~crc;
}

}  // namespace Core
}  // namespace Vud
