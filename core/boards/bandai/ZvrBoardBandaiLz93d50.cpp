#include "core/boards/bandai/ZvrBoardBandaiLz93d50.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Bandai {

Lz93d50::Lz93d50(const Context& context) : Board(context), irq(*context.cpu) {
  // Battery data loaded later overwrites the saved part.
  if (board.GetWram()) wrk.Source(0)->Fill(0xFF);
}

void Lz93d50::SubReset(bool hard) {
  irq.Reset(hard, !hard && irq.Connected());

  for (std::uint32_t& reg : regs) reg = 0;

  if (hard) {
    Ram& wram = *wrk.Source(0);
    for (std::uint32_t offset = board.GetSavableWram(); offset < board.GetWram(); ++offset) wram[offset] = 0xFF;
  }

  const bool outerBank = IsOuterBankBoard();
  const bool chrRegisters = chr.GetSource(0).Size() > SIZE_8K;

  // Every register repeats in each 16-byte block; the CHR registers, installed after the outer
  // line's, win where both sit.
  const std::uint32_t base = RegisterBase();
  if (outerBank) {
    MapPokes<Lz93d50, &Lz93d50::Poke_8000>(base, 0xFFFF, 0x8, 0x0);
    MapPokes<Lz93d50, &Lz93d50::Poke_8008>(base, 0xFFFF, 0xF, 0x8);
  }
  MapPokes<Lz93d50, &Lz93d50::Poke_800A>(base, 0xFFFF, 0xF, 0xA);
  MapPokes<Lz93d50, &Lz93d50::Poke_800B>(base, 0xFFFF, 0xF, 0xB);
  MapPokes<Lz93d50, &Lz93d50::Poke_800C>(base, 0xFFFF, 0xF, 0xC);
  // The base's bank-switch handlers take no address mask: one block at a time.
  for (std::uint32_t block = base; block <= 0xFFFF; block += 0x10) {
    if (!outerBank) Map(block + 0x8, block + 0x8, PrgSwap16k0());
    if (chrRegisters) {
      Map(block + 0x0, block + 0x0, ChrSwap1k0());
      Map(block + 0x1, block + 0x1, ChrSwap1k1());
      Map(block + 0x2, block + 0x2, ChrSwap1k2());
      Map(block + 0x3, block + 0x3, ChrSwap1k3());
      Map(block + 0x4, block + 0x4, ChrSwap1k4());
      Map(block + 0x5, block + 0x5, ChrSwap1k5());
      Map(block + 0x6, block + 0x6, ChrSwap1k6());
      Map(block + 0x7, block + 0x7, ChrSwap1k7());
    }
    Map(block + 0x9, block + 0x9, NmtSwapVh01());
  }

  // The last bank of the first 256K half.
  if (outerBank && hard) prg.SwapBank<SIZE_16K, 0x4000>(0x0F);
}

// Bit 0 of any of the eight registers drives the outer line, the $C000 bank is the last of its half.
void Lz93d50::Poke_8000(std::uint32_t address, std::uint32_t data) {
  regs[address & 0x7] = data;

  std::uint32_t outer = 0;
  for (const std::uint32_t reg : regs) outer |= (reg & 0x1) << 4;

  prg.SwapBanks<SIZE_16K, 0x0000>(outer | (prg.GetBank<SIZE_16K, 0x0000>() & 0x0F), outer | 0x0F);
}

void Lz93d50::Poke_800A(std::uint32_t, std::uint32_t data) {
  irq.Update();
  irq.Connect(data & 0x1);
  irq.GetUnit().count = irq.GetUnit().latch;
  cpu->ClearIRQ(Cpu::IRQ_EXT);
}

}  // namespace Vud::Core::Boards::Bandai

ZVR_BOARD_FAMILY(bandaiLz93d50Family, ZVR_BOARD_MAKER(Bandai::Lz93d50))
