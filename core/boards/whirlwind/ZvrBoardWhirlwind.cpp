#include "core/boards/whirlwind/ZvrBoardWhirlwind.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Whirlwind {

W2706::W2706(const Context& context) : Board(context) {}

// The window's source 0 is PRG-ROM on this board, which has no W-RAM; its writes stay ignored.
void W2706::SubReset(bool hard) {
  if (hard) prg.SwapBank<SIZE_32K, 0x0000>(~0U);

  for (std::uint32_t address = 0x6000; address <= 0x7FFF; ++address) cpu->Map(address).Set(&Peek_Wram_6);
  cpu->Map(0x8FFF).Set(&Io::Poker<W2706, &W2706::Poke_8FFF>);
}

void W2706::Poke_8FFF(std::uint32_t, std::uint32_t data) { wrk.SwapBank<SIZE_8K, 0x0000>(data); }

}  // namespace Whirlwind

namespace {

const BoardFactory::Maker makers[] = {{"Whirlwind::W2706", &BoardFactory::Make<Whirlwind::W2706>}};

}  // namespace

extern const BoardFactory::Family whirlwindFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
