#include "core/boards/cne/ZvrBoardCne.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Cne {

// $8065-$80A4 pick the 32K PRG bank, $80A5-$80E4 the 8K CHR bank; the data is not used.
LatchMap RuleDecathlon(std::uint32_t address, std::uint32_t) {
  if (address < 0x80A5) return LatchMap::Prg32k((address - 0x8065) & 0x3, LatchMap::NMT_KEEP);
  return {{0, 0}, (address - 0x80A5) & 0x7, LatchMap::NMT_KEEP, LatchMap::KEEP_PRG};
}

LatchMap RuleShlz(std::uint32_t, std::uint32_t data) { return LatchMap::Prg32k(data >> 4, data, LatchMap::NMT_KEEP); }

Psb::Psb(const Context& context) : Board(context) {}

// Writes only: the W-RAM reads stay the base's.
void Psb::SubReset(bool) {
  for (std::uint32_t address = 0x6000; address <= 0x67FF; address += 8) {
    Map(address + 0, address + 0, PrgSwap8k0());
    Map(address + 1, address + 1, PrgSwap8k1());
    Map(address + 2, address + 2, PrgSwap8k2());
    Map(address + 3, address + 3, PrgSwap8k3());
    Map(address + 4, address + 4, ChrSwap2k0());
    Map(address + 5, address + 5, ChrSwap2k1());
    Map(address + 6, address + 6, ChrSwap2k2());
    Map(address + 7, address + 7, ChrSwap2k3());
  }
}

}  // namespace Cne

namespace {

const BoardFactory::Maker makers[] = {{"Cne::Decathlon", &BoardFactory::Make<Cne::Decathlon>},
                                      {"Cne::Psb", &BoardFactory::Make<Cne::Psb>},
                                      {"Cne::Shlz", &BoardFactory::Make<Cne::Shlz>}};

}  // namespace

extern const BoardFactory::Family cneFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
