/*
 * Turns the difference between two byte images into an XOR patch and back. Load and Create both
 * fill one table with a byte for each target position, which Test, Patch and Save then read.
 * Loading pulls bytes through a buffered reader and saving pushes them through a buffered writer;
 * both keep a running CRC-32, because the last word of a patch is the checksum of all bytes before
 * it. When Load fails, the object is left empty, so a half-read patch never stays behind.
 */
#include "core/ZvrPatcherUps.hpp"

#include <cstring>

#include "core/ZvrCrc32.hpp"
#include "core/ZvrResult.hpp"
#include "core/ZvrStream.hpp"

namespace Vud {
namespace Core {

namespace {

constexpr std::uint8_t MAGIC[4] = {'U', 'P', 'S', '1'};

// The three CRC-32s that close a patch.
constexpr std::uint64_t TRAILER = 12;

// Reads a patch of known length in buffered pieces, keeping the CRC-32 of what it read.
class PatchReader {
 public:
  explicit PatchReader(std::istream& stream) : in(&stream), left(in.Length()) {}

  std::uint64_t Left() const { return left + (filled - taken); }

  std::uint8_t Read8() {
    if (taken == filled) Refill();
    const std::uint8_t byte = buffer[taken++];
    // The CRC grows as bytes are handed out, not as they are buffered, so Crc() covers exactly
    // what the caller has consumed.
    crc = Crc32::Compute(byte, crc);
    return byte;
  }

  // A variable-length number: seven bits a byte, least significant first, the last
  // byte marked by bit 7; each further byte also adds its place value.
  std::uint32_t ReadNumber() {
    std::uint64_t value = 0;
    // Bytes 0x00 0x80 decode to 128: the first adds 0 and then its continuation value 128, the
    // second adds 0 and ends. The limit checks stop a number after four bytes at the latest.
    for (std::uint64_t place = 1;; place <<= 7) {
      const std::uint8_t byte = Read8();
      value += (byte & 0x7FU) * place;
      if (value > Ups::MAX_SIZE) throw CorruptData;
      if (byte & 0x80U) return static_cast<std::uint32_t>(value);
      value += place << 7;
      if (value > Ups::MAX_SIZE) throw CorruptData;
    }
  }

  // A little-endian word, outside the running CRC when it is the patch's own CRC.
  std::uint32_t Read32(bool counted) {
    std::uint32_t value = 0;
    for (unsigned int i = 0; i < 4; ++i) {
      const std::uint32_t before = crc;
      value |= static_cast<std::uint32_t>(Read8()) << (8 * i);
      if (!counted) crc = before;
    }
    return value;
  }

  std::uint32_t Crc() const { return crc; }

 private:
  void Refill() {
    // The patch ends where the stream ends; reading beyond makes it corrupt.
    if (left == 0) throw CorruptData;
    filled = left < sizeof buffer ? static_cast<std::size_t>(left) : sizeof buffer;
    in.Read(buffer, filled);
    left -= filled;
    taken = 0;
  }

  // Must stay declared before left, whose initializer asks this stream for its length.
  Stream::In in;
  std::uint64_t left;
  std::uint8_t buffer[4096];
  std::size_t filled = 0;
  std::size_t taken = 0;
  std::uint32_t crc = 0;
};

// Writes a patch in buffered pieces, keeping the CRC-32 of what it wrote.
class PatchWriter {
 public:
  explicit PatchWriter(std::ostream& stream) : out(&stream) {}

  void Write8(std::uint8_t byte) {
    crc = Crc32::Compute(byte, crc);
    buffer[filled++] = byte;
    if (filled == sizeof buffer) Flush();
  }

  void Write(const std::uint8_t* bytes, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) Write8(bytes[i]);
  }

  // The inverse of ReadNumber. The decrement takes back the place value the reader adds for a
  // further byte: 128 leaves low 0 and value 1, which drops to 0, giving 0x00 0x80.
  void WriteNumber(std::uint32_t value) {
    for (;;) {
      const std::uint8_t low = value & 0x7FU;
      value >>= 7;
      if (value == 0) {
        Write8(low | 0x80U);
        return;
      }
      Write8(low);
      --value;
    }
  }

  void Write32(std::uint32_t value) {
    for (unsigned int i = 0; i < 4; ++i) Write8(static_cast<std::uint8_t>(value >> (8 * i)));
  }

  std::uint32_t Crc() const { return crc; }

  // Also has to be called once after the last write, or the bytes still buffered never reach the
  // stream.
  void Flush() {
    out.Write(buffer, filled);
    filled = 0;
  }

 private:
  Stream::Out out;
  std::uint8_t buffer[4096];
  std::size_t filled = 0;
  std::uint32_t crc = 0;
};

}  // namespace

void Ups::Destroy() noexcept {
  sourceSize = sourceCrc = targetSize = targetCrc = 0;
  xorData.Destroy();
}

void Ups::Load(std::istream& stream, bool bypass) {
  Destroy();
  try {
    PatchReader reader(stream);
    for (const std::uint8_t expected : MAGIC) {
      if (reader.Read8() != expected) throw InvalidFile;
    }

    // Both sizes are bounded by the reader before anything is allocated for them.
    const std::uint32_t readSourceSize = reader.ReadNumber();
    const std::uint32_t readTargetSize = reader.ReadNumber();
    xorData.Resize(readTargetSize);
    if (readTargetSize) std::memset(xorData.Begin(), 0, readTargetSize);

    std::uint64_t position = 0;
    // Each block is a distance, a run of nonzero bytes and a zero. Distance 5 with bytes 0x12 0x34
    // 0x00 fills positions 5 and 6; the zero stands for position 7, so the next distance counts
    // from 8.
    while (reader.Left() > TRAILER) {
      position += reader.ReadNumber();
      if (position > MAX_SIZE) throw CorruptData;
      for (std::uint8_t byte; (byte = reader.Read8()) != 0; ++position) {
        if (position >= readTargetSize) throw CorruptData;
        xorData[static_cast<std::size_t>(position)] = byte;
      }
      ++position;
    }

    const std::uint32_t readSourceCrc = reader.Read32(true);
    const std::uint32_t readTargetCrc = reader.Read32(true);
    // Taken before the last word is read. That word is read even with bypass, so a cut-off patch
    // still fails.
    const std::uint32_t expectedPatchCrc = reader.Crc();
    if (reader.Read32(false) != expectedPatchCrc && !bypass) throw CrcMismatch;

    sourceSize = readSourceSize;
    targetSize = readTargetSize;
    sourceCrc = readSourceCrc;
    targetCrc = readTargetCrc;
  } catch (...) {
    Destroy();
    throw;
  }
}

void Ups::Test(const std::uint8_t* source, std::uint32_t length, bool bypass) const {
  if (length < sourceSize) throw CorruptData;
  if (bypass) return;

  if (Crc32::Compute(source, sourceSize) != sourceCrc) throw CrcMismatch;

  std::uint32_t crc = 0;
  // Positions past the source count as zero, so the XOR byte there is the target byte itself.
  for (std::uint32_t i = 0; i < targetSize; ++i) {
    const std::uint8_t original = i < length ? source[i] : 0;
    crc = Crc32::Compute(static_cast<std::uint8_t>(original ^ xorData[i]), crc);
  }
  if (crc != targetCrc) throw CrcMismatch;
}

void Ups::Test(std::istream& stream, bool bypass) const {
  Stream::In in(&stream);
  if (in.Length() < sourceSize) throw CorruptData;
  Vector<std::uint8_t> source(sourceSize);
  in.Read(source.Begin(), sourceSize);
  // Steps back before the check that may throw, so a mismatch leaves the stream where it was too.
  in.Seek(-static_cast<std::int64_t>(sourceSize));
  Test(source.Begin(), sourceSize, bypass);
}

bool Ups::Patch(const std::uint8_t* source, std::uint8_t* target, std::uint32_t length,
                std::uint32_t offset) const noexcept {
  if (length == 0 || (targetSize == 0 && source == target)) return false;

  Vector<void>::Move(target, source, length);
  if (offset >= targetSize) return false;

  // Subtracting avoids overflow in offset + length, and the return above keeps it from going below
  // zero. Target size 100, offset 90 and length 32 give 10 bytes to XOR; the other 22 stay plain
  // copies.
  const std::uint32_t end = targetSize - offset < length ? targetSize - offset : length;
  bool changed = false;
  for (std::uint32_t i = 0; i < end; ++i) {
    const std::uint8_t difference = xorData[offset + i];
    target[i] ^= difference;
    changed |= difference != 0;
  }
  return changed;
}

void Ups::Create(const std::uint8_t* source, const std::uint8_t* target, std::uint32_t length) {
  Destroy();
  if (length == 0) return;
  // A patch must load again, and the loader takes no larger sizes.
  if (length > MAX_SIZE) throw Unsupported;

  xorData.Resize(length);
  for (std::uint32_t i = 0; i < length; ++i) xorData[i] = source[i] ^ target[i];
  sourceSize = targetSize = length;
  sourceCrc = Crc32::Compute(source, length);
  targetCrc = Crc32::Compute(target, length);
}

void Ups::Save(std::ostream& stream) const {
  PatchWriter writer(stream);
  writer.Write(MAGIC, sizeof MAGIC);
  writer.WriteNumber(sourceSize);
  writer.WriteNumber(targetSize);

  // A run at 5 and 6 is written as distance 5, two bytes and a zero. The inner loop stops at 7,
  // which that zero covers, so position becomes 8 and the outer increment steps past 7.
  for (std::uint32_t position = 0, i = 0; i < targetSize; ++i) {
    if (xorData[i] == 0) continue;
    const std::uint32_t runStart = i;
    while (i < targetSize && xorData[i] != 0) ++i;
    writer.WriteNumber(runStart - position);
    writer.Write(xorData.Begin() + runStart, i - runStart);
    writer.Write8(0);
    position = i + 1;
  }

  writer.Write32(sourceCrc);
  writer.Write32(targetCrc);
  writer.Write32(writer.Crc());
  writer.Flush();
}

}  // namespace Core
}  // namespace Vud
