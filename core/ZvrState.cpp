#include "core/ZvrState.hpp"

#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {
namespace State {

namespace {

constexpr std::size_t initialDepth = 8;
constexpr std::uint32_t headerBytes = 8;
constexpr std::uint64_t maxPayload = 0xFFFFFFFFU;

}  // namespace

Saver::Saver(std::ostream* stream, bool, bool internal) : stream(stream), internal(internal) {
  chunks.Reserve(initialDepth);
  chunks.PushBack(0);
}

Saver& Saver::Begin(std::uint32_t id) {
  stream.Write32(id);
  stream.Write32(0);
  chunks.PushBack(0);
  return *this;
}

Saver& Saver::Write8(std::uint8_t value) {
  stream.Write8(value);
  Count(1);
  return *this;
}

Saver& Saver::Write16(std::uint16_t value) {
  stream.Write16(value);
  Count(2);
  return *this;
}

Saver& Saver::Write32(std::uint32_t value) {
  stream.Write32(value);
  Count(4);
  return *this;
}

Saver& Saver::Write64(std::uint64_t value) {
  stream.Write64(value);
  Count(8);
  return *this;
}

Saver& Saver::Write(const std::uint8_t* data, std::size_t length) {
  stream.Write(data, length);
  Count(length);
  return *this;
}

Saver& Saver::Compress(const std::uint8_t* data, std::size_t length) {
  Write8(0);
  return Write(data, length);
}

Saver& Saver::End() {
  // The first entry stands for the level outside all chunks and is never closed.
  if (chunks.Size() < 2) throw GenericError;
  const std::uint64_t size = chunks.Back();
  // A length field cannot describe a larger payload.
  if (size > maxPayload) throw CorruptData;
  chunks.PopBack();
  Count(size + headerBytes);
  const auto back = static_cast<std::int64_t>(size) + 4;
  stream.Seek(-back);
  stream.Write32(static_cast<std::uint32_t>(size));
  stream.Seek(static_cast<std::int64_t>(size));
  return *this;
}

Loader::Loader(std::istream* stream, bool checkCrc) : stream(stream), checkCrc(checkCrc) {
  chunks.Reserve(initialDepth);
}

std::uint32_t Loader::Begin() {
  if (!chunks.Empty()) {
    if (chunks.Back() == 0) return 0;
    if (chunks.Back() < headerBytes) throw CorruptData;
  }
  const std::uint32_t id = stream.Read32();
  const std::uint32_t length = stream.Read32();
  // Id 0 is what Begin reports for an exhausted chunk; stored, it would desynchronise the reader.
  if (id == 0) throw CorruptData;
  if (!chunks.Empty()) {
    std::uint32_t& left = chunks.Back();
    if (left < std::uint64_t{length} + headerBytes) throw CorruptData;
    left -= length + headerBytes;
  }
  chunks.PushBack(length);
  return id;
}

void Loader::End() {
  if (chunks.Empty()) throw GenericError;
  const std::uint32_t left = chunks.Back();
  chunks.PopBack();
  stream.Skip(left);
}

void Loader::Take(std::size_t bytes) {
  if (chunks.Empty()) return;
  std::uint32_t& left = chunks.Back();
  if (bytes > left) throw CorruptData;
  left -= static_cast<std::uint32_t>(bytes);
}

std::uint8_t Loader::Read8() {
  Take(1);
  return stream.Read8();
}

std::uint16_t Loader::Read16() {
  Take(2);
  return stream.Read16();
}

std::uint32_t Loader::Read32() {
  Take(4);
  return stream.Read32();
}

std::uint64_t Loader::Read64() {
  Take(8);
  return stream.Read64();
}

void Loader::Read(std::uint8_t* data, std::size_t length) {
  Take(length);
  stream.Read(data, length);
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
