#pragma once
// Save-state chunks: a u32 id, a u32 payload length and the payload, nested freely.
// The saver patches each length in when its chunk ends; the loader bounds every read
// by the chunk it is in and skips whatever a component left unread.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>

#include "core/ZvrStream.hpp"
#include "core/ZvrVector.hpp"

namespace Vud {
namespace Core {

// A chunk id: up to four ASCII characters, the first in the lowest byte.
constexpr std::uint32_t ChunkId(char a, char b = '\0', char c = '\0', char d = '\0') {
  return std::uint32_t{static_cast<std::uint8_t>(a)} | std::uint32_t{static_cast<std::uint8_t>(b)} << 8 |
         std::uint32_t{static_cast<std::uint8_t>(c)} << 16 | std::uint32_t{static_cast<std::uint8_t>(d)} << 24;
}

// ChunkId("CPU"): the same from a string literal of at most four characters.
template <std::size_t N>
constexpr std::uint32_t ChunkId(const char (&text)[N]) {
  static_assert(N >= 2 && N <= 5, "a chunk id has one to four characters");
  return ChunkId(text[0], N > 2 ? text[1] : '\0', N > 3 ? text[2] : '\0', N > 4 ? text[3] : '\0');
}

// AsciiId<'C','P','U'>::V, for named chunk-id constants.
template <char A, char B = '\0', char C = '\0', char D = '\0'>
struct AsciiId {
  static constexpr std::uint32_t V = ChunkId(A, B, C, D);
};

namespace State {

// Chunks are built in memory and their lengths patched in place there: a value costs a store,
// not a call into a stream.
class Saver {
 public:
  // Every block is stored raw, so the compress request changes nothing. internal is set
  // only for the rewinder's snapshots, where components may leave out data that cannot change.
  // Each outermost chunk goes out to the stream in one write when it ends.
  Saver(std::ostream* stream, bool compress, bool internal);
  // Into bytes, which are replaced; their memory is kept and reused, so a caller saving every
  // frame into the same array allocates nothing once it has grown.
  Saver(Vector<std::uint8_t>& bytes, bool internal);
  // Into a block of fixed size; a state that does not fit throws OutOfMemory. Written() tells
  // how much of the block holds the state.
  Saver(std::uint8_t* block, std::size_t size, bool internal);
  Saver(const Saver&) = delete;
  Saver& operator=(const Saver&) = delete;

  Saver& Begin(std::uint32_t id) {
    // Inside a chunk with room for the header, as nearly every chunk is: kept inline.
    if (chunks.Empty() || static_cast<std::size_t>(limit - cursor) < HEADER_BYTES) return BeginSlow(id);
    chunks.PushBack(Written());
    PutHeader(id);
    return *this;
  }
  Saver& Write8(std::uint8_t value) {
    Put(&value, 1);
    return *this;
  }
  Saver& Write16(std::uint16_t value) { return WriteLittleEndian(value); }
  Saver& Write32(std::uint32_t value) { return WriteLittleEndian(value); }
  Saver& Write64(std::uint64_t value) { return WriteLittleEndian(value); }
  Saver& Write(const std::uint8_t* data, std::size_t length) {
    if (length) Put(data, length);
    return *this;
  }
  // A flag byte 0 and the raw bytes.
  Saver& Compress(const std::uint8_t* data, std::size_t length) { return Write8(0).Write(data, length); }
  Saver& End() {
    if (chunks.Size() < 2) return EndOutermost();
    Patch(chunks.Back());
    chunks.PopBack();
    return *this;
  }

  bool Internal() const noexcept { return internal; }
  // Bytes of the state so far, the open chunks included.
  std::size_t Written() const noexcept { return static_cast<std::size_t>(cursor - base); }

 private:
  template <typename T>
  Saver& WriteLittleEndian(T value) {
    std::uint8_t bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    Put(bytes, sizeof bytes);
    return *this;
  }

  void Put(const void* data, std::size_t length) {
    if (length <= static_cast<std::size_t>(limit - cursor)) {
      std::memcpy(cursor, data, length);
      cursor += length;
    } else {
      Spill(data, length);
    }
  }

  // An id and a length to be patched in when the chunk ends.
  enum : std::size_t { HEADER_BYTES = 8 };

  void PutHeader(std::uint32_t id) noexcept {
    const std::uint8_t header[HEADER_BYTES] = {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
                                               static_cast<std::uint8_t>(id >> 16),
                                               static_cast<std::uint8_t>(id >> 24)};
    std::memcpy(cursor, header, sizeof header);
    cursor += sizeof header;
  }

  // Writes the length of the chunk whose header starts there.
  void Patch(std::size_t start) {
    const std::uint64_t size = Written() - start - HEADER_BYTES;
    // A length field cannot describe a larger payload.
    if (size > 0xFFFFFFFFU) TooLong();
    std::uint8_t* const length = base + start + 4;
    for (std::size_t i = 0; i < 4; ++i) length[i] = static_cast<std::uint8_t>(size >> (8 * i));
  }

  Saver& BeginSlow(std::uint32_t id);
  Saver& EndOutermost();
  [[noreturn]] static void TooLong();
  // Outside all chunks, or when the memory is full.
  void Spill(const void* data, std::size_t length);
  void Open();
  void Close();

  std::ostream* const stream;
  // The growable memory, or null for a fixed block.
  Vector<std::uint8_t>* const bytes;
  Vector<std::uint8_t> buffer;
  const bool internal;
  // The state's memory: written up to cursor; free up to limit while a chunk is open. Outside
  // all chunks limit equals cursor, so that every value there takes the slow way.
  std::uint8_t* base = nullptr;
  std::uint8_t* cursor = nullptr;
  std::uint8_t* limit = nullptr;
  std::uint8_t* end = nullptr;
  // Offset from base of each open chunk's header.
  Vector<std::size_t> chunks;
};

// Reads from memory: a state given as a block is read in place; one from a stream is read an
// outermost chunk at a time, each in one piece when Begin enters it.
class Loader {
 public:
  Loader(std::istream* stream, bool checkCrc);
  // The block must outlive the loader.
  Loader(const std::uint8_t* block, std::size_t size, bool checkCrc);
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  // Enters the next chunk and returns its id, or returns 0 when the open chunk has no
  // bytes left. Every id returned is matched by one End.
  std::uint32_t Begin();
  // Leaves the innermost chunk, skipping what was not read of it.
  void End();
  // The children of the chunk just begun, each id given to read and then ended, which skips
  // whatever read left unread.
  template <class Read>
  void ReadChunks(Read&& read) {
    while (const std::uint32_t chunk = Begin()) {
      read(chunk);
      End();
    }
  }

  std::uint8_t Read8() { return *Take(1); }
  std::uint16_t Read16() { return ReadLittleEndian<std::uint16_t>(); }
  std::uint32_t Read32() { return ReadLittleEndian<std::uint32_t>(); }
  std::uint64_t Read64() { return ReadLittleEndian<std::uint64_t>(); }
  void Read(std::uint8_t* data, std::size_t length);
  // A block that Saver::Compress wrote; compressed blocks are not supported.
  void Uncompress(std::uint8_t* data, std::size_t length);

  bool CheckCrc() const noexcept { return checkCrc; }

 private:
  template <typename T>
  T ReadLittleEndian() {
    const std::uint8_t* const bytes = Take(sizeof(T));
    T value = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<T>((value << 8) | bytes[i]);
    return value;
  }

  // The next length bytes of the open chunk.
  const std::uint8_t* Take(std::size_t length) {
    if (length > limit - at) return TakeOutside(length);
    const std::uint8_t* const bytes = data + at;
    at += length;
    return bytes;
  }

  // Outside all chunks, or past the bytes there are.
  const std::uint8_t* TakeOutside(std::size_t length);
  std::uint32_t BeginOutermost();
  void SetLimit() noexcept;

  std::istream* const stream;
  const bool checkCrc;
  // The bytes in memory: the whole block, or the outermost chunk read from the stream.
  Vector<std::uint8_t> buffer;
  const std::uint8_t* data;
  std::size_t size;
  // The read position, and the end of what may be read there: the open chunk's end, cut at the
  // bytes there are.
  std::size_t at = 0;
  std::size_t limit = 0;
  // The end of each open chunk, as its header gives it; it may lie past the bytes there are.
  Vector<std::uint64_t> chunks;
};

}  // namespace State
}  // namespace Core
}  // namespace Vud
