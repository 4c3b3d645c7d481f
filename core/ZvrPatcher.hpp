#pragma once
// One IPS or UPS patch: read, checked against its source, applied window by window
// into the caller's buffers, created from two buffers and written out.
// No operation throws; each reports a Vud::Result.

#include <cstdint>
#include <iosfwd>
#include <memory>

#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {

class Ips;
class Ups;

class Patcher {
 public:
  enum Type : unsigned int { IPS = 0, UPS = 1 };

  // One span of source data for Test.
  struct Block {
    const std::uint8_t* data;
    std::uint32_t size;
  };

  // bypassChecksum makes a UPS patch skip its CRC tests (patch, source and target).
  explicit Patcher(bool bypassChecksum = false) noexcept;
  ~Patcher();

  Patcher(const Patcher&) = delete;
  Patcher& operator=(const Patcher&) = delete;

  // Reads a patch from the stream's position; the format follows from its magic.
  Result Load(std::istream& patch);
  // Also tests the patch against the source stream, which does not move; a patch
  // that does not fit is dropped.
  Result Load(std::istream& patch, std::istream& source);

  Result Test(std::istream& source) const;
  Result Test(const std::uint8_t* source, std::uint32_t length) const;
  // The blocks in order as one source.
  Result Test(const Block* blocks, std::uint32_t count) const;

  // Copies length bytes from source to target (they may be the same) and patches them
  // as the bytes [offset, offset + length) of the patched data. Returns whether that
  // changed anything; without a patch nothing is copied.
  bool Patch(const std::uint8_t* source, std::uint8_t* target, std::uint32_t length,
             std::uint32_t offset = 0) const noexcept;

  // A patch of the given type from two buffers of length bytes.
  Result Create(Type type, const std::uint8_t* source, const std::uint8_t* target, std::uint32_t length);

  Result Save(std::ostream& stream) const;

  // Where data that an image file holds behind a header of headerSize bytes starts in the
  // patch's own coordinates: an IPS patch addresses the file, a UPS patch the data it was
  // tested against, which has no header.
  std::uint32_t DataOffset(std::uint32_t headerSize) const noexcept { return ups ? 0 : headerSize; }

  // No patch is held, or the one held changes nothing.
  bool Empty() const noexcept;

  void Destroy() noexcept;

 private:
  std::unique_ptr<Ips> ips;
  std::unique_ptr<Ups> ups;
  const bool bypassChecksum;
};

}  // namespace Core
}  // namespace Vud
