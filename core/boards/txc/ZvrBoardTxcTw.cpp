#include "core/boards/txc/ZvrBoardTxcTw.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Txc {

Tw::Tw(const Context& context) : Mmc3(context, REV_B) {}

void Tw::SubReset(bool hard) {
  Mmc3::SubReset(hard);
  if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);

  // Also $6000-$7FFF: the W-RAM gets no writes.
  for (std::uint32_t address = 0x4120; address <= 0x7FFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Tw, &Tw::Poke_4120>);
}

void Tw::UpdatePrg(unsigned, unsigned) {}

void Tw::Poke_4120(std::uint32_t, std::uint32_t data) { prg.SwapBank<SIZE_32K, 0x0000>(data | (data >> 4)); }

}  // namespace Txc

namespace {

const BoardFactory::Maker makers[] = {{"Txc::Tw", &BoardFactory::Make<Txc::Tw>}};

}  // namespace

extern const BoardFactory::Family txcTwFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
