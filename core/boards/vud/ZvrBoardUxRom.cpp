#include "core/boards/vud/ZvrBoardUxRom.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

UxRom::UxRom(const Context& context) : Board(context) {}

void UxRom::SubReset(bool) {
  switch (board.id) {
    case UNROM:
    case UOROM:
      Map(PrgSwap16k0Bc());
      break;

    case UN1ROM:
      for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
        cpu->Map(address).Set(&Io::Poker<UxRom, &UxRom::Poke_8000_D2>);
      break;

    case UNROM_512:
      nmtSetup = board.nmt;
      flash = board.battery;
      if (nmtSetup == Type::NMT_HORIZONTAL)
        ppu->SetMirroring(Ppu::NMT_H);
      else if (nmtSetup == Type::NMT_VERTICAL)
        ppu->SetMirroring(Ppu::NMT_V);
      for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
        cpu->Map(address).Set(&Io::Poker<UxRom, &UxRom::Poke_8000_0>);
      break;

    default:
      Map(0x8000, 0xFFFF, PrgSwap16k0());
      break;
  }
}

void UxRom::Poke_8000_0(std::uint32_t address, std::uint32_t data) {
  if (!flash) data = GetBusData(address, data);

  ppu->Update();
  chr.SwapBank<0x2000, 0x0000>(data >> 5 & 0x3);
  prg.SwapBank<0x4000, 0x0000>(data & 0x1F);

  if (nmtSetup == Type::NMT_FOURSCREEN) ppu->SetMirroring((data & 0x80) ? Ppu::NMT_1 : Ppu::NMT_0);
}

void UxRom::Poke_8000_D2(std::uint32_t address, std::uint32_t data) {
  prg.SwapBank<0x4000, 0x0000>(GetBusData(address, data) >> 2);
}

namespace {

const BoardFactory::Maker makers[] = {{"UxRom", &BoardFactory::Make<UxRom>}};

}  // namespace

extern const BoardFactory::Family uxRomFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
