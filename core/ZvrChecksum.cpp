/*
 * Feeds each block to a running CRC-32 and a running SHA-1, so that consecutive blocks give one
 * result over the whole run.
 */
#include "core/ZvrChecksum.hpp"

#include "core/ZvrCrc32.hpp"

namespace Vud {
namespace Core {

void Checksum::Compute(const void* data, std::size_t length) noexcept {
  crc = Crc32::Compute(data, length, crc);
  Sha1::Compute(sha1, data, length);
}

void Checksum::Recompute(const void* data, std::size_t length) noexcept {
  Clear();
  Compute(data, length);
}

void Checksum::Clear() noexcept {
  crc = 0;
  sha1.Clear();
}

}  // namespace Core
}  // namespace Vud
