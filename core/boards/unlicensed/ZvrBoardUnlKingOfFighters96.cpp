#include "core/boards/unlicensed/ZvrBoardUnlKingOfFighters96.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

KingOfFighters96::KingOfFighters96(const Context& context) : Mmc3(context, REV_B) {}

void KingOfFighters96::SubReset(bool hard) {
  for (std::uint32_t& reg : exRegs) reg = 0;

  Mmc3::SubReset(hard);

  cpu->Map(0x5000).Set(this, &Io::Peeker<KingOfFighters96, &KingOfFighters96::Peek_5000>,
                       &Io::Poker<KingOfFighters96, &KingOfFighters96::Poke_5000>);
  for (std::uint32_t address = 0x5001; address <= 0x5FFF; ++address)
    cpu->Map(address).Set(this, &Io::Peeker<KingOfFighters96, &KingOfFighters96::Peek_5000>,
                          &Io::Poker<KingOfFighters96, &KingOfFighters96::Poke_5001>);
  for (std::uint32_t address = 0x8000; address <= 0x9FFC; address += 4) {
    cpu->Map(address + 0).Set(&Io::Poker<KingOfFighters96, &KingOfFighters96::Poke_8000>);
    cpu->Map(address + 1).Set(&Io::Poker<KingOfFighters96, &KingOfFighters96::Poke_8001>);
    Map(address + 2, address + 2, NopPoke());
    cpu->Map(address + 3).Set(&Io::Poker<KingOfFighters96, &KingOfFighters96::Poke_8003>);
  }
}

std::uint32_t KingOfFighters96::Peek_5000(std::uint32_t) {
  static const std::uint8_t security[4] = {0x83, 0x83, 0x42, 0x00};
  return security[exRegs[1] & 0x3];
}

// Bit 7 leaves the MMC3's PRG banking for 16K (bit 5 clear) or 32K banks.
void KingOfFighters96::Poke_5000(std::uint32_t, std::uint32_t data) {
  exRegs[1] = data;
  if (data == exRegs[0]) return;

  exRegs[0] = data;
  if (!(data & 0x80))
    Mmc3::UpdatePrg();
  else if (!(data & 0x20))
    prg.SwapBanks<SIZE_16K, 0x0000>(data & 0x1F, data & 0x1F);
  else
    prg.SwapBank<SIZE_32K, 0x0000>((data & 0x1F) >> 2);
}

// The first of these writes after a reset also switches the sound unit's frame IRQ off.
void KingOfFighters96::Poke_5001(std::uint32_t, std::uint32_t data) {
  exRegs[1] = data;
  if (exRegs[3]) return;

  exRegs[3] = 1;
  cpu->Poke(0x4017, 0x40);
}

void KingOfFighters96::Poke_8000(std::uint32_t address, std::uint32_t data) {
  exRegs[2] = 1;
  Mmc3::Poke_8000(address, data);
}

void KingOfFighters96::Poke_8001(std::uint32_t address, std::uint32_t data) {
  if (exRegs[2]) Mmc3::Poke_8001(address, data);
}

void KingOfFighters96::Poke_8003(std::uint32_t, std::uint32_t data) {
  exRegs[2] = 0;
  if (data == 0x28)
    prg.SwapBank<SIZE_8K, 0x4000>(0x17);
  else if (data == 0x2A)
    prg.SwapBank<SIZE_8K, 0x2000>(0x0F);
}

void KingOfFighters96::UpdatePrg(unsigned address, unsigned bank) {
  if (!(exRegs[0] & 0x80)) Mmc3::UpdatePrg(address, bank);
}

// The half of the 2K registers (at $1000 with the inversion bit) reads the upper 256K.
void KingOfFighters96::UpdateChr(unsigned address, unsigned bank) const {
  const bool twoK = ((address & 0x1000) != 0) == ((regs.ctrl0 & 0x80) != 0);
  Mmc3::UpdateChr(address, twoK ? bank | 0x100 : bank);
}

void KingOfFighters96::SubSave(State::Saver& saver) const {
  Mmc3::SubSave(saver);
  SaveRegs(saver, CHUNK_UK6, {exRegs[0], exRegs[1], exRegs[2], exRegs[3]});
}

void KingOfFighters96::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_UK6)
    LoadRegs(loader, {{exRegs[0], BYTE_BITS}, {exRegs[1], BYTE_BITS}, {exRegs[2], BYTE_BITS}, {exRegs[3], BYTE_BITS}});
  else
    Mmc3::SubLoad(loader, id);
}

}  // namespace Unlicensed

namespace {

const BoardFactory::Maker makers[] = {{"Unlicensed::KingOfFighters96", &BoardFactory::Make<Unlicensed::KingOfFighters96>}};

}  // namespace

extern const BoardFactory::Family unlKingOfFighters96Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
