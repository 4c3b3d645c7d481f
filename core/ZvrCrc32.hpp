#pragma once
// IEEE 802.3 CRC-32 (reflected polynomial 0xEDB88320), chainable over pieces of data.

#include <cstddef>
#include <cstdint>

namespace Vud {
namespace Core {

class Crc32 {
 public:
  // Continues from crc, the result over the preceding bytes (0 to start).
  static std::uint32_t Compute(const void* data, std::size_t length, std::uint32_t crc = 0);
  static std::uint32_t Compute(std::uint8_t byte, std::uint32_t crc);
};

}  // namespace Core
}  // namespace Vud
