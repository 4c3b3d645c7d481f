#include "core/boards/hengedianzi/ZvrBoardHengedianzi.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Hengedianzi {

LatchMap RuleStandard(std::uint32_t, std::uint32_t data) {
  return LatchMap::Prg32k(data, LatchMap::HorizontalIf(data & 0x20));
}

LatchMap RuleXjzb(std::uint32_t, std::uint32_t data) {
  return LatchMap::Prg32k(data >> 1, LatchMap::NMT_KEEP);
}

Xjzb::Xjzb(const Context& context) : Latch(context) {}

void Xjzb::SubReset(bool hard) {
  Latch::SubReset(hard);
  Map(0x8000, 0xFFFF, NmtSwapHv());
}

}  // namespace Hengedianzi

namespace {

const BoardFactory::Maker makers[] = {{"Hengedianzi::Standard", &BoardFactory::Make<Hengedianzi::Standard>},
                                      {"Hengedianzi::Xjzb", &BoardFactory::Make<Hengedianzi::Xjzb>}};

}  // namespace

extern const BoardFactory::Family hengedianziFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
