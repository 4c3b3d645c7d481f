#include "core/boards/btl/ZvrBoardBtlAx5705.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Btl {

void Ax5705::SubReset(bool) {
  using Poker = Io::Port::Poker;
  struct Decode {
    std::uint32_t key;
    Poker poker;
  };
  // By address AND 0xF00F; other addresses ignore writes.
  static const Decode decodes[] = {
      {0x8000, &Io::Poker<Ax5705, &Ax5705::Poke_8000>},       {0xA000, &Io::Poker<Ax5705, &Ax5705::Poke_8000>},
      {0x8008, &Poke_Nmt_Hv},
      {0xA008, &Io::Poker<Ax5705, &Ax5705::Poke_Chr<0, false>>}, {0xA009, &Io::Poker<Ax5705, &Ax5705::Poke_Chr<0, true>>},
      {0xA00A, &Io::Poker<Ax5705, &Ax5705::Poke_Chr<1, false>>}, {0xA00B, &Io::Poker<Ax5705, &Ax5705::Poke_Chr<1, true>>},
      {0xC000, &Io::Poker<Ax5705, &Ax5705::Poke_Chr<2, false>>}, {0xC001, &Io::Poker<Ax5705, &Ax5705::Poke_Chr<2, true>>},
      {0xC002, &Io::Poker<Ax5705, &Ax5705::Poke_Chr<3, false>>}, {0xC003, &Io::Poker<Ax5705, &Ax5705::Poke_Chr<3, true>>},
      {0xC008, &Io::Poker<Ax5705, &Ax5705::Poke_Chr<4, false>>}, {0xC009, &Io::Poker<Ax5705, &Ax5705::Poke_Chr<4, true>>},
      {0xC00A, &Io::Poker<Ax5705, &Ax5705::Poke_Chr<5, false>>}, {0xC00B, &Io::Poker<Ax5705, &Ax5705::Poke_Chr<5, true>>},
      {0xE000, &Io::Poker<Ax5705, &Ax5705::Poke_Chr<6, false>>}, {0xE001, &Io::Poker<Ax5705, &Ax5705::Poke_Chr<6, true>>},
      {0xE002, &Io::Poker<Ax5705, &Ax5705::Poke_Chr<7, false>>}, {0xE003, &Io::Poker<Ax5705, &Ax5705::Poke_Chr<7, true>>}};

  for (std::uint32_t address = 0x8000; address < 0xF000; ++address) {
    const std::uint32_t key = address & 0xF00F;
    for (const Decode& decode : decodes)
      if (decode.key == key) cpu->Map(address).Set(decode.poker);
  }
}

void Ax5705::Poke_8000(std::uint32_t address, std::uint32_t data) {
  prg.Source(0).SwapBank<SIZE_8K>(address & 0x2000, PrgBank(data));
}

template <std::uint32_t Slot, bool High>
void Ax5705::Poke_Chr(std::uint32_t, std::uint32_t data) {
  ppu->Update();
  const std::uint32_t bank = chr.GetBank<SIZE_1K>(Slot * SIZE_1K);
  chr.Source(0).SwapBank<SIZE_1K>(Slot * SIZE_1K, High ? (bank & 0x0F) | ChrHigh(data) : (bank & 0xF0) | (data & 0x0F));
}

}  // namespace Btl

namespace {

const BoardFactory::Maker makers[] = {{"Btl::Ax5705", &BoardFactory::Make<Btl::Ax5705>}};

}  // namespace

extern const BoardFactory::Family btlAx5705Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
