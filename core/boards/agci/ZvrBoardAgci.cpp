#include "core/boards/agci/ZvrBoardAgci.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Agci {

void A50282::SubReset(bool hard) {
  if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);

  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<A50282, &A50282::Poke_8000>);
}

void A50282::Poke_8000(std::uint32_t address, std::uint32_t data) {
  const std::uint32_t latch = GetBusData(address, data | 0x1);
  ppu->Update();
  prg.SwapBank<SIZE_32K, 0x0000>(latch);
  chr.SwapBank<SIZE_8K, 0x0000>(latch >> 4);
}

}  // namespace Agci

namespace {

const BoardFactory::Maker makers[] = {{"Agci::A50282", &BoardFactory::Make<Agci::A50282>}};

}  // namespace

extern const BoardFactory::Family agciFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
