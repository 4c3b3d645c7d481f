#include "core/boards/bensheng/ZvrBoardBenshengBs5.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Bensheng {

namespace {

const char* const sizes23[] = {"4-in-1", "23-in-1", "53-in-1", "163-in-1"};
const char* const sizes21[] = {"4-in-1", "21-in-1", "81-in-1", "151-in-1"};
const char* const sizes32[] = {"4-in-1", "32-in-1", "64-in-1", "128-in-1"};

const MenuSizes menuSizes[] = {MenuSizes::Of(0x01E54556, sizes23), MenuSizes::Of(0x13E55C4C, sizes21),
                               MenuSizes::Of(0x6DCE148C, sizes32)};

}  // namespace

Bs5::Bs5(const Context& context) : MenuSizeBoard(context, MenuSwitch::Find(menuSizes, context.prg)) {}

void Bs5::SubReset(bool hard) {
  if (hard) prg.SwapBanks<SIZE_8K, 0x0000>(~0U, ~0U, ~0U, ~0U);

  for (std::uint32_t address = 0x8000; address <= 0x8FFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Bs5, &Bs5::Poke_8000>);
  for (std::uint32_t address = 0xA000; address <= 0xAFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Bs5, &Bs5::Poke_A000>);
}

void Bs5::Poke_8000(std::uint32_t address, std::uint32_t) {
  ppu->Update();
  chr.Source(0).SwapBank<SIZE_2K>((address >> 10 & 0x3) << 11, address & 0x1F);
}

void Bs5::Poke_A000(std::uint32_t address, std::uint32_t) {
  const std::uint32_t enable = 4 + SwitchValue();
  if (address >> enable & 0x1) prg.Source(0).SwapBank<SIZE_8K>((address >> 10 & 0x3) << 13, address & 0x0F);
}

void Bs5::SubSave(State::Saver& saver) const {
  if (cartSwitches) SaveRegs(saver, CHUNK_BS5, CHUNK_DIP, {cartSwitches->value});
}

void Bs5::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_BS5 && cartSwitches) LoadRegs(loader, CHUNK_DIP, {{cartSwitches->value, VALUE_BITS}});
}

}  // namespace Bensheng

namespace {

const BoardFactory::Maker makers[] = {{"Bensheng::Bs5", &BoardFactory::Make<Bensheng::Bs5>}};

}  // namespace

extern const BoardFactory::Family benshengFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
