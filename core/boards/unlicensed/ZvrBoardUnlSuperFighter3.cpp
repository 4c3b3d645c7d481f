#include "core/boards/unlicensed/ZvrBoardUnlSuperFighter3.hpp"

#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

SuperFighter3::SuperFighter3(const Context& context) : Mmc3(context, REV_B) {}

// Only three of the eight slots are wired; the calls for the others change nothing.
void SuperFighter3::UpdateChr(unsigned address, unsigned bank) const {
  if (address == 0x0000)
    chr.Source(0).SwapBank<SIZE_4K, 0x0000>(bank >> 1);
  else if (address == 0x1000)
    chr.Source(0).SwapBank<SIZE_2K, 0x1000>(bank);
  else if (address == 0x1400)
    chr.Source(0).SwapBank<SIZE_2K, 0x1800>(bank);
}

}  // namespace Unlicensed

namespace {

const BoardFactory::Maker makers[] = {{"Unlicensed::SuperFighter3", &BoardFactory::Make<Unlicensed::SuperFighter3>}};

}  // namespace

extern const BoardFactory::Family unlSuperFighter3Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
