/*
 * Builds on the base board's register map: its reset runs first, then one handler is replaced and
 * the counter and mirroring registers are added.
 */
#include "core/boards/taito/ZvrBoardTaitoTc0190fmcPal16r4.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Taito {

void Tc0190fmcPal16r4::SubReset(bool hard) {
  Tc0190fmc::SubReset(hard);
  irq.Reset(hard);

  // Must follow the base reset, which mapped Poke_8000 here; left in place, bit 6 of a PRG bank
  // write would still change mirroring.
  Map(0x8000, 0x8FFF, PrgSwap8k0(), 0x3, 0x0);
  MapPokes<Tc0190fmcPal16r4, &Tc0190fmcPal16r4::Poke_C000>(0xC000, 0xCFFF, 0x3, 0x0);
  MapPokes<Tc0190fmcPal16r4, &Tc0190fmcPal16r4::Poke_C001>(0xC000, 0xCFFF, 0x3, 0x1);
  MapPokes<Tc0190fmcPal16r4, &Tc0190fmcPal16r4::Poke_C002>(0xC000, 0xCFFF, 0x3, 0x2);
  MapPokes<Tc0190fmcPal16r4, &Tc0190fmcPal16r4::Poke_C003>(0xC000, 0xCFFF, 0x3, 0x3);
  MapPokes<Tc0190fmcPal16r4, &Tc0190fmcPal16r4::Poke_E000>(0xE000, 0xEFFF, 0x3, 0x0);
}

}  // namespace Vud::Core::Boards::Taito

ZVR_BOARD_FAMILY(taitoTc0190fmcPal16r4Family, ZVR_BOARD_MAKER(Taito::Tc0190fmcPal16r4))
