/*
 * Reads the pattern ROM's pin wiring once at construction, picks a write handler from it at reset,
 * and on boards with wired enables lets each latch write both select a CHR bank and connect or cut
 * off the chip.
 */
#include "core/boards/vud/ZvrBoardCnRom.hpp"

#include "core/ZvrPpu.hpp"
#include "core/ZvrRam.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards {

CnRom::Ce::Ce(const Context& context) {
  const Pins& pins = context.chr.GetPins();
  const std::uint32_t pinOfBit[2] = {26, 27};

  for (std::uint32_t bit = 0; bit < 2; ++bit) {
    // An active-high pin needs its latch bit at 1, an active-low one at 0: "CE" on pin 26 with
    // "/CE" on pin 27 gives mask 3, value 1.
    if (pins[pinOfBit[bit]] == L"CE") {
      mask |= 1U << bit;
      value |= 1U << bit;
    } else if (pins[pinOfBit[bit]] == L"/CE") {
      mask |= 1U << bit;
    }
  }
}

CnRom::CnRom(const Context& context) : Board(context), ce(context) {}

void CnRom::SubReset(bool) {
  if (ce.mask) {
    MapPokes<CnRom, &CnRom::Poke_8000>(0x8000, 0xFFFF);
  } else if (board.id == CNROM) {
    Map(ChrSwap8kBc());
  } else {
    Map(0x8000, 0xFFFF, ChrSwap8k());
  }
}

void CnRom::Poke_8000(std::uint32_t address, std::uint32_t data) {
  data = GetBusData(address, data);
  ppu->Update();
  // The enable bits are not part of the bank number: with mask 3, a write of 0x31 selects bank
  // 0x30.
  chr.SwapBank<0x2000, 0x0000>(data & ~ce.mask);

  if ((data & ce.mask) == ce.value)
    chr.ResetAccessor();
  else
    chr.SetAccessor(this, &CnRom::Access_ChrOpenBus);
}

std::uint32_t CnRom::Access_ChrOpenBus(void*, std::uint32_t) { return 0xFF; }

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(cnRomFamily, ZVR_BOARD_MAKER(CnRom))
