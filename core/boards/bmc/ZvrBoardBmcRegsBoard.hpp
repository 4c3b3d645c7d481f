#pragma once
// The multicarts whose whole state is a few registers of their own: RegsBoard saves and loads
// them, named once in Self's Regs list, in Self's chunk CHUNK; ByteRegsBoard is the common case
// of an array of 8-bit registers.

#include <cstddef>
#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud::Core::Boards::Bmc {

template <class Self>
class RegsBoard : public Board {
 public:
  explicit RegsBoard(const Context& context) : Board(context) {}

 protected:
  void SubSave(State::Saver& saver) const override { SaveRegsOf(saver, Self::CHUNK, static_cast<const Self&>(*this)); }
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id == Self::CHUNK) LoadRegsOf(loader, static_cast<Self&>(*this));
  }
};

// Self's state is COUNT 8-bit registers in regs[].
template <class Self, std::size_t COUNT>
class ByteRegsBoard : public RegsBoard<Self> {
 public:
  explicit ByteRegsBoard(const Board::Context& context) : RegsBoard<Self>(context) {}

  template <class S, class Each>
  static void Regs(S& self, Each&& each) {
    for (auto& reg : self.regs) each(reg, 0xFF);
  }

 protected:
  std::uint32_t regs[COUNT] = {};
};

}  // namespace Vud::Core::Boards::Bmc
