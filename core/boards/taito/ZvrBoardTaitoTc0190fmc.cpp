/*
 * Wires the chip's eight bank registers by the low two address bits, with only the first going
 * through a handler, since it also sets mirroring.
 */
#include "core/boards/taito/ZvrBoardTaitoTc0190fmc.hpp"

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Taito {

void Tc0190fmc::SubReset(bool) {
  // The mask repeats each register: $8004 & 0x3 is 0, so it lands here too.
  MapPokes<Tc0190fmc, &Tc0190fmc::Poke_8000>(0x8000, 0x8FFF, 0x3, 0x0);
  Map(0x8000, 0x8FFF, PrgSwap8k1(), 0x3, 0x1);
  Map(0x8000, 0x8FFF, ChrSwap2k0(), 0x3, 0x2);
  Map(0x8000, 0x8FFF, ChrSwap2k1(), 0x3, 0x3);
  Map(0xA000, 0xAFFF, ChrSwap1k4(), 0x3, 0x0);
  Map(0xA000, 0xAFFF, ChrSwap1k5(), 0x3, 0x1);
  Map(0xA000, 0xAFFF, ChrSwap1k6(), 0x3, 0x2);
  Map(0xA000, 0xAFFF, ChrSwap1k7(), 0x3, 0x3);
}

}  // namespace Vud::Core::Boards::Taito

ZVR_BOARD_FAMILY(taitoTc0190fmcFamily, ZVR_BOARD_MAKER(Taito::Tc0190fmc))
