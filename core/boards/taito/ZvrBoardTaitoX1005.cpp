/*
 * Maps the chip's registers for one of two name-table wirings and restores its lock value and RAM
 * from a saved state. The wiring, fixed at construction, decides which handlers take the CHR
 * writes and whether a mirroring register exists.
 */
#include "core/boards/taito/ZvrBoardTaitoX1005.hpp"

#include "core/ZvrChips.hpp"
#include "core/ZvrFile.hpp"
#include "core/ZvrPins.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Taito {

void X1005::SubReset(bool hard) {
  // A soft reset keeps the lock value, so RAM that was open stays open.
  if (hard) security = 0;

  if (version) {
    MapPokes<X1005, &X1005::Poke_7EF0_1>(0x7EF0, 0x7EF1);
    MapPokes<X1005, &X1005::Poke_7EF2>(0x7EF2, 0x7EF5);
    ppu->SetMirroring(Ppu::NMT_0);
  } else {
    MapPokes<X1005, &X1005::Poke_7EF0_0>(0x7EF0, 0x7EF1);
    // The four 1K registers can map directly here, since bit 7 has no name-table role in this
    // wiring.
    Map(0x7EF2, 0x7EF2, ChrSwap1k4());
    Map(0x7EF3, 0x7EF3, ChrSwap1k5());
    Map(0x7EF4, 0x7EF4, ChrSwap1k6());
    Map(0x7EF5, 0x7EF5, ChrSwap1k7());
    Map(0x7EF6, 0x7EF7, NmtSwapVh());
    ppu->SetMirroring(Ppu::NMT_H);
  }

  MapPeeks<X1005, &X1005::Peek_7EF8>(0x7EF8, 0x7EF9);
  MapPokes<X1005, &X1005::Poke_7EF8>(0x7EF8, 0x7EF9);
  Map(0x7EFA, 0x7EFB, PrgSwap8k0());
  Map(0x7EFC, 0x7EFD, PrgSwap8k1());
  Map(0x7EFE, 0x7EFF, PrgSwap8k2());
  MapPeeks<X1005, &X1005::Peek_7F00>(0x7F00, 0x7FFF);
  MapPokes<X1005, &X1005::Poke_7F00>(0x7F00, 0x7FFF);
}

void X1005::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_TX1) return;

  // Each chunk is matched by its id, so the two may come in either order.
  loader.ReadChunks([&](std::uint32_t chunk) {
    if (chunk == CHUNK_REG)
      security = loader.Read8();
    else if (chunk == CHUNK_RAM)
      loader.Uncompress(ram, RAM_SIZE);
  });
}

}  // namespace Vud::Core::Boards::Taito

ZVR_BOARD_FAMILY(taitoX1005Family, ZVR_BOARD_MAKER(Taito::X1005))
