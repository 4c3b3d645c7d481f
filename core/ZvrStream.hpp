#pragma once
// Little-endian byte streams over standard streams.
// Every failure of the underlying stream is thrown as Vud::CorruptData.

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "core/ZvrVector.hpp"

namespace Vud {
namespace Core {
namespace Stream {

class In {
 public:
  explicit In(std::istream* stream) noexcept : stream(stream) {}

  // Raw bytes; the text forms below take char.
  void Read(std::uint8_t* data, std::size_t length);
  std::uint8_t Read8();
  std::uint16_t Read16();
  std::uint32_t Read32();
  std::uint64_t Read64();

  // One byte, or 0xFFFFFFFF when the stream has none; never throws.
  std::uint32_t SafeRead8() noexcept;

  std::uint32_t Peek32();
  void Peek(std::uint8_t* data, std::size_t length);

  // Moves by a signed offset from the current position.
  void Seek(std::int64_t offset);

  // Skips length bytes forward, reading through them in bounded steps;
  // reaching the end of the stream first throws.
  void Skip(std::uint64_t length);

  // Bytes from the current position to the end; the position is kept.
  std::uint64_t Length();

  bool Eof();

  // Cleans a fixed-width text field: ends at the first zero, drops outer spaces and
  // the control codes 7 to 13, zero-fills dst to length bytes. dst may equal src.
  // Returns the number of characters kept.
  static std::size_t AsciiToC(char* dst, const void* src, std::size_t length);

  // A fixed-width text field of length bytes, cleaned into text.
  std::size_t Read(char* text, std::size_t length);

  // A zero-terminated text, cleaned; text ends with one zero byte.
  // Returns the bytes consumed, the zero included.
  std::size_t Read(Vector<char>& text);

 private:
  void Check() const;

  std::istream* stream;
};

class Out {
 public:
  explicit Out(std::ostream* stream) noexcept : stream(stream) {}

  void Write(const std::uint8_t* data, std::size_t length);
  void Write8(std::uint8_t value);
  void Write16(std::uint16_t value);
  void Write32(std::uint32_t value);
  void Write64(std::uint64_t value);

  // Moves the write position by a signed offset from the current one.
  void Seek(std::int64_t offset);

 private:
  void Check() const;

  std::ostream* stream;
};

}  // namespace Stream
}  // namespace Core
}  // namespace Vud
