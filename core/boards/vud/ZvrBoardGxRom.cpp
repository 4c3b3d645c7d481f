#include "core/boards/vud/ZvrBoardGxRom.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

GxRom::GxRom(const Context& context) : Board(context) {}

void GxRom::SubReset(bool hard) {
  if (hard) prg.SwapBank<0x8000, 0x0000>(0);

  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<GxRom, &GxRom::Poke_8000>);
}

void GxRom::Poke_8000(std::uint32_t address, std::uint32_t data) {
  data = GetBusData(address, data);
  ppu->Update();
  chr.SwapBank<0x2000, 0x0000>(data);
  prg.SwapBank<0x8000, 0x0000>(data >> 4);
}

namespace {

const BoardFactory::Maker makers[] = {{"GxRom", &BoardFactory::Make<GxRom>}};

}  // namespace

extern const BoardFactory::Family gxRomFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
