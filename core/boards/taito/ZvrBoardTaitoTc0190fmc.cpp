#include "core/boards/taito/ZvrBoardTaitoTc0190fmc.hpp"

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Taito {

void Tc0190fmc::SubReset(bool) {
  MapPokes<Tc0190fmc, &Tc0190fmc::Poke_8000>(0x8000, 0x8FFF, 0x3, 0x0);
  // The shared bank handlers install over plain ranges: one register every fourth address.
  for (std::uint32_t address = 0x8000; address <= 0x8FFC; address += 0x4) {
    Map(address + 0x1, address + 0x1, PrgSwap8k1());
    Map(address + 0x2, address + 0x2, ChrSwap2k0());
    Map(address + 0x3, address + 0x3, ChrSwap2k1());
    Map(address + 0x2000, address + 0x2000, ChrSwap1k4());
    Map(address + 0x2001, address + 0x2001, ChrSwap1k5());
    Map(address + 0x2002, address + 0x2002, ChrSwap1k6());
    Map(address + 0x2003, address + 0x2003, ChrSwap1k7());
  }
}

void Tc0190fmc::SetMirroring(std::uint32_t data) { ppu->SetMirroring((data & 0x40) ? Ppu::NMT_H : Ppu::NMT_V); }

// The bank number keeps bit 6: the ROM size reduces it.
void Tc0190fmc::Poke_8000(std::uint32_t, std::uint32_t data) {
  prg.SwapBank<SIZE_8K, 0x0000>(data);
  SetMirroring(data);
}

}  // namespace Taito

ZVR_BOARD_FAMILY(taitoTc0190fmcFamily, ZVR_BOARD_MAKER(Taito::Tc0190fmc));

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
