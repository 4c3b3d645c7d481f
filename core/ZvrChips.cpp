/*
 * Keeps the chip list in a container made by the first Add; a null pointer and an empty container
 * both count as no chips. Copies are deep, so two lists never share entries.
 */
#include "core/ZvrChips.hpp"

namespace Vud {
namespace Core {

Chips::Chips(const Chips& other) {
  if (other.container != nullptr) container = new Container(*other.container);
}

Chips& Chips::operator=(const Chips& other) {
  if (this != &other) {
    // Clear leaves the pointer null, so an allocation that throws below leaves an empty list.
    Clear();
    if (other.container != nullptr) container = new Container(*other.container);
  }
  return *this;
}

bool Chips::operator!() const noexcept { return container == nullptr || container->entries.empty(); }

Chips::Type& Chips::Add(const wchar_t* name) {
  if (container == nullptr) container = new Container;
  // A multimap inserts at the end of the run of equal names, and inserts nothing on failure.
  return container->entries.emplace(name, Type())->second;
}

Chips::Type* Chips::Find(const wchar_t* name) noexcept {
  return const_cast<Type*>(static_cast<const Chips*>(this)->Find(name));
}

const Chips::Type* Chips::Find(const wchar_t* name) const noexcept {
  if (container == nullptr) return nullptr;
  const auto it = container->entries.lower_bound(name);
  // lower_bound may stop at a greater name, so equality still needs testing.
  if (it == container->entries.end() || StringCompare(it->first.c_str(), name) != 0) return nullptr;
  return &it->second;
}

void Chips::Clear() noexcept {
  delete container;
  container = nullptr;
}

}  // namespace Core
}  // namespace Vud
