/*
 * Untyped memory helpers beneath the typed vector, which turn a failed allocation or an
 * overflowing size into std::bad_alloc.
 */
#include "core/ZvrVector.hpp"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace Vud {
namespace Core {

void* Vector<void>::Malloc(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  void* block = std::malloc(bytes);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* Vector<void>::Realloc(void* block, std::size_t bytes) {
  // What the C library's realloc does with zero bytes varies, so that case is settled here.
  if (bytes == 0) {
    std::free(block);
    return nullptr;
  }
  // On failure the old block stays valid and owned by the caller.
  void* grown = std::realloc(block, bytes);
  if (grown == nullptr) throw std::bad_alloc();
  return grown;
}

void Vector<void>::Free(void* block) noexcept { std::free(block); }

void Vector<void>::Copy(void* dst, const void* src, std::size_t bytes) noexcept {
  // An empty vector has a null pointer, which memcpy must not get even for zero bytes.
  if (bytes) std::memcpy(dst, src, bytes);
}

void Vector<void>::Move(void* dst, const void* src, std::size_t bytes) noexcept {
  if (bytes) std::memmove(dst, src, bytes);
}

std::size_t Vector<void>::Product(std::size_t a, std::size_t b) {
  // Dividing the maximum avoids the overflow being tested for; b is checked first because of the
  // division.
  if (b != 0 && a > std::numeric_limits<std::size_t>::max() / b) throw std::bad_alloc();
  return a * b;
}

std::size_t Vector<void>::Sum(std::size_t a, std::size_t b) {
  // Subtracts because a + b itself could wrap round to a small number.
  if (a > std::numeric_limits<std::size_t>::max() - b) throw std::bad_alloc();
  return a + b;
}

}  // namespace Core
}  // namespace Vud
