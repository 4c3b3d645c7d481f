#pragma once
// Boards whose state of their own is a few registers: RegsBoard saves them, named once in
// Self's Regs(Fields& each) list of {field, mask} rows, in Self's chunk CHUNK after what Base
// saves, and loads them back in the same order; ByteRegsBoard is the common case of an array
// of 8-bit registers.

#include <cstddef>
#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud::Core::Boards {

template <class Self, class Base = Board>
class RegsBoard : public Base {
 public:
  using Base::Base;

 protected:
  void SubSave(State::Saver& saver) const override {
    Base::SubSave(saver);
    Board::SaveRegsOf(saver, Self::CHUNK, static_cast<const Self&>(*this));
  }
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id == Self::CHUNK)
      Board::LoadRegsOf(loader, static_cast<Self&>(*this));
    else
      Base::SubLoad(loader, id);
  }

  // Zero in every register the list names, as a power-on leaves them.
  void ClearRegs() {
    Fields clear;
    static_cast<Self&>(*this).Regs(clear);
  }
};

// Self's state is COUNT 8-bit registers in regs[].
template <class Self, std::size_t COUNT, class Base = Board>
class ByteRegsBoard : public RegsBoard<Self, Base> {
 public:
  using RegsBoard<Self, Base>::RegsBoard;

  void Regs(Fields& each) {
    for (auto& reg : regs) each(reg, 0xFF);
  }

 protected:
  std::uint32_t regs[COUNT] = {};
};

}  // namespace Vud::Core::Boards
