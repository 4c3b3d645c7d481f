/*
 * Manages a byte block by keeping its logical size apart from the power-of-two capacity that the
 * mask covers. Setting and mirroring may allocate, move or borrow memory, and an ownership flag
 * decides whether releasing it frees it. Copies share bytes with their source, so they must be
 * rebound once the source moves or frees its block.
 */
#include "core/ZvrRam.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {

namespace {

// Rounds up by doubling: 24576 gives 32768, 32768 stays, and 0 gives 1.
std::size_t PowerOfTwoNotBelow(std::uint32_t value) noexcept {
  std::size_t capacity = 1;
  while (capacity < value) capacity <<= 1;
  return capacity;
}

}  // namespace

Ram::Ram(Type type, bool readable, bool writable, std::uint32_t size, std::uint8_t* data) {
  Set(type, readable, writable, size, data);
}

// Leaving out the ownership flag, which defaults to false, is what makes the copy a borrower.
Ram::Ram(const Ram& other)
    : mem(other.mem),
      mask(other.mask),
      size(other.size),
      type(other.type),
      readable(other.readable),
      writable(other.writable),
      pins(other.pins) {}

Ram& Ram::operator=(const Ram& other) {
  if (this != &other) {
    pins = other.pins;
    Release(other.mem);
    mem = other.mem;
    mask = other.mask;
    size = other.size;
    type = other.type;
    readable = other.readable;
    writable = other.writable;
  }
  return *this;
}

Ram::~Ram() { Release(nullptr); }

void Ram::Release(const std::uint8_t* keep) noexcept {
  // A block told to borrow what it owns keeps owning it, or nobody would free it.
  if (mem == keep) return;
  if (internal) std::free(mem);
  mem = nullptr;
  internal = false;
}

void Ram::Set(Type kind, bool read, bool write, std::uint32_t bytes, std::uint8_t* data) {
  Set(bytes, data);
  type = kind;
  readable = read;
  writable = write;
}

void Ram::Set(std::uint32_t bytes, std::uint8_t* data) {
  if (bytes == 0) {
    Destroy();
    return;
  }
  // Borrowed data must hold this whole rounded capacity, not just the requested bytes, because the
  // mask lets offsets reach its end.
  const std::size_t capacity = PowerOfTwoNotBelow(bytes);
  if (data != nullptr) {
    Release(data);
    mem = data;
  } else if (internal) {
    // Read before the mask changes, since the old capacity marks where zeroing has to start.
    const std::size_t owned = Capacity();
    void* block = std::realloc(mem, capacity);
    // A failed realloc leaves the old block allocated, so Destroy still has to free it.
    if (block == nullptr) {
      Destroy();
      throw OutOfMemory;
    }
    mem = static_cast<std::uint8_t*>(block);
    if (capacity > owned) std::memset(mem + owned, 0, capacity - owned);
  } else {
    void* block = std::calloc(capacity, 1);
    if (block == nullptr) {
      Destroy();
      throw OutOfMemory;
    }
    mem = static_cast<std::uint8_t*>(block);
    internal = true;
  }
  size = bytes;
  mask = static_cast<std::uint32_t>(capacity - 1);
}

void Ram::Destroy() noexcept {
  pins.Clear();
  size = 0;
  mask = 0;
  Release(nullptr);
}

// Covers size bytes only, so repeats beyond them keep their old values until Mirror runs again.
void Ram::Fill(std::uint8_t value) noexcept {
  if (mem != nullptr) std::memset(mem, value, size);
}

void Ram::Mirror(std::uint32_t minimum) {
  if (minimum == 0) return;

  const std::size_t oldCapacity = Capacity();
  std::size_t newCapacity = oldCapacity;

  // Borrowed memory cannot be reallocated here, so a view keeps its capacity even when minimum is
  // larger.
  if (internal || mem == nullptr) {
    newCapacity = std::max(oldCapacity, PowerOfTwoNotBelow(minimum));
    if (newCapacity > oldCapacity) {
      void* block = internal ? std::realloc(mem, newCapacity) : std::calloc(newCapacity, 1);
      if (block == nullptr) {
        Destroy();
        throw OutOfMemory;
      }
      mem = static_cast<std::uint8_t*>(block);
      mask = static_cast<std::uint32_t>(newCapacity - 1);
      internal = true;
    }
  }

  if (size == 0) {
    // There is nothing to repeat: an empty chip reads as zeros.
    if (mem != nullptr) std::memset(mem, 0, newCapacity);
    return;
  }

  // The largest power of two that divides size repeats up to the old capacity, so a
  // 24 KB chip in 32 KB reads its last 8 KB again.
  const std::size_t period = size & (~size + 1U);
  for (std::size_t offset = size; offset < oldCapacity; offset += period)
    std::memcpy(mem + offset, mem + offset - period, std::min(period, oldCapacity - offset));

  // Each pass doubles the filled part: growing 32 KB to 128 KB copies 32 KB, then 64 KB.
  for (std::size_t filled = oldCapacity; filled < newCapacity; filled *= 2) std::memcpy(mem + filled, mem, filled);
}

}  // namespace Core
}  // namespace Vud
