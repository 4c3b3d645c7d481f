#pragma once
// One entry of the CPU's port table: the component that answers an address and its
// read (peek) and write (poke) handlers.

#include <cstdint>

namespace Vud {
namespace Core {
namespace Io {

struct Port {
  using Peeker = std::uint32_t (*)(void* component, std::uint32_t address);
  using Poker = void (*)(void* component, std::uint32_t address, std::uint32_t data);

  // Left unset when made without a value, as the CPU's table is before its first fill, so that
  // 1.5 MB are not cleared for nothing; Port{} is the empty port.
  void* component;
  Peeker peek;
  Poker poke;

  Port() = default;
  Port(void* c, Peeker r, Poker w) : component(c), peek(r), poke(w) {}

  void Set(void* c, Peeker r, Poker w) {
    component = c;
    peek = r;
    poke = w;
  }
  // The one-handler forms keep the entry's component.
  void Set(Peeker r) { peek = r; }
  void Set(Poker w) { poke = w; }

  std::uint32_t Peek(std::uint32_t address) const { return peek(component, address); }
  void Poke(std::uint32_t address, std::uint32_t data) const { poke(component, address, data); }

  bool operator==(const Port& other) const {
    return component == other.component && peek == other.peek && poke == other.poke;
  }
  bool operator!=(const Port& other) const { return !(*this == other); }
};

// Adapters from member handlers to port handlers:
//   cpu.Map(0x2002).Set(this, &Io::Peeker<Ppu, &Ppu::Peek_2002>, &Io::Poker<Ppu, &Ppu::Poke_2002>);
template <class T, std::uint32_t (T::*Handler)(std::uint32_t)>
std::uint32_t Peeker(void* component, std::uint32_t address) {
  return (static_cast<T*>(component)->*Handler)(address);
}

template <class T, void (T::*Handler)(std::uint32_t, std::uint32_t)>
void Poker(void* component, std::uint32_t address, std::uint32_t data) {
  (static_cast<T*>(component)->*Handler)(address, data);
}

}  // namespace Io

// A per-instruction hook: components that count CPU time catch up through it.
struct Hook {
  using Function = void (*)(void* component);

  void* component = nullptr;
  Function function = nullptr;

  Hook() = default;
  Hook(void* c, Function f) : component(c), function(f) {}

  void Execute() const { function(component); }
  bool operator==(const Hook& other) const { return component == other.component && function == other.function; }
};

template <class T, void (T::*Handler)()>
void Hooker(void* component) {
  (static_cast<T*>(component)->*Handler)();
}

}  // namespace Core
}  // namespace Vud
