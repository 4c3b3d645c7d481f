#pragma once
// Text facts about chips: a map from a number (pin or sample id) to a wide string, and the
// ASCII case-insensitive comparison that every chip, board and pin name goes through.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <string>

namespace Vud {
namespace Core {

namespace StringCompareDetail {

// 8-bit text is taken as bytes 0-255, so that Latin-1 text meets its wide form.
inline long Value(char c) noexcept { return static_cast<unsigned char>(c); }
inline long Value(wchar_t c) noexcept { return static_cast<long>(c); }

inline long Fold(long c) noexcept { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

}  // namespace StringCompareDetail

// Compares up to count characters with only a-z folded onto A-Z; stops at a zero character.
// Returns -1, 0 or 1.
template <typename T, typename U>
int StringCompare(const T* a, const U* b, std::size_t count) noexcept {
  using StringCompareDetail::Fold;
  using StringCompareDetail::Value;
  for (; count; --count, ++a, ++b) {
    const long x = Fold(Value(*a));
    const long y = Fold(Value(*b));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) break;
  }
  return 0;
}

inline int StringCompare(const wchar_t* a, const wchar_t* b) noexcept {
  return StringCompare<wchar_t, wchar_t>(a, b, std::numeric_limits<std::size_t>::max());
}

inline int StringCompare(const char* a, const wchar_t* b) noexcept {
  return StringCompare<char, wchar_t>(a, b, std::numeric_limits<std::size_t>::max());
}

class Properties {
 public:
  using Container = std::map<std::uint32_t, std::wstring>;

  // A writable handle on one key.
  class Proxy {
   public:
    Proxy(Container** container, std::uint32_t key) noexcept : container(container), key(key) {}
    Proxy(const Proxy&) noexcept = default;
    // Assigning a handle would only re-aim it; writing a value is what is meant.
    Proxy& operator=(const Proxy&) = delete;

    // Creates the container on the first write; a later write replaces the value.
    Proxy& operator=(const std::wstring& value);

    const wchar_t* operator*() const noexcept;
    bool operator==(const wchar_t* text) const noexcept;
    bool operator!=(const wchar_t* text) const noexcept { return !(*this == text); }

   private:
    friend class Properties;
    Container** const container;
    const std::uint32_t key;
  };

  // A read-only handle; it always points at a string, an empty one when the key is absent.
  class ConstProxy {
   public:
    ConstProxy(const Container* container, std::uint32_t key) noexcept : value(&Find(container, key)) {}
    ConstProxy(const Proxy& proxy) noexcept : value(&Find(*proxy.container, proxy.key)) {}

    const wchar_t* operator*() const noexcept { return value->c_str(); }
    const std::wstring& String() const noexcept { return *value; }
    bool operator==(const wchar_t* text) const noexcept { return StringCompare(value->c_str(), text) == 0; }
    bool operator!=(const wchar_t* text) const noexcept { return !(*this == text); }

   private:
    const std::wstring* value;
  };

  Properties() noexcept = default;
  Properties(const Properties& other);
  Properties& operator=(const Properties& other);
  ~Properties() { Clear(); }

  // True when nothing was ever written (or everything was cleared).
  bool operator!() const noexcept { return container == nullptr || container->empty(); }

  void Clear() noexcept;

  Proxy operator[](std::uint32_t key) noexcept { return Proxy(&container, key); }
  ConstProxy operator[](std::uint32_t key) const noexcept { return ConstProxy(container, key); }

  // The stored value, or a shared empty string when there is none.
  static const std::wstring& Find(const Container* container, std::uint32_t key) noexcept;

  const Container* GetContainer() const noexcept { return container; }

 private:
  Container* container = nullptr;
};

}  // namespace Core
}  // namespace Vud
