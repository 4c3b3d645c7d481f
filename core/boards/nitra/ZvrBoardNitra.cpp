#include "core/boards/nitra/ZvrBoardNitra.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Nitra {

Tda::Tda(const Context& context) : Mmc3(context, REV_B) {}

void Tda::SubReset(bool hard) {
  Mmc3::SubReset(hard);
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Tda, &Tda::Poke_8000>);
}

void Tda::Poke_8000(std::uint32_t address, std::uint32_t) {
  const std::uint32_t value = address & 0xFF;
  const std::uint32_t reg = (address & 0xE000) | (address >> 10 & 0x1);
  switch (reg) {
    case 0x8000: Mmc3::Poke_8000(reg, value); break;
    case 0x8001: Mmc3::Poke_8001(reg, value); break;
    case 0xA000: Poke_Nmt_Hv(this, reg, value); break;
    case 0xA001: Mmc3::Poke_A001(reg, value); break;
    case 0xC000: Mmc3::Poke_C000(reg, value); break;
    case 0xC001: Mmc3::Poke_C001(reg, value); break;
    case 0xE000: Mmc3::Poke_E000(reg, value); break;
    default: Mmc3::Poke_E001(reg, value); break;
  }
}

}  // namespace Nitra

namespace {

const BoardFactory::Maker makers[] = {{"Nitra::Tda", &BoardFactory::Make<Nitra::Tda>}};

}  // namespace

extern const BoardFactory::Family nitraFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
