#include "core/boards/vud/ZvrBoardQj.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

Qj::Qj(const Context& context) : Mmc3(context, REV_B) {}

void Qj::SubReset(bool hard) {
  if (hard) outer = 0;

  Mmc3::SubReset(hard);

  for (std::uint32_t address = 0x6000; address <= 0x7FFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Qj, &Qj::Poke_6000>);
}

void Qj::Poke_6000(std::uint32_t, std::uint32_t data) { SetOuter(outer, data & OUTER_BITS); }

void Qj::UpdatePrg(unsigned address, unsigned bank) { Mmc3::UpdatePrg(address, (bank & 0x0F) | outer << 4); }

void Qj::UpdateChr(unsigned address, unsigned bank) const { Mmc3::UpdateChr(address, (bank & 0x7F) | outer << 7); }

void Qj::SubSave(State::Saver& saver) const {
  Mmc3::SubSave(saver);
  SaveRegs(saver, CHUNK_QJ, {outer});
}

void Qj::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_QJ)
    LoadRegs(loader, {{outer, OUTER_BITS}});
  else
    Mmc3::SubLoad(loader, id);
}

namespace {

const BoardFactory::Maker makers[] = {{"Qj", &BoardFactory::Make<Qj>}};

}  // namespace

extern const BoardFactory::Family qjFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
