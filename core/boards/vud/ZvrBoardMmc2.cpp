/*
 * Pattern fetches run through Access_Chr, which watches the address and flips the 4K bank of the
 * half being read. The program fills the four banks through Poke_B000, and selector remembers
 * which of each half's two is in use, so a write shows at once only if its bank is selected.
 */
#include "core/boards/vud/ZvrBoardMmc2.hpp"

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards {

void Mmc2::SubReset(bool hard) {
  if (hard) {
    selector[0] = 0;
    selector[1] = 2;
    for (std::uint8_t& bank : banks) bank = 0;

    // The last 32K; banks wrap at the ROM size, so the count from the end is enough.
    const std::uint32_t last = (prg.GetSource(0).Size() >> 13) - 4;
    prg.SwapBanks<0x2000, 0x0000>(last, last + 1, last + 2, last + 3);
  }

  chr.SetAccessor(this, &Mmc2::Access_Chr);

  Map(0xA000, 0xAFFF, PrgSwap8k0());
  MapPokes<Mmc2, &Mmc2::Poke_B000>(0xB000, 0xEFFF);
  Map(0xF000, 0xFFFF, NmtSwapHv());
}

void Mmc2::Poke_B000(std::uint32_t address, std::uint32_t data) {
  ppu->Update();
  banks[(address - 0xB000) >> 12] = static_cast<std::uint8_t>(data);
  chr.SwapBanks<0x1000, 0x0000>(banks[selector[0]], banks[selector[1]]);
}

std::uint32_t Mmc2::Access_Chr(void* board, std::uint32_t address) {
  Mmc2& mmc2 = *static_cast<Mmc2*>(board);
  // The byte is read before the swap, so the fetch that triggers a flip still comes from the old
  // bank.
  const std::uint32_t data = mmc2.chr.Peek(address);

  std::uint32_t latch;
  switch (address & 0xFF8) {
    case 0xFD8:
      latch = address >> 11 & 0x2;
      break;
    case 0xFE8:
      // For $1FE8 this gives 2 | 1 = 3, the second bank of the upper half.
      latch = (address >> 11 & 0x2) | 0x1;
      break;
    default:
      return data;
  }

  const std::uint32_t half = address >> 12;
  mmc2.selector[half] = latch;
  mmc2.chr.Source(0).SwapBank<0x1000>(address & 0x1000, mmc2.banks[latch]);
  return data;
}

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(mmc2Family, ZVR_BOARD_MAKER(PxRom))
