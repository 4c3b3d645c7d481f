#include "core/boards/fujiya/ZvrBoardFujiya.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Fujiya {

Standard::Standard(const Context& context) : Board(context) {}

void Standard::SubReset(bool) {
  latch = 0;

  cpu->Map(0x6502).Set(&Io::Poker<Standard, &Standard::Poke_7000>);
  cpu->Map(0x7000).Set(&Io::Poker<Standard, &Standard::Poke_7000>);
  cpu->Map(0x7001).Set(&Io::Peeker<Standard, &Standard::Peek_7001>);
  cpu->Map(0x7777).Set(&Io::Peeker<Standard, &Standard::Peek_7001>);
}

void Standard::Poke_7000(std::uint32_t, std::uint32_t data) { latch = (data << 1) & LATCH_BITS; }

// The other bits float: they read as the address's high byte.
std::uint32_t Standard::Peek_7001(std::uint32_t address) { return latch | ((address >> 8) & 0x7F); }

void Standard::SubSave(State::Saver& saver) const { SaveRegs(saver, CHUNK_FUA, {latch}); }

void Standard::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_FUA) LoadRegs(loader, {{latch, LATCH_BITS}});
}

}  // namespace Fujiya

namespace {

const BoardFactory::Maker makers[] = {{"Fujiya::Standard", &BoardFactory::Make<Fujiya::Standard>}};

}  // namespace

extern const BoardFactory::Family fujiyaFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
