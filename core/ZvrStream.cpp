/*
 * Turns the bytes of a standard stream into little-endian integers, raw blocks and cleaned text,
 * and back. The integer forms go through the block Read and Write, which test the stream after
 * each transfer and throw CorruptData, so a number is never assembled from a short read. The
 * relative seeks clear a leftover end-of-stream state first, because a failed stream refuses to
 * move.
 */
#include "core/ZvrStream.hpp"

#include <istream>
#include <limits>
#include <ostream>

#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {
namespace Stream {

namespace {

// The standard streams count in std::streamsize; larger requests cannot be served.
std::streamsize StreamCount(std::size_t length) {
  // Tested before the cast, which could turn a larger count negative.
  if (length > static_cast<std::size_t>(std::numeric_limits<std::streamsize>::max())) throw CorruptData;
  return static_cast<std::streamsize>(length);
}

template <typename T>
T FromLittleEndian(const std::uint8_t* bytes) {
  T value = 0;
  // From the last byte down: 34 12 gives 0x12, then 0x1234, whatever the host's byte order.
  for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<T>((value << 8) | bytes[i]);
  return value;
}

template <typename T>
void ToLittleEndian(std::uint8_t* bytes, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The control codes that a text field never keeps: bell to carriage return.
bool IsDroppedControl(std::uint8_t c) { return c >= 7 && c <= 13; }

}  // namespace

void In::Check() const {
  if (stream->fail()) throw CorruptData;
}

void In::Read(std::uint8_t* data, std::size_t length) {
  // A zero length succeeds even on a stream that has already failed.
  if (length == 0) return;
  stream->read(reinterpret_cast<char*>(data), StreamCount(length));
  Check();
}

std::uint8_t In::Read8() {
  std::uint8_t byte;
  Read(&byte, 1);
  return byte;
}

std::uint16_t In::Read16() {
  std::uint8_t bytes[2];
  Read(bytes, sizeof bytes);
  return FromLittleEndian<std::uint16_t>(bytes);
}

std::uint32_t In::Read32() {
  std::uint8_t bytes[4];
  Read(bytes, sizeof bytes);
  return FromLittleEndian<std::uint32_t>(bytes);
}

std::uint64_t In::Read64() {
  std::uint8_t bytes[8];
  Read(bytes, sizeof bytes);
  return FromLittleEndian<std::uint64_t>(bytes);
}

std::uint32_t In::SafeRead8() noexcept {
  char byte;
  if (!stream->read(&byte, 1)) return 0xFFFFFFFFU;
  // Through an unsigned byte, or 0xFF could sign-extend into the value that means no byte.
  return static_cast<std::uint8_t>(byte);
}

std::uint32_t In::Peek32() {
  std::uint8_t bytes[4];
  Peek(bytes, sizeof bytes);
  return FromLittleEndian<std::uint32_t>(bytes);
}

void In::Peek(std::uint8_t* data, std::size_t length) {
  Read(data, length);
  // Reached only after a full read; a short one throws first and leaves the position moved.
  Seek(-static_cast<std::int64_t>(length));
}

void In::Seek(std::int64_t offset) {
  // A bad stream is left as it is, so that Check still throws for it.
  if (!stream->bad()) stream->clear();
  stream->seekg(static_cast<std::streamoff>(offset), std::ios::cur);
  Check();
}

void In::Skip(std::uint64_t length) {
  // Read through rather than seek: a file stream seeks past its end without complaint.
  constexpr std::uint64_t step = 0x10000;
  while (length) {
    const std::uint64_t part = length < step ? length : step;
    stream->ignore(static_cast<std::streamsize>(part));
    // ignore does not set the fail state when it meets the end, so the count has to be compared.
    if (static_cast<std::uint64_t>(stream->gcount()) != part) throw CorruptData;
    length -= part;
  }
}

std::uint64_t In::Length() {
  // A stream that hit its end reports no position until that state is cleared.
  stream->clear(stream->rdstate() & ~std::ios::eofbit);
  // The fail and bad states were kept above; with either set tellg gives -1.
  const std::streampos here = stream->tellg();
  if (here == std::streampos(-1)) throw CorruptData;
  stream->seekg(0, std::ios::end);
  const std::streampos end = stream->tellg();
  stream->seekg(here);
  Check();
  if (end == std::streampos(-1)) throw CorruptData;
  const std::streamoff remaining = end - here;
  // A position past the end, say 12 of 10, would otherwise become a huge unsigned length.
  if (remaining < 0) throw CorruptData;
  return static_cast<std::uint64_t>(remaining);
}

bool In::Eof() {
  if (stream->eof()) return true;
  // A stream notices its end only when a read runs into it; after exactly the last byte, eof is
  // still false.
  stream->peek();
  return stream->eof();
}

std::size_t In::AsciiToC(char* dst, const void* src, std::size_t length) {
  const auto* text = static_cast<const std::uint8_t*>(src);

  // With " A\tB " and a zero, end goes to 5, then 4, begin to 1, and "AB" is kept. Spaces go
  // before control codes, so "A \r" keeps its space.
  std::size_t end = 0;
  while (end < length && text[end] != 0) ++end;
  while (end > 0 && text[end - 1] == ' ') --end;
  std::size_t begin = 0;
  while (begin < end && text[begin] == ' ') ++begin;

  // Writing never overtakes reading, so cleaning in place is safe.
  std::size_t kept = 0;
  for (std::size_t i = begin; i < end; ++i) {
    if (!IsDroppedControl(text[i])) dst[kept++] = static_cast<char>(text[i]);
  }
  // When all length characters are kept, no zero follows them; the returned count is then the only
  // end.
  for (std::size_t i = kept; i < length; ++i) dst[i] = '\0';
  return kept;
}

std::size_t In::Read(char* text, std::size_t length) {
  Read(reinterpret_cast<std::uint8_t*>(text), length);
  return AsciiToC(text, text, length);
}

std::size_t In::Read(Vector<char>& text) {
  text.Clear();
  for (;;) {
    // Without a terminator Read8 throws at the stream's end, leaving the raw bytes so far in text.
    const char c = static_cast<char>(Read8());
    text.PushBack(c);
    if (c == '\0') break;
  }
  const std::size_t consumed = text.Size();
  // The terminator is left out of the cleaning. For a lone zero, consumed is 1, nothing is cleaned
  // and text stays one zero byte.
  const std::size_t kept = AsciiToC(text.Begin(), text.Begin(), consumed - 1);
  text.Resize(kept + 1);
  text[kept] = '\0';
  return consumed;
}

void Out::Check() const {
  if (stream->fail()) throw CorruptData;
}

void Out::Write(const std::uint8_t* data, std::size_t length) {
  if (length == 0) return;
  stream->write(reinterpret_cast<const char*>(data), StreamCount(length));
  Check();
}

void Out::Write8(std::uint8_t value) { Write(&value, 1); }

void Out::Write16(std::uint16_t value) {
  std::uint8_t bytes[2];
  ToLittleEndian(bytes, value);
  Write(bytes, sizeof bytes);
}

void Out::Write32(std::uint32_t value) {
  std::uint8_t bytes[4];
  ToLittleEndian(bytes, value);
  Write(bytes, sizeof bytes);
}

void Out::Write64(std::uint64_t value) {
  std::uint8_t bytes[8];
  ToLittleEndian(bytes, value);
  Write(bytes, sizeof bytes);
}

void Out::Seek(std::int64_t offset) {
  if (!stream->bad()) stream->clear();
  stream->seekp(static_cast<std::streamoff>(offset), std::ios::cur);
  Check();
}

}  // namespace Stream
}  // namespace Core
}  // namespace Vud
