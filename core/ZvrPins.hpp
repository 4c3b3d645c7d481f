#pragma once
// The pin descriptions of a ROM or RAM chip: pin number to function text, such as "PRG A1"
// (component PRG, address line 1), "CIRAM A10", "CE" or "NC".

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ZvrProperties.hpp"

namespace Vud {
namespace Core {

class Pins {
 public:
  class ConstPinsProxy {
   public:
    // The first word of a function text: "PRG" in "PRG A1".
    class ComponentProxy {
     public:
      // The number after a blank and a given letter in what follows the component:
      // " A1" with letter A gives 1; -1 when they do not follow or the number is not a line.
      class LineProxy {
       public:
        // Lines are shifted by, so nothing beyond a 32-bit address counts as one.
        static constexpr int MAX_LINE = 31;

        LineProxy(wchar_t letter, const wchar_t* rest) noexcept;

        operator int() const noexcept { return line; }

       private:
        int line;
      };

      explicit ComponentProxy(const wchar_t* text) noexcept;

      // Same length and the same letters ignoring ASCII case.
      bool operator==(const wchar_t* name) const noexcept;
      bool operator!=(const wchar_t* name) const noexcept { return !(*this == name); }

      LineProxy Line(wchar_t letter = L'A') const noexcept { return LineProxy(letter, text + length); }

     private:
      const wchar_t* text;
      std::size_t length;
    };

    ConstPinsProxy(const Properties::Container* container, std::uint32_t pin) noexcept : value(container, pin) {}
    ConstPinsProxy(const Properties::Proxy& proxy) noexcept : value(proxy) {}

    const wchar_t* operator*() const noexcept { return *value; }
    bool operator==(const wchar_t* text) const noexcept { return value == text; }
    bool operator!=(const wchar_t* text) const noexcept { return !(value == text); }

    ComponentProxy Component() const noexcept { return ComponentProxy(*value); }

   private:
    Properties::ConstProxy value;
  };

  // A writable handle on one pin.
  class PinsProxy {
   public:
    explicit PinsProxy(const Properties::Proxy& proxy) noexcept : value(proxy) {}
    PinsProxy(const PinsProxy&) noexcept = default;
    PinsProxy& operator=(const PinsProxy&) = delete;

    PinsProxy& operator=(const std::wstring& function) {
      value = function;
      return *this;
    }

    operator ConstPinsProxy() const noexcept { return ConstPinsProxy(value); }

    const wchar_t* operator*() const noexcept { return *value; }
    bool operator==(const wchar_t* text) const noexcept { return value == text; }
    bool operator!=(const wchar_t* text) const noexcept { return !(value == text); }

    ConstPinsProxy::ComponentProxy Component() const noexcept { return ConstPinsProxy::ComponentProxy(*value); }

   private:
    Properties::Proxy value;
  };

  PinsProxy operator[](std::uint32_t pin) noexcept { return PinsProxy(properties[pin]); }
  ConstPinsProxy operator[](std::uint32_t pin) const noexcept {
    return ConstPinsProxy(properties.GetContainer(), pin);
  }

  // True when no pin is described.
  bool operator!() const noexcept { return !properties; }

  void Clear() noexcept { properties.Clear(); }

  const Properties& GetProperties() const noexcept { return properties; }

 private:
  Properties properties;
};

}  // namespace Core
}  // namespace Vud
