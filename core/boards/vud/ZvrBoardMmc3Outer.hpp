#pragma once
// The MMC3 multicarts: outer registers beside the MMC3 that put a game's block above a masked
// part of the MMC3's banks. Mmc3Outer saves and loads a board's outer registers, named once
// in its Regs list, in the board's own chunk after the MMC3's, and clears them at power-on
// before the MMC3 resets, leaving a board only its ports to map; Mmc3OuterReg is the common
// case of one register at one decoded port, where a board is only a rule: its chunk id, the
// port's decode, the register's bits and the two formulas that join a bank and the register.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardRegs.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud::Core::Boards {

// Self names its chunk id CHUNK and its outer registers in Regs(Fields& each). The multicarts
// carry the B revision of the chip unless a board names another.
template <class Self>
class Mmc3Outer : public RegsBoard<Self, Mmc3> {
 public:
  explicit Mmc3Outer(const Board::Context& context, Mmc3::Revision revision = Mmc3::REV_B)
      : RegsBoard<Self, Mmc3>(context, revision) {}

 protected:
  // A power-on clears the outer registers before the MMC3 maps its banks through them; then
  // the board's own ports go in. A board whose reset does more overrides this instead.
  void SubReset(bool hard) override {
    if (hard) this->ClearRegs();
    Mmc3::SubReset(hard);
    MapPorts();
  }

  // The board's ports beside the MMC3's.
  virtual void MapPorts() {}
};

// Rule: CHUNK; the port's FIRST, LAST, MASK and MATCH as MapPokes takes them; OUTER_BITS, the
// register's width; Prg(bank, outer) and Chr(bank, outer).
template <class Rule>
class Mmc3OuterReg : public Mmc3Outer<Mmc3OuterReg<Rule>> {
 public:
  using Mmc3Outer<Mmc3OuterReg>::Mmc3Outer;

  static constexpr std::uint32_t CHUNK = Rule::CHUNK;

  void Regs(Fields& each) {
    each(outer, Rule::OUTER_BITS);
  }

 private:
  void MapPorts() override {
    this->template MapPokes<Mmc3OuterReg, &Mmc3OuterReg::Poke_Port>(Rule::FIRST, Rule::LAST, Rule::MASK,
                                                                     Rule::MATCH);
  }

  void UpdatePrg(unsigned address, unsigned bank) override { Mmc3::UpdatePrg(address, Rule::Prg(bank, outer)); }
  void UpdateChr(unsigned address, unsigned bank) const override { Mmc3::UpdateChr(address, Rule::Chr(bank, outer)); }

  // The rule's port: its address differs from board to board, so no one address names it.
  void Poke_Port(std::uint32_t, std::uint32_t data) { this->SetOuter(outer, data & Rule::OUTER_BITS); }

  std::uint32_t outer = 0;
};

}  // namespace Vud::Core::Boards
