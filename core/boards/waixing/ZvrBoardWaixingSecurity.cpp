#include "core/boards/waixing/ZvrBoardWaixingSecurity.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Waixing {

Security::Security(const Context& context) : Mmc3(context, REV_B) {}

void Security::SubReset(bool hard) {
  if (hard) scramble = 0;
  Mmc3::SubReset(hard);
  cpu->Map(0x5000).Set(&Io::Poker<Security, &Security::Poke_5000>);
}

void Security::Poke_5000(std::uint32_t, std::uint32_t data) {
  if ((data & SCRAMBLE_BIT) == scramble) return;

  scramble = data & SCRAMBLE_BIT;
  Mmc3::UpdatePrg();
  Mmc3::UpdateChr();
}

// Bits 0, 4, 3, 1, 2 become bits 0-4; the higher ones are dropped.
void Security::UpdatePrg(unsigned address, unsigned bank) {
  if (scramble) bank = (bank & 0x01) | ((bank >> 3) & 0x02) | ((bank >> 1) & 0x04) | ((bank << 2) & 0x18);
  Mmc3::UpdatePrg(address, bank);
}

// Bits 0, 1 stay; 2 to 5, 3 to 2, 4 to 6, 5 to 7, 6 to 4, 7 to 3.
void Security::UpdateChr(unsigned address, unsigned bank) const {
  if (scramble)
    bank = (bank & 0x03) | ((bank >> 1) & 0x04) | ((bank >> 4) & 0x08) | ((bank >> 2) & 0x10) | ((bank << 3) & 0x20) |
           ((bank << 2) & 0xC0);
  Mmc3::UpdateChr(address, bank);
}

void Security::SubSave(State::Saver& saver) const {
  Mmc3::SubSave(saver);
  SaveRegs(saver, CHUNK_WSC, {scramble});
}

void Security::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_WSC)
    LoadRegs(loader, {{scramble, SCRAMBLE_BIT}});
  else
    Mmc3::SubLoad(loader, id);
}

}  // namespace Waixing

namespace {

const BoardFactory::Maker makers[] = {{"Waixing::Security", &BoardFactory::Make<Waixing::Security>}};

}  // namespace

extern const BoardFactory::Family waixingSecurityFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
