#pragma once
// A UPS patch: the XOR of target and source by target position, with the sizes and
// CRC-32s of both. Failures are thrown: a Vud::Result or the standard out-of-memory
// exception.

#include <cstdint>
#include <iosfwd>

#include "core/ZvrVector.hpp"

namespace Vud {
namespace Core {

class Ups {
 public:
  // The largest size and position a patch may name: 16 MiB.
  static constexpr std::uint32_t MAX_SIZE = 0x1000000;

  // Reads the rest of the stream as one patch; bypass skips the patch's own CRC.
  // What was held is dropped first, and again when the patch turns out broken.
  void Load(std::istream& stream, bool bypass);

  // Whether the patch fits source; bypass skips the source and target CRCs.
  void Test(const std::uint8_t* source, std::uint32_t length, bool bypass) const;
  // The same over the stream's next source-size bytes; the stream does not move.
  void Test(std::istream& stream, bool bypass) const;

  // Copies length bytes from source to target (they may be the same), XORed as the
  // target positions starting at offset. Returns whether any of them changed.
  bool Patch(const std::uint8_t* source, std::uint8_t* target, std::uint32_t length,
             std::uint32_t offset) const noexcept;

  void Create(const std::uint8_t* source, const std::uint8_t* target, std::uint32_t length);

  void Save(std::ostream& stream) const;

  bool Empty() const noexcept { return targetSize == 0; }

  void Destroy() noexcept;

 private:
  std::uint32_t sourceSize = 0;
  std::uint32_t sourceCrc = 0;
  std::uint32_t targetSize = 0;
  std::uint32_t targetCrc = 0;
  // One byte per target position; zero where the target keeps the source byte.
  Vector<std::uint8_t> xorData;
};

}  // namespace Core
}  // namespace Vud
