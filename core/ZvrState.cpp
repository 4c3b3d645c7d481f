#include "core/ZvrState.hpp"

#include <istream>

#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {
namespace State {

namespace {

constexpr std::size_t initialDepth = 8;
constexpr std::uint32_t headerBytes = 8;
// A machine's state fits at once; the memory doubles from there when it does not.
constexpr std::size_t initialBytes = 0x4000;
// A chunk read from a stream arrives in steps of this size, so that a length field
// promising more than the stream holds cannot make the loader allocate it all.
constexpr std::size_t readStep = 0x10000;

std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
  return bytes[0] | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
}

}  // namespace

Saver::Saver(std::ostream* stream, bool, bool internal) : stream(stream), bytes(&buffer), internal(internal) {
  chunks.Reserve(initialDepth);
}

Saver::Saver(Vector<std::uint8_t>& bytes, bool internal) : stream(nullptr), bytes(&bytes), internal(internal) {
  bytes.Clear();
  base = cursor = limit = bytes.Begin();
  end = base + bytes.Capacity();
  chunks.Reserve(initialDepth);
}

Saver::Saver(std::uint8_t* block, std::size_t size, bool internal)
    : stream(nullptr), bytes(nullptr), internal(internal), base(block), cursor(block), limit(block),
      end(block + size) {
  chunks.Reserve(initialDepth);
}

Saver& Saver::BeginSlow(std::uint32_t id) {
  if (chunks.Empty()) Open();
  chunks.PushBack(Written());
  // The length is patched in when the chunk ends.
  const std::uint8_t header[headerBytes] = {static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
                                            static_cast<std::uint8_t>(id >> 16), static_cast<std::uint8_t>(id >> 24)};
  Put(header, sizeof header);
  return *this;
}

Saver& Saver::EndOutermost() {
  if (chunks.Empty()) throw GenericError;
  Patch(chunks.Back());
  chunks.PopBack();
  Close();
  return *this;
}

void Saver::TooLong() { throw CorruptData; }

void Saver::Open() {
  // A stream that already failed is refused before anything is built for it.
  if (stream && stream->fail()) throw CorruptData;
  limit = end;
}

void Saver::Close() {
  if (stream) {
    Stream::Out(stream).Write(base, Written());
    cursor = base;
  } else if (bytes) {
    bytes->Resize(Written());
  }
  limit = cursor;
}

void Saver::Spill(const void* data, std::size_t length) {
  // Outside all chunks a stream takes the bytes as they come.
  if (chunks.Empty() && stream) {
    Stream::Out(stream).Write(static_cast<const std::uint8_t*>(data), length);
    return;
  }
  if (length > static_cast<std::size_t>(end - cursor)) {
    if (!bytes) throw OutOfMemory;
    const std::size_t used = Written();
    const std::size_t needed = Vector<void>::Sum(used, length);
    const std::size_t doubled = Vector<void>::Product(bytes->Capacity(), 2);
    std::size_t capacity = needed > doubled ? needed : doubled;
    if (capacity < initialBytes) capacity = initialBytes;
    bytes->Reserve(capacity);
    base = bytes->Begin();
    cursor = base + used;
    end = base + bytes->Capacity();
  }
  std::memcpy(cursor, data, length);
  cursor += length;
  if (chunks.Empty()) {
    if (bytes) bytes->Resize(Written());
    limit = cursor;
  } else {
    limit = end;
  }
}

Loader::Loader(std::istream* stream, bool checkCrc)
    : stream(stream), checkCrc(checkCrc), data(nullptr), size(0) {
  chunks.Reserve(initialDepth);
}

Loader::Loader(const std::uint8_t* block, std::size_t size, bool checkCrc)
    : stream(nullptr), checkCrc(checkCrc), data(block), size(size), limit(size) {
  chunks.Reserve(initialDepth);
}

std::uint32_t Loader::Begin() {
  if (chunks.Empty()) return BeginOutermost();
  const std::uint64_t left = chunks.Back() - at;
  if (left == 0) return 0;
  // The header must lie inside the open chunk and inside the bytes there are.
  if (left < headerBytes || limit - at < headerBytes) throw CorruptData;
  const std::uint8_t* const header = data + at;
  const std::uint32_t id = LittleEndian32(header);
  const std::uint32_t length = LittleEndian32(header + 4);
  at += headerBytes;
  // Id 0 is what Begin reports for an exhausted chunk; stored, it would desynchronise the reader.
  if (id == 0 || left - headerBytes < length) throw CorruptData;
  const std::uint64_t chunkEnd = std::uint64_t{at} + length;
  chunks.PushBack(chunkEnd);
  limit = chunkEnd < size ? static_cast<std::size_t>(chunkEnd) : size;
  return id;
}

std::uint32_t Loader::BeginOutermost() {
  if (!stream) {
    if (size - at < headerBytes) throw CorruptData;
    const std::uint32_t id = LittleEndian32(data + at);
    const std::uint32_t length = LittleEndian32(data + at + 4);
    if (id == 0) throw CorruptData;
    at += headerBytes;
    chunks.PushBack(std::uint64_t{at} + length);
    SetLimit();
    return id;
  }
  Stream::In in(stream);
  const std::uint32_t id = in.Read32();
  const std::uint32_t length = in.Read32();
  if (id == 0) throw CorruptData;
  // A stream that ends early leaves a short chunk: the reads past its end fail, as they would
  // have failed on the stream.
  buffer.Clear();
  std::size_t read = 0;
  while (read < length) {
    const std::size_t part = length - read < readStep ? length - read : readStep;
    const std::size_t needed = read + part;
    if (needed > buffer.Capacity()) {
      const std::size_t doubled = Vector<void>::Product(buffer.Capacity(), 2);
      buffer.Reserve(needed > doubled ? needed : doubled);
    }
    stream->read(reinterpret_cast<char*>(buffer.Begin() + read), static_cast<std::streamsize>(part));
    read += static_cast<std::size_t>(stream->gcount());
    if (read != needed) break;
  }
  buffer.Resize(read);
  data = buffer.Begin();
  size = read;
  at = 0;
  chunks.PushBack(length);
  SetLimit();
  return id;
}

void Loader::End() {
  if (chunks.Empty()) throw GenericError;
  const std::uint64_t chunkEnd = chunks.Back();
  chunks.PopBack();
  // What was not read is skipped, but never past the last byte there is.
  if (chunkEnd > size) throw CorruptData;
  at = static_cast<std::size_t>(chunkEnd);
  SetLimit();
}

void Loader::SetLimit() noexcept {
  if (chunks.Empty()) {
    limit = stream ? at : size;
  } else {
    const std::uint64_t chunkEnd = chunks.Back();
    limit = chunkEnd < size ? static_cast<std::size_t>(chunkEnd) : size;
  }
}

const std::uint8_t* Loader::TakeOutside(std::size_t length) {
  if (!chunks.Empty() || !stream) throw CorruptData;
  // Outside all chunks a stream is read as it comes.
  buffer.Resize(length);
  Stream::In(stream).Read(buffer.Begin(), length);
  data = buffer.Begin();
  size = at = limit = 0;
  return data;
}

void Loader::Read(std::uint8_t* data, std::size_t length) {
  if (length) std::memcpy(data, Take(length), length);
}

void Loader::Uncompress(std::uint8_t* data, std::size_t length) {
  switch (Read8()) {
    case 0:
      Read(data, length);
      return;
    case 1:
      throw Unsupported;
    default:
      throw CorruptData;
  }
}

}  // namespace State
}  // namespace Core
}  // namespace Vud
