/*
 * Holds at most one patch, IPS or UPS, and forwards each operation to whichever is present.
 * Loading peeks at the stream's first bytes to choose the format; creating takes the type from the
 * caller. Both drop the old patch first and store the new one only once it is complete, so a
 * failure leaves the object empty. Exceptions from loading, testing, creating and saving become
 * result codes here, while patching and the emptiness query are forwarded directly.
 */
#include "core/ZvrPatcher.hpp"

#include <cstring>
#include <istream>
#include <new>

#include "core/ZvrPatcherIps.hpp"
#include "core/ZvrPatcherUps.hpp"
#include "core/ZvrVector.hpp"

namespace Vud {
namespace Core {

namespace {

// Runs an operation that throws, and reports how it ended.
template <typename Operation>
Result Guard(Operation&& operation, Result otherFailure) noexcept {
  // A thrown Result reaches the caller unchanged and exhausted memory becomes OutOfMemory;
  // whatever else is thrown becomes otherFailure, so each caller picks the code that suits its
  // operation.
  try {
    operation();
    return Success;
  } catch (Result result) {
    return result;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  } catch (...) {
    return otherFailure;
  }
}

enum class Format { NONE, IPS, UPS };

// Reads up to five bytes and moves back over them.
Format PeekFormat(std::istream& stream) {
  char magic[5] = {};
  stream.read(magic, sizeof magic);
  const std::streamsize count = stream.gcount();
  if (stream.bad()) throw CorruptData;
  // A file shorter than five bytes sets the end and fail flags, and the seek would fail while the
  // latter stands. With four bytes, count is 4 and the stream moves back by 4. The bad flag has to
  // be tested before this, as clearing wipes it.
  stream.clear();
  stream.seekg(-count, std::ios::cur);
  if (stream.fail()) throw CorruptData;

  if (count == 5 && std::memcmp(magic, "PATCH", 5) == 0) return Format::IPS;
  if (count >= 4 && std::memcmp(magic, "UPS1", 4) == 0) return Format::UPS;
  return Format::NONE;
}

}  // namespace

Patcher::Patcher(bool bypassChecksum) noexcept : bypassChecksum(bypassChecksum) {}

// Defined here, where Ips and Ups are complete types; the header only declares them, and
// unique_ptr cannot delete an incomplete type.
Patcher::~Patcher() = default;

void Patcher::Destroy() noexcept {
  ips.reset();
  ups.reset();
}

Result Patcher::Load(std::istream& patch) {
  Destroy();
  return Guard(
      [&] {
        switch (PeekFormat(patch)) {
          case Format::IPS: {
            auto loaded = std::make_unique<Ips>();
            loaded->Load(patch);
            ips = std::move(loaded);
            break;
          }
          case Format::UPS: {
            auto loaded = std::make_unique<Ups>();
            loaded->Load(patch, bypassChecksum);
            ups = std::move(loaded);
            break;
          }
          case Format::NONE:
            throw InvalidFile;
        }
      },
      CorruptData);
}

Result Patcher::Load(std::istream& patch, std::istream& source) {
  const Result loaded = Load(patch);
  if (Failed(loaded)) return loaded;
  const Result tested = Test(source);
  if (Failed(tested)) Destroy();
  return tested;
}

Result Patcher::Test(std::istream& source) const {
  // An IPS patch carries no checksum of its source, so the source goes unread and passes.
  if (ips) return Success;
  if (!ups) return NotReady;
  return Guard([&] { ups->Test(source, bypassChecksum); }, CorruptData);
}

Result Patcher::Test(const std::uint8_t* source, std::uint32_t length) const {
  if (ips) return Success;
  if (!ups) return NotReady;
  return Guard([&] { ups->Test(source, length, bypassChecksum); }, GenericError);
}

Result Patcher::Test(const Block* blocks, std::uint32_t count) const {
  if (count == 0) return Test(static_cast<const std::uint8_t*>(nullptr), 0);
  if (count == 1) return Test(blocks[0].data, blocks[0].size);
  if (ips) return Success;
  if (!ups) return NotReady;

  return Guard(
      [&] {
        std::uint64_t total = 0;
        // Summed in 64 bits so that the limit can be checked: two blocks of 0x80000000 bytes give
        // 0x100000000, which would wrap to 0 in 32 bits.
        for (std::uint32_t i = 0; i < count; ++i) total += blocks[i].size;
        // Beyond this no UPS source fits in the size fields anyway.
        if (total > 0xFFFFFFFFU) throw BadParameter;
        Vector<std::uint8_t> joined;
        joined.Reserve(static_cast<std::size_t>(total));
        for (std::uint32_t i = 0; i < count; ++i) joined.Append(blocks[i].data, blocks[i].size);
        ups->Test(joined.Begin(), static_cast<std::uint32_t>(joined.Size()), bypassChecksum);
      },
      GenericError);
}

bool Patcher::Patch(const std::uint8_t* source, std::uint8_t* target, std::uint32_t length,
                    std::uint32_t offset) const noexcept {
  if (ips) return ips->Patch(source, target, length, offset);
  if (ups) return ups->Patch(source, target, length, offset);
  return false;
}

Result Patcher::Create(Type type, const std::uint8_t* source, const std::uint8_t* target, std::uint32_t length) {
  Destroy();
  // Rejected before the branch below, whose else part takes every type but IPS as UPS. The
  // previous patch is already gone by then.
  if (type != IPS && type != UPS) return Unsupported;
  return Guard(
      [&] {
        if (type == IPS) {
          auto created = std::make_unique<Ips>();
          created->Create(source, target, length);
          ips = std::move(created);
        } else {
          auto created = std::make_unique<Ups>();
          created->Create(source, target, length);
          ups = std::move(created);
        }
      },
      GenericError);
}

Result Patcher::Save(std::ostream& stream) const {
  if (ips) return Guard([&] { ips->Save(stream); }, GenericError);
  if (ups) return Guard([&] { ups->Save(stream); }, GenericError);
  return NotReady;
}

bool Patcher::Empty() const noexcept {
  if (ips) return ips->Empty();
  if (ups) return ups->Empty();
  return true;
}

}  // namespace Core
}  // namespace Vud
