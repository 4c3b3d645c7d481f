/*
 * Fits the LZ93D50 board with one or two serial EEPROMs chosen by board id, and at reset maps the
 * handlers that drive and read them.
 */
#include "core/boards/bandai/ZvrBoardBandaiLz93d50Ex.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Bandai {

namespace {

constexpr BoardType::Id ID_24C02 = 0x10560020;
constexpr BoardType::Id ID_24C01 = 0x9F560020;

}  // namespace

// Each id constant rules out the other chip and any other id gets both, so at least one pointer is
// always set and SubReset's last branch can rely on x24c02.
Lz93d50Ex::Lz93d50Ex(const Context& context)
    : Lz93d50(context),
      x24c01(context.type.id != ID_24C02 ? new X24C01 : nullptr),
      x24c02(context.type.id != ID_24C01 ? new X24C02 : nullptr) {}

void Lz93d50Ex::SubReset(bool hard) {
  Lz93d50::SubReset(hard);

  if (x24c01) x24c01->Reset();
  if (x24c02) x24c02->Reset();

  // The data-out line reads at the first byte of every page of $6000-$7FFF, the lines are
  // written at $x00D of every 16-byte block.
  if (x24c01 && x24c02) {
    MapPeeks<Lz93d50Ex, &Lz93d50Ex::Peek_6000_24c01_24c02>(0x6000, 0x7FFF, 0xFF, 0x00);
    MapPokes<Lz93d50Ex, &Lz93d50Ex::Poke_800D_24c01_24c02>(0x6000, 0xFFFF, 0xF, 0xD);
    // Must follow the base reset: where both map $x000-$x007, the later handler wins.
    MapPokes<Lz93d50Ex, &Lz93d50Ex::Poke_8000_24c01_24c02>(0x6000, 0xFFFF, 0x8, 0x0);
  } else if (x24c01) {
    MapPeeks<Lz93d50Ex, &Lz93d50Ex::Peek_6000_24c01>(0x6000, 0x7FFF, 0xFF, 0x00);
    MapPokes<Lz93d50Ex, &Lz93d50Ex::Poke_800D_24c01>(0x6000, 0xFFFF, 0xF, 0xD);
  } else {
    MapPeeks<Lz93d50Ex, &Lz93d50Ex::Peek_6000_24c02>(0x6000, 0x7FFF, 0xFF, 0x00);
    MapPokes<Lz93d50Ex, &Lz93d50Ex::Poke_800D_24c02>(0x6000, 0xFFFF, 0xF, 0xD);
  }
}

}  // namespace Vud::Core::Boards::Bandai

ZVR_BOARD_FAMILY(bandaiLz93d50ExFamily, ZVR_BOARD_MAKER(Bandai::Lz93d50Ex))
