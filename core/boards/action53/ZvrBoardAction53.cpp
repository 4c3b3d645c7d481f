#include "core/boards/action53/ZvrBoardAction53.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

// Until the menu writes a register the banks stay those of the reset: first and last 16K.
void Action53::SubReset(bool hard) {
  if (hard) {
    inner = INNER_BITS;
    outer = OUTER_BITS;
  }

  for (std::uint32_t address = 0x5000; address <= 0x5FFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Action53, &Action53::Poke_5000>);
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Action53, &Action53::Poke_8000>);
}

void Action53::Poke_5000(std::uint32_t, std::uint32_t data) { select = (data >> 6 & 0x2) | (data & 0x1); }

void Action53::Poke_8000(std::uint32_t, std::uint32_t data) {
  ppu->Update();

  switch (select) {
    case 0:
      SetOneScreenPage(data);
      chrReg = data & CHR_BITS;
      chr.SwapBank<SIZE_8K, 0x0000>(data & 0x3);
      break;
    case 1:
      SetOneScreenPage(data);
      inner = data & INNER_BITS;
      UpdatePrg();
      break;
    case 2:
      mode = data & MODE_BITS;
      mirroring = data & MIRRORING_BITS;
      UpdatePrg();
      UpdateMirroring();
      break;
    default:
      outer = data & OUTER_BITS;
      UpdatePrg();
      break;
  }
}

void Action53::SetOneScreenPage(std::uint32_t data) {
  if (mirroring & 0x2) return;
  mirroring = data >> 4 & 0x1;
  UpdateMirroring();
}

void Action53::UpdateMirroring() {
  static const Ppu::NmtMirroring mirrorings[4] = {Ppu::NMT_0, Ppu::NMT_1, Ppu::NMT_V, Ppu::NMT_H};
  ppu->SetMirroring(mirrorings[mirroring & MIRRORING_BITS]);
}

// In 16K banks: the outer bank's bits above the outer size, the inner bank's below it; in the
// UNROM-like modes the fixed half comes from the outer bank alone.
void Action53::UpdatePrg() {
  const std::uint32_t o = outer << 1;
  const std::uint32_t m = (2U << (mode >> 4 & 0x3)) - 1;

  switch (mode >> 2 & 0x3) {
    case 0:
    case 1: {
      const std::uint32_t bank = (o & ~m) | (inner << 1 & m);
      prg.SwapBanks<SIZE_16K, 0x0000>(bank, bank | 0x1);
      break;
    }
    case 2:
      prg.SwapBanks<SIZE_16K, 0x0000>(o, (o & ~m) | (inner & m));
      break;
    default:
      prg.SwapBanks<SIZE_16K, 0x0000>((o & ~m) | (inner & m), o | 0x1);
      break;
  }
}

void Action53::SubSave(State::Saver& saver) const {
  SaveRegs(saver, CHUNK_A53, {chrReg, inner, mode, outer, mirroring, select});
}

// The banks and the mirroring come back through the base's chunks.
void Action53::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_A53)
    LoadRegs(loader, {{chrReg, CHR_BITS},
                      {inner, INNER_BITS},
                      {mode, MODE_BITS},
                      {outer, OUTER_BITS},
                      {mirroring, MIRRORING_BITS},
                      {select, SELECT_BITS}});
}

namespace {

const BoardFactory::Maker makers[] = {{"Action53", &BoardFactory::Make<Action53>}};

}  // namespace

extern const BoardFactory::Family action53Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
