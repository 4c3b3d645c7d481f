#include "core/boards/hes/ZvrBoardHes.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Hes {

// Data bit 6 is CHR bank bit 3.
LatchMap RuleStandard(std::uint32_t address, std::uint32_t data) {
  if (!(address & 0x100)) return LatchMap::Keep();
  return LatchMap::Prg32k((data >> 3) & 0x7, ((data >> 3) & 0x8) | (data & 0x7), LatchMap::VerticalIf(data & 0x80));
}

}  // namespace Hes

namespace {

const BoardFactory::Maker makers[] = {{"Hes::Standard", &BoardFactory::Make<Hes::Standard>}};

}  // namespace

extern const BoardFactory::Family hesFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
