#include "core/boards/txc/ZvrBoardTxcPoliceman.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Txc {

LatchMap RulePoliceman(std::uint32_t, std::uint32_t data) {
  return LatchMap::Prg32k(data >> 4, data, LatchMap::NMT_KEEP);
}

}  // namespace Txc

namespace {

const BoardFactory::Maker makers[] = {{"Txc::Policeman", &BoardFactory::Make<Txc::Policeman>}};

}  // namespace

extern const BoardFactory::Family txcPolicemanFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
