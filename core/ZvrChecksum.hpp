#pragma once
// CRC-32 and SHA-1 of a run of data together; tells whether saved data changed.

#include <cstddef>
#include <cstdint>

#include "core/ZvrSha1.hpp"

namespace Vud {
namespace Core {

class Checksum {
 public:
  Checksum() noexcept = default;
  Checksum(const void* data, std::size_t length) noexcept { Compute(data, length); }

  // Continues over one more block.
  void Compute(const void* data, std::size_t length) noexcept;
  void Recompute(const void* data, std::size_t length) noexcept;
  void Clear() noexcept;

  std::uint32_t GetCrc() const noexcept { return crc; }
  const Sha1::Key& GetSha1() const noexcept { return sha1; }

  // The cheap CRC decides first; the digests only when the CRCs agree.
  bool operator==(const Checksum& other) const noexcept { return crc == other.crc && sha1 == other.sha1; }
  bool operator!=(const Checksum& other) const noexcept { return !(*this == other); }

  // Nothing has been added.
  bool operator!() const noexcept { return crc == 0 && sha1.Count() == 0; }

 private:
  Sha1::Key sha1;
  std::uint32_t crc = 0;
};

}  // namespace Core
}  // namespace Vud
