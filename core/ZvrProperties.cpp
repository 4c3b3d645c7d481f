/*
 * Stores wide strings by number in a map that is allocated on the first write. Reads go through
 * Find, which gives absent keys a shared empty string.
 */
#include "core/ZvrProperties.hpp"

namespace Vud {
namespace Core {

namespace {

const std::wstring& EmptyString() noexcept {
  static const std::wstring empty;
  return empty;
}

}  // namespace

Properties::Proxy& Properties::Proxy::operator=(const std::wstring& value) {
  // The proxy holds the address of the owner's pointer, so the owner sees the new map too.
  if (*container == nullptr) *container = new Container;
  (**container)[key] = value;
  return *this;
}

const wchar_t* Properties::Proxy::operator*() const noexcept { return Find(*container, key).c_str(); }

bool Properties::Proxy::operator==(const wchar_t* text) const noexcept {
  return StringCompare(Find(*container, key).c_str(), text) == 0;
}

Properties::Properties(const Properties& other) {
  if (other.container != nullptr) container = new Container(*other.container);
}

Properties& Properties::operator=(const Properties& other) {
  // Without this test, self-assignment would delete the map before copying it.
  if (this != &other) {
    Clear();
    if (other.container != nullptr) container = new Container(*other.container);
  }
  return *this;
}

void Properties::Clear() noexcept {
  delete container;
  // Null lets a later write allocate afresh and a repeated Clear do nothing.
  container = nullptr;
}

const std::wstring& Properties::Find(const Container* container, std::uint32_t key) noexcept {
  if (container != nullptr) {
    // Looking up with find keeps a read from inserting the key.
    const auto it = container->find(key);
    if (it != container->end()) return it->second;
  }
  return EmptyString();
}

}  // namespace Core
}  // namespace Vud
