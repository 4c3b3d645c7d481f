#include "core/boards/rumblestation/ZvrBoardRumbleStation.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

RumbleStation::RumbleStation(const Context& context) : Board(context) {}

void RumbleStation::SubReset(bool) {
  for (std::uint32_t address = 0x6000; address < 0x8000; ++address)
    cpu->Map(address).Set(&Io::Poker<RumbleStation, &RumbleStation::Poke_6000>);
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<RumbleStation, &RumbleStation::Poke_8000>);

  prg.SwapBank<SIZE_32K, 0x0000>(0);
}

void RumbleStation::Swap(std::uint32_t prgBank, std::uint32_t chrBank) {
  prg.SwapBank<SIZE_32K, 0x0000>(prgBank);
  chr.SwapBank<SIZE_8K, 0x0000>(chrBank);
}

// The bits a write does not supply come from the banks as mapped, so a bank wrapped at a small
// ROM is what the next write keeps.
void RumbleStation::Poke_6000(std::uint32_t, std::uint32_t data) {
  ppu->Update();
  Swap((data & 0x0F) << 1 | (prg.GetBank<SIZE_32K, 0x0000>() & 0x01),
       (data >> 4) << 3 | (chr.GetBank<SIZE_8K, 0x0000>() & 0x07));
}

void RumbleStation::Poke_8000(std::uint32_t address, std::uint32_t data) {
  ppu->Update();
  data = GetBusData(address, data);
  Swap((data & 0x01) | (prg.GetBank<SIZE_32K, 0x0000>() & 0x1E),
       (data >> 4 & 0x07) | (chr.GetBank<SIZE_8K, 0x0000>() & 0x78));
}

namespace {

const BoardFactory::Maker makers[] = {{"RumbleStation", &BoardFactory::Make<RumbleStation>}};

}  // namespace

extern const BoardFactory::Family rumbleStationFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
