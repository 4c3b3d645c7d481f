#pragma once
// The core's own growable array of plain values {data, size, capacity}.
// Elements are moved with memory copies, so only trivially copyable types are allowed.
// Every allocation failure is the standard out-of-memory exception.

#include <cstddef>
#include <functional>
#include <type_traits>

namespace Vud {
namespace Core {

template <typename T>
class Vector;

// Untyped allocation helpers shared by every Vector<T>.
template <>
class Vector<void> {
 public:
  // Zero bytes allocate nothing and give a null pointer.
  static void* Malloc(std::size_t bytes);
  static void* Realloc(void* block, std::size_t bytes);
  static void Free(void* block) noexcept;
  static void Copy(void* dst, const void* src, std::size_t bytes) noexcept;
  static void Move(void* dst, const void* src, std::size_t bytes) noexcept;
  // a * b and a + b; throw the out-of-memory exception when they do not fit a size_t.
  static std::size_t Product(std::size_t a, std::size_t b);
  static std::size_t Sum(std::size_t a, std::size_t b);
};

template <typename T>
class Vector {
  static_assert(std::is_trivially_copyable<T>::value, "Vector holds plain values only");

 public:
  Vector() noexcept = default;

  explicit Vector(std::size_t count) { Resize(count); }

  Vector(const T* items, std::size_t count) { Assign(items, count); }

  Vector(const Vector& other) { Assign(other.data, other.size); }

  Vector(Vector&& other) noexcept : data(other.data), size(other.size), capacity(other.capacity) {
    other.data = nullptr;
    other.size = other.capacity = 0;
  }

  Vector& operator=(const Vector& other) {
    if (this != &other) Assign(other.data, other.size);
    return *this;
  }

  Vector& operator=(Vector&& other) noexcept {
    if (this != &other) {
      Vector<void>::Free(data);
      data = other.data;
      size = other.size;
      capacity = other.capacity;
      other.data = nullptr;
      other.size = other.capacity = 0;
    }
    return *this;
  }

  ~Vector() { Vector<void>::Free(data); }

  void PushBack(const T& item) {
    if (size == capacity) {
      // item may live inside this array, so keep a copy across the move.
      const T kept = item;
      Grow();
      data[size++] = kept;
    } else {
      data[size++] = item;
    }
  }

  void Append(const T* items, std::size_t count) {
    if (count == 0) return;
    if (count > capacity - size) {
      // items may point into this array; find them again after it moves.
      const bool inside = Holds(items);
      const std::size_t offset = inside ? static_cast<std::size_t>(items - data) : 0;
      Reserve(NeededCapacity(count));
      if (inside) items = data + offset;
    }
    Vector<void>::Copy(data + size, items, Vector<void>::Product(count, sizeof(T)));
    size += count;
  }

  // Removes the last element; the array must not be empty.
  void PopBack() noexcept { --size; }

  T& Back() noexcept { return data[size - 1]; }
  const T& Back() const noexcept { return data[size - 1]; }

  T& operator[](std::size_t i) noexcept { return data[i]; }
  const T& operator[](std::size_t i) const noexcept { return data[i]; }

  T* Begin() noexcept { return data; }
  const T* Begin() const noexcept { return data; }
  T* End() noexcept { return data + size; }
  const T* End() const noexcept { return data + size; }

  std::size_t Size() const noexcept { return size; }
  std::size_t Capacity() const noexcept { return capacity; }
  bool Empty() const noexcept { return size == 0; }

  void Reserve(std::size_t count) {
    if (count > capacity) {
      data = static_cast<T*>(Vector<void>::Realloc(data, Vector<void>::Product(count, sizeof(T))));
      capacity = count;
    }
  }

  // New elements are left uninitialised, as plain memory.
  void Resize(std::size_t count) {
    Reserve(count);
    size = count;
  }

  void Assign(const T* items, std::size_t count) {
    // A run taken from this array already fits in it.
    if (!Holds(items)) Reserve(count);
    if (count) Vector<void>::Move(data, items, Vector<void>::Product(count, sizeof(T)));
    size = count;
  }

  // Keeps the memory for reuse.
  void Clear() noexcept { size = 0; }

  // Gives the memory back.
  void Destroy() noexcept {
    Vector<void>::Free(data);
    data = nullptr;
    size = capacity = 0;
  }

 private:
  // A full array grows to twice (size + 1) elements.
  void Grow() { Reserve(Vector<void>::Product(size + 1, 2)); }

  bool Holds(const T* items) const noexcept {
    const std::less<const T*> before;
    return data != nullptr && !before(items, data) && before(items, data + capacity);
  }

  std::size_t NeededCapacity(std::size_t extra) const {
    const std::size_t needed = Vector<void>::Sum(size, extra);
    const std::size_t doubled = Vector<void>::Product(size + 1, 2);
    return needed > doubled ? needed : doubled;
  }

  T* data = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;
};

}  // namespace Core
}  // namespace Vud
