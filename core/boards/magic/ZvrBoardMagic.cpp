#include "core/boards/magic/ZvrBoardMagic.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

MagicKidGoogoo::MagicKidGoogoo(const Context& context) : Board(context) {}

void MagicKidGoogoo::SubReset(bool hard) {
  if (hard) prg.SwapBank<SIZE_16K, 0x4000>(0);

  for (std::uint32_t address = 0x8000; address < 0xA000; ++address) {
    cpu->Map(address).Set(&Io::Poker<MagicKidGoogoo, &MagicKidGoogoo::Poke_8000>);
    cpu->Map(address + 0x4000).Set(&Io::Poker<MagicKidGoogoo, &MagicKidGoogoo::Poke_8000>);
  }
  static const Io::Port::Poker chrPorts[4] = {&Poke_Chr_2k_0, &Poke_Chr_2k_1, &Poke_Chr_2k_2, &Poke_Chr_2k_3};
  for (std::uint32_t address = 0xA000; address < 0xC000; ++address) cpu->Map(address).Set(chrPorts[address & 0x3]);
}

// Address bits 11-14 reach the bank number too, OR-ed with the data's low three bits.
void MagicKidGoogoo::Poke_8000(std::uint32_t address, std::uint32_t data) {
  prg.SwapBank<SIZE_16K, 0x0000>(address >> 11 | (data & 0x7));
}

namespace MagicSeries {

LatchMap RuleMagicDragon(std::uint32_t, std::uint32_t data) { return LatchMap::Prg32k(data >> 1, data, LatchMap::NMT_KEEP); }

}  // namespace MagicSeries

namespace {

const BoardFactory::Maker makers[] = {{"MagicKidGoogoo", &BoardFactory::Make<MagicKidGoogoo>},
                                      {"MagicSeries::MagicDragon", &BoardFactory::Make<MagicSeries::MagicDragon>}};

}  // namespace

extern const BoardFactory::Family magicFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
