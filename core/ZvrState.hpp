#pragma once
// Save-state chunks: a u32 id, a u32 payload length and the payload, nested freely.
// The saver patches each length in when its chunk ends; the loader bounds every read
// by the chunk it is in and skips whatever a component left unread.

#include <cstddef>
#include <cstdint>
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

class Saver {
 public:
  // Every block is stored raw, so the compress request changes nothing. internal is set
  // only for the rewinder's snapshots, where components may leave out data that cannot change.
  Saver(std::ostream* stream, bool compress, bool internal);

  Saver& Begin(std::uint32_t id);
  Saver& Write8(std::uint8_t value);
  Saver& Write16(std::uint16_t value);
  Saver& Write32(std::uint32_t value);
  Saver& Write64(std::uint64_t value);
  Saver& Write(const std::uint8_t* data, std::size_t length);
  // A flag byte 0 and the raw bytes.
  Saver& Compress(const std::uint8_t* data, std::size_t length);
  Saver& End();

  bool Internal() const noexcept { return internal; }

 private:
  void Count(std::size_t bytes) noexcept { chunks.Back() += bytes; }

  Stream::Out stream;
  const bool internal;
  // Bytes written into each open chunk; the first entry is the level outside all chunks.
  Vector<std::uint64_t> chunks;
};

class Loader {
 public:
  Loader(std::istream* stream, bool checkCrc);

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

  std::uint8_t Read8();
  std::uint16_t Read16();
  std::uint32_t Read32();
  std::uint64_t Read64();
  void Read(std::uint8_t* data, std::size_t length);
  // A block that Saver::Compress wrote; compressed blocks are not supported.
  void Uncompress(std::uint8_t* data, std::size_t length);

  bool CheckCrc() const noexcept { return checkCrc; }

 private:
  void Take(std::size_t bytes);

  Stream::In stream;
  const bool checkCrc;
  // Payload bytes left in each open chunk; empty outside all chunks.
  Vector<std::uint32_t> chunks;
};

}  // namespace State
}  // namespace Core
}  // namespace Vud
