#include "core/boards/kasing/ZvrBoardKasing.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Kasing {

Standard::Standard(const Context& context) : Mmc3(context, REV_B) {}

void Standard::SubReset(bool hard) {
  if (hard) {
    exPrg = 0;
    exChr = 0;
  }

  Mmc3::SubReset(hard);

  cpu->Map(0x6000).Set(&Io::Poker<Standard, &Standard::Poke_6000>);
  cpu->Map(0x6001).Set(&Io::Poker<Standard, &Standard::Poke_6001>);
}

void Standard::Poke_6000(std::uint32_t, std::uint32_t data) { SetOuter(exPrg, data); }

void Standard::Poke_6001(std::uint32_t, std::uint32_t data) { SetOuter(exChr, data); }

// Bit 7 of the outer register maps one 32K bank over the MMC3's four.
void Standard::UpdatePrg(unsigned address, unsigned bank) {
  if (exPrg & 0x80)
    prg.SwapBank<SIZE_32K, 0x0000>(exPrg >> 1);
  else
    Mmc3::UpdatePrg(address, bank);
}

void Standard::UpdateChr(unsigned address, unsigned bank) const { Mmc3::UpdateChr(address, bank | (exChr & 0x1) << 8); }

void Standard::SubSave(State::Saver& saver) const {
  Mmc3::SubSave(saver);
  SaveRegs(saver, CHUNK_KAS, {exPrg, exChr});
}

void Standard::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_KAS)
    LoadRegs(loader, {{exPrg, 0xFF}, {exChr, 0xFF}});
  else
    Mmc3::SubLoad(loader, id);
}

}  // namespace Kasing

namespace {

const BoardFactory::Maker makers[] = {{"Kasing::Standard", &BoardFactory::Make<Kasing::Standard>}};

}  // namespace

extern const BoardFactory::Family kasingFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
