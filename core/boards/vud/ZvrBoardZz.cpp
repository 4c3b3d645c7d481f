#include "core/boards/vud/ZvrBoardZz.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

Zz::Zz(const Context& context) : Mmc3(context, REV_B) {}

void Zz::SubReset(bool hard) {
  if (hard) outer = 0;

  Mmc3::SubReset(hard);

  for (std::uint32_t address = 0x6000; address <= 0x7FFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Zz, &Zz::Poke_6000>);
}

void Zz::Poke_6000(std::uint32_t, std::uint32_t data) { SetOuter(outer, data & OUTER_BITS); }

void Zz::UpdatePrg(unsigned address, unsigned bank) {
  Mmc3::UpdatePrg(address, (bank & (outer << 1 | 0x7)) | (outer << 2 & 0x10) | ((outer & 0x3) == 0x3 ? 0x08 : 0x00));
}

void Zz::UpdateChr(unsigned address, unsigned bank) const {
  Mmc3::UpdateChr(address, (bank & 0x7F) | (outer << 5 & 0x80));
}

void Zz::SubSave(State::Saver& saver) const {
  Mmc3::SubSave(saver);
  SaveRegs(saver, CHUNK_ZZ, {outer});
}

void Zz::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_ZZ)
    LoadRegs(loader, {{outer, OUTER_BITS}});
  else
    Mmc3::SubLoad(loader, id);
}

namespace {

const BoardFactory::Maker makers[] = {{"Zz", &BoardFactory::Make<Zz>}};

}  // namespace

extern const BoardFactory::Family zzFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
