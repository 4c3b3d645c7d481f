#pragma once
// An IPS patch: records that write bytes or repeat one byte at 24-bit offsets.
// Failures are thrown: a Vud::Result or the standard out-of-memory exception.

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "core/ZvrVector.hpp"

namespace Vud {
namespace Core {

class Ips {
 public:
  // Reads a patch from the stream's position; what was held is dropped first, and
  // again when the patch turns out broken.
  void Load(std::istream& stream);

  // Copies length bytes from source to target (they may be the same) and applies the
  // records to them as the bytes [offset, offset + length) of the patched data.
  // Returns whether any record reached into that window.
  bool Patch(const std::uint8_t* source, std::uint8_t* target, std::uint32_t length,
             std::uint32_t offset) const noexcept;

  // Builds the records that turn source into target, both length bytes long.
  void Create(const std::uint8_t* source, const std::uint8_t* target, std::uint32_t length);

  void Save(std::ostream& stream) const;

  bool Empty() const noexcept { return records.Empty(); }

  void Destroy() noexcept;

 private:
  struct Record {
    std::uint32_t offset;
    std::uint32_t length;
    // Where a data record's bytes start in the byte pool.
    std::size_t data;
    // -1 for a data record, else the byte repeated length times.
    std::int16_t fill;
  };

  void AddData(std::uint32_t offset, const std::uint8_t* bytes, std::uint32_t length);
  void AddFill(std::uint32_t offset, std::uint32_t length, std::uint8_t value);
  // Writes one record of the difference region [offset, regionEnd) of target and
  // returns where the next one starts.
  std::uint32_t AddRecord(const std::uint8_t* target, std::uint32_t offset, std::uint32_t regionEnd);

  Vector<Record> records;
  // The bytes of every data record, in file order.
  Vector<std::uint8_t> pool;
};

}  // namespace Core
}  // namespace Vud
