/*
 * Extends an MMC3 with a one-bit outer register, written anywhere in 0x6000-0x7FFF, that selects
 * which block of PRG and CHR banks the MMC3's own bank numbers fall in.
 */
#include "core/boards/ZvrBoardQj.hpp"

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

void Qj::Poke_6000(std::uint32_t, std::uint32_t data) {
  // Remaps only when the bit really changes; the other data bits are ignored.
  if ((data & 0x1) == outer) return;

  outer = data & 0x1;
  Mmc3::UpdatePrg();
  Mmc3::UpdateChr();
}

// Four bits stay with the MMC3: bank 0x3E with outer 1 gives 0x0E | 0x10 = 0x1E.
void Qj::UpdatePrg(unsigned address, unsigned bank) { Mmc3::UpdatePrg(address, (bank & 0x0F) | outer << 4); }

// Seven bits here, so bank 0x85 with outer 0 becomes 0x05.
void Qj::UpdateChr(unsigned address, unsigned bank) const { Mmc3::UpdateChr(address, (bank & 0x7F) | outer << 7); }

void Qj::SubSave(State::Saver& saver) const {
  Mmc3::SubSave(saver);
  saver.Begin(CHUNK_QJ);
  saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(outer)).End();
  saver.End();
}

void Qj::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_QJ) {
    Mmc3::SubLoad(loader, id);
    return;
  }

  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_REG) outer = loader.Read8() & 0x1U;
    loader.End();
  }
}

namespace {

const BoardFactory::Maker makers[] = {{"Qj", &BoardFactory::Make<Qj>}};

}  // namespace

extern const BoardFactory::Family qjFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
