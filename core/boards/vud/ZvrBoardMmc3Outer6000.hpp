#pragma once
// The MMC3 boards with one outer register written at $6000-$7FFF that widens the PRG and CHR
// banks. Each board gives a rule: the register's bits, its state chunk and the two formulas
// that join a bank and the outer register.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {

template <class Rule>
class Mmc3Outer6000 : public Mmc3 {
 public:
  explicit Mmc3Outer6000(const Context& context) : Mmc3(context, REV_B) {}

 private:
  void SubReset(bool hard) override {
    if (hard) outer = 0;

    Mmc3::SubReset(hard);

    for (std::uint32_t address = 0x6000; address <= 0x7FFF; ++address)
      cpu->Map(address).Set(&Io::Poker<Mmc3Outer6000, &Mmc3Outer6000::Poke_6000>);
  }

  void SubSave(State::Saver& saver) const override {
    Mmc3::SubSave(saver);
    SaveRegs(saver, Rule::CHUNK, {outer});
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id == Rule::CHUNK)
      LoadRegs(loader, {{outer, Rule::OUTER_BITS}});
    else
      Mmc3::SubLoad(loader, id);
  }

  void UpdatePrg(unsigned address, unsigned bank) override { Mmc3::UpdatePrg(address, Rule::Prg(bank, outer)); }
  void UpdateChr(unsigned address, unsigned bank) const override { Mmc3::UpdateChr(address, Rule::Chr(bank, outer)); }

  void Poke_6000(std::uint32_t, std::uint32_t data) { SetOuter(outer, data & Rule::OUTER_BITS); }

  std::uint32_t outer = 0;
};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
