#include "core/boards/unlicensed/ZvrBoardUnlKingOfFighters97.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

KingOfFighters97::KingOfFighters97(const Context& context) : Mmc3(context, REV_B) {}

std::uint32_t KingOfFighters97::Unscramble(std::uint32_t v) {
  return ((v >> 1) & 0x01) | ((v >> 4) & 0x02) | ((v << 2) & 0x04) | ((v << 3) & 0x20) | (v & 0xD8);
}

void KingOfFighters97::SubReset(bool hard) {
  Mmc3::SubReset(hard);

  for (std::uint32_t address = 0x8000; address <= 0x9FFE; address += 2) {
    cpu->Map(address).Set(address == 0x9000 ? &Io::Poker<KingOfFighters97, &KingOfFighters97::Poke_8001>
                                            : &Io::Poker<KingOfFighters97, &KingOfFighters97::Poke_8000>);
    cpu->Map(address + 1).Set(&Io::Poker<KingOfFighters97, &KingOfFighters97::Poke_8001>);
  }
  cpu->Map(0xA000).Set(&Io::Poker<KingOfFighters97, &KingOfFighters97::Poke_8000>);

  for (std::uint32_t address = 0xC000; address <= 0xDFFE; address += 2) {
    cpu->Map(address).Set(address == 0xD000 ? &Io::Poker<KingOfFighters97, &KingOfFighters97::Poke_C001>
                                            : &Io::Poker<KingOfFighters97, &KingOfFighters97::Poke_C000>);
    cpu->Map(address + 1).Set(&Io::Poker<KingOfFighters97, &KingOfFighters97::Poke_C001>);
  }

  for (std::uint32_t address = 0xE000; address <= 0xEFFE; address += 2) {
    cpu->Map(address).Set(&Io::Poker<KingOfFighters97, &KingOfFighters97::Poke_E000>);
    cpu->Map(address + 1).Set(&Io::Poker<KingOfFighters97, &KingOfFighters97::Poke_E001>);
  }
  cpu->Map(0xF000).Set(&Io::Poker<KingOfFighters97, &KingOfFighters97::Poke_E001>);
}

void KingOfFighters97::Poke_8000(std::uint32_t address, std::uint32_t data) { Mmc3::Poke_8000(address, Unscramble(data)); }
void KingOfFighters97::Poke_8001(std::uint32_t address, std::uint32_t data) { Mmc3::Poke_8001(address, Unscramble(data)); }
void KingOfFighters97::Poke_C000(std::uint32_t address, std::uint32_t data) { Mmc3::Poke_C000(address, Unscramble(data)); }
void KingOfFighters97::Poke_C001(std::uint32_t address, std::uint32_t data) { Mmc3::Poke_C001(address, Unscramble(data)); }
void KingOfFighters97::Poke_E000(std::uint32_t address, std::uint32_t data) { Mmc3::Poke_E000(address, Unscramble(data)); }
void KingOfFighters97::Poke_E001(std::uint32_t address, std::uint32_t data) { Mmc3::Poke_E001(address, Unscramble(data)); }

}  // namespace Unlicensed

namespace {

const BoardFactory::Maker makers[] = {{"Unlicensed::KingOfFighters97", &BoardFactory::Make<Unlicensed::KingOfFighters97>}};

}  // namespace

extern const BoardFactory::Family unlKingOfFighters97Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
