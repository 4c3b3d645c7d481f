#include "core/boards/waixing/ZvrBoardWaixingSgzlz.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Waixing {

Sgzlz::Sgzlz(const Context& context) : Board(context) {}

void Sgzlz::SubReset(bool hard) {
  if (hard) {
    reg = 0;
    prg.SwapBank<SIZE_32K, 0x0000>(0);
  }

  Map(0x4800, 0x4800, NmtSwapHv());
  cpu->Map(0x4801).Set(&Io::Poker<Sgzlz, &Sgzlz::Poke_4801>);
  cpu->Map(0x4802).Set(&Io::Poker<Sgzlz, &Sgzlz::Poke_4802>);
}

void Sgzlz::Poke_4801(std::uint32_t, std::uint32_t data) {
  reg = (reg & 0x0C) | ((data >> 1) & 0x03);
  prg.SwapBank<SIZE_32K, 0x0000>(reg);
}

// Takes effect with the next $4801 write.
void Sgzlz::Poke_4802(std::uint32_t, std::uint32_t data) { reg = (reg & 0x03) | ((data << 2) & 0x0C); }

void Sgzlz::SubSave(State::Saver& saver) const { SaveRegs(saver, CHUNK_WLZ, {reg}); }

void Sgzlz::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_WLZ) LoadRegs(loader, {{reg, REG_BITS}});
}

}  // namespace Waixing

namespace {

const BoardFactory::Maker makers[] = {{"Waixing::Sgzlz", &BoardFactory::Make<Waixing::Sgzlz>}};

}  // namespace

extern const BoardFactory::Family waixingSgzlzFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
