#include "core/boards/waixing/ZvrBoardWaixingZs.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Waixing {

// The data plays no part.
LatchMap RuleDqv7(std::uint32_t address, std::uint32_t) { return LatchMap::Prg32k(address >> 3, LatchMap::NMT_KEEP); }

// Data bits 0-1: vertical, horizontal, one-screen page 0, one-screen page 1.
LatchMap RuleZs(std::uint32_t address, std::uint32_t data) {
  return LatchMap::Prg32k(address >> 3, static_cast<LatchMap::Nmt>(LatchMap::NMT_VERTICAL + (data & 0x3)));
}

}  // namespace Waixing

namespace {

const BoardFactory::Maker makers[] = {{"Waixing::Dqv7", &BoardFactory::Make<Waixing::Dqv7>},
                                      {"Waixing::Zs", &BoardFactory::Make<Waixing::Zs>}};

}  // namespace

extern const BoardFactory::Family waixingZsFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
