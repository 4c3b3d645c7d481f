#pragma once
// The chips of a cartridge by chip type name, each with its pin functions and sample files.
// The list lives only while a board is set up; boards copy what they need from it.

#include <map>
#include <string>

#include "core/ZvrProperties.hpp"

namespace Vud {
namespace Core {

class Chips {
 public:
  struct Type {
    Properties pins;     // pin number to function text ("PRG A1", "CIRAM A10", "NC")
    Properties samples;  // sample number to file name
  };

  struct Container;

  Chips() noexcept = default;
  Chips(const Chips& other);
  Chips& operator=(const Chips& other);
  ~Chips() { Clear(); }

  bool operator!() const noexcept;

  // A new entry after any earlier ones of the same name, for the caller to fill.
  Type& Add(const wchar_t* name);

  // The earliest added entry whose name matches ignoring ASCII case, or null.
  Type* Find(const wchar_t* name) noexcept;
  const Type* Find(const wchar_t* name) const noexcept;

  void Clear() noexcept;

 private:
  Container* container = nullptr;
};

struct Chips::Container {
  // Transparent, so that a search by plain text needs no string copy.
  struct Less {
    using is_transparent = void;

    static const wchar_t* Text(const std::wstring& s) noexcept { return s.c_str(); }
    static const wchar_t* Text(const wchar_t* s) noexcept { return s; }

    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const noexcept {
      return StringCompare(Text(a), Text(b)) < 0;
    }
  };

  std::multimap<std::wstring, Type, Less> entries;
};

}  // namespace Core
}  // namespace Vud
