#pragma once
// A block of bytes whose capacity is a power of two, so that masked offsets always stay
// inside it; owned (freed here) or borrowed (a view of memory owned elsewhere).

#include <cstddef>
#include <cstdint>

#include "core/ZvrPins.hpp"

namespace Vud {
namespace Core {

class Ram {
 public:
  enum Type : std::uint8_t { RAM = 0, NVRAM = 1, ROM = 2 };

  Ram() noexcept = default;
  Ram(Type type, bool readable, bool writable, std::uint32_t size, std::uint8_t* data = nullptr);
  // A copy borrows: it views the other block's memory and never frees it.
  Ram(const Ram& other);
  Ram& operator=(const Ram& other);
  ~Ram();

  void Set(Type type, bool readable, bool writable, std::uint32_t size, std::uint8_t* data = nullptr);
  // Size 0 empties the block. With data the block borrows it; without, it owns capacity
  // bytes, keeping what it owned and zeroing every byte beyond that.
  void Set(std::uint32_t size, std::uint8_t* data = nullptr);
  void Destroy() noexcept;

  void Fill(std::uint8_t value) noexcept;
  // Makes the block look like a mirrored chip of at least minimum bytes.
  void Mirror(std::uint32_t minimum);

  void SetType(Type value) noexcept { type = value; }
  void SetReadable(bool value) noexcept { readable = value; }
  void SetWritable(bool value) noexcept { writable = value; }
  void SetSecurity(bool read, bool write) noexcept {
    readable = read;
    writable = write;
  }

  std::uint8_t* Mem(std::uint32_t offset = 0) const noexcept { return mem + offset; }
  std::uint8_t& operator[](std::uint32_t offset) const noexcept { return mem[offset]; }
  std::uint32_t Size() const noexcept { return size; }
  std::uint32_t Masking() const noexcept { return mask; }
  // Bytes behind Mem(): mask + 1, or 0 when there is no memory.
  std::size_t Capacity() const noexcept { return mem != nullptr ? std::size_t{mask} + 1 : 0; }
  bool Empty() const noexcept { return size == 0; }
  Type GetType() const noexcept { return type; }
  bool Readable() const noexcept { return readable; }
  bool Writable() const noexcept { return writable; }
  bool Internal() const noexcept { return internal; }

  Pins& GetPins() noexcept { return pins; }
  const Pins& GetPins() const noexcept { return pins; }

 private:
  // Frees owned memory unless it is keep (the memory about to be borrowed).
  void Release(const std::uint8_t* keep) noexcept;

  std::uint8_t* mem = nullptr;
  std::uint32_t mask = 0;
  std::uint32_t size = 0;
  Type type = RAM;
  bool readable = false;
  bool writable = false;
  bool internal = false;
  Pins pins;
};

}  // namespace Core
}  // namespace Vud
