#include "core/boards/unlicensed/ZvrBoardUnlEdu2000.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

Edu2000::Edu2000(const Context& context) : Board(context) {}

void Edu2000::SubReset(bool hard) {
  if (hard) Poke_8000(0x8000, 0);

  for (std::uint32_t address = 0x6000; address <= 0x7FFF; ++address)
    cpu->Map(address).Set(this, &Io::Peeker<Edu2000, &Edu2000::Peek_6000>, &Io::Poker<Edu2000, &Edu2000::Poke_6000>);
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Edu2000, &Edu2000::Poke_8000>);
}

// The window is always open, whatever the W-RAM's access bits say.
std::uint32_t Edu2000::Peek_6000(std::uint32_t address) { return wrk.Peek(address - 0x6000); }

void Edu2000::Poke_6000(std::uint32_t address, std::uint32_t data) { wrk.Poke(address - 0x6000, data); }

void Edu2000::Poke_8000(std::uint32_t, std::uint32_t data) {
  prg.SwapBank<SIZE_32K, 0x0000>(data);
  wrk.SwapBank<SIZE_8K, 0x0000>(data >> 6);
}

}  // namespace Unlicensed

namespace {

const BoardFactory::Maker makers[] = {{"Unlicensed::Edu2000", &BoardFactory::Make<Unlicensed::Edu2000>}};

}  // namespace

extern const BoardFactory::Family unlEdu2000Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
