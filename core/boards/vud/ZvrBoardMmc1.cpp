/*
 * Poke_8000 collects single bits written to $8000-$FFFF, stores each group of five in one of four
 * registers and lets UpdateRegisters rebuild the windows that register affects. CHR0 also carries
 * the outer PRG bit and the W-RAM bank, so the Update methods work from the whole of regs, not
 * from the value just written. SxRom only supplies the revision.
 */
#include "core/boards/vud/ZvrBoardMmc1.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrLog.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards {

Mmc1::Mmc1(const Context& context, Revision revision) : Board(context), revision(revision) {
  static const char* const names[] = {"A", "B1", "B2", "B3"};
  Log() << "Board: MMC rev. " << names[revision] << "\n";
}

void Mmc1::ResetRegisters() {
  buffer = 0;
  shifter = 0;
  // PRG mode 3 keeps bank 0x0F in the upper 16K, so the CPU vectors are mapped there from
  // power-on.
  regs[CTRL] = 0x0F;
  regs[CHR0] = 0x00;
  regs[CHR1] = 0x00;
  regs[PRG] = revision == REV_B3 ? 0x10 : 0x00;
}

void Mmc1::SubReset(bool hard) {
  MapPokes<Mmc1, &Mmc1::Poke_8000>(0x8000, 0xFFFF);

  // The chip ignores the port for the first cycles after a reset.
  blockStamp = cpu->GetClock(2);

  // A soft reset keeps the registers, the banks and a half-received value.
  if (hard) {
    ResetRegisters();
    for (unsigned index = 0; index < 4; ++index) UpdateRegisters(index);
  }
}

void Mmc1::Poke_8000(std::uint32_t address, std::uint32_t data) {
  if (cpu->GetCycles() < blockStamp) return;

  if (data & 0x80) {
    buffer = 0;
    shifter = 0;
    // The second write of a read-modify-write comes one cycle later and is lost.
    blockStamp = cpu->GetCycles() + cpu->GetClock(2);
    if ((regs[CTRL] & 0x0C) != 0x0C) {
      regs[CTRL] |= 0x0C;
      UpdateRegisters(CTRL);
    }
    return;
  }

  if (shifter >= 5) return;

  // Bits come lowest first, and only the fifth write's address counts: 1, 0, 1, 0, 0 with the last
  // at $E000 stores 0x05 in PRG.
  buffer |= (data & 0x1) << shifter;
  if (++shifter < 5) return;

  const unsigned index = address >> 13 & 0x3;
  const std::uint8_t value = static_cast<std::uint8_t>(buffer);
  buffer = 0;
  shifter = 0;

  if (regs[index] != value) {
    regs[index] = value;
    UpdateRegisters(index);
  }
}

void Mmc1::UpdateRegisters(unsigned index) {
  if (index == CHR1) {
    UpdateChr();
    return;
  }

  UpdatePrg();
  UpdateWrk();
  if (index == PRG) return;

  if (index == CTRL) UpdateNmt();
  UpdateChr();
}

void Mmc1::UpdatePrg() {
  const std::uint32_t outer = regs[CHR0] & 0x10U;
  const std::uint32_t bank = regs[PRG] & 0x0FU;
  std::uint32_t low, high;

  // With PRG 0x05 and CHR0 0x10, mode 2 gives banks 0x10 and 0x15, mode 3 gives 0x15 and 0x1F, and
  // the 32K modes give 0x14 and 0x15.
  switch (regs[CTRL] >> 2 & 0x3) {
    case 2:
      low = outer;
      high = bank | outer;
      break;
    case 3:
      low = bank | outer;
      high = 0x0F | outer;
      break;
    default:
      low = (bank & 0x0E) | outer;
      high = bank | 0x01 | outer;
      break;
  }

  prg.SwapBanks<0x4000, 0x0000>(low, high);
}

void Mmc1::UpdateWrk() {
  const std::uint32_t size = board.GetWram();

  if (revision != REV_A) {
    const bool enabled = !(regs[PRG] & 0x10);
    wrk.Source(0)->SetSecurity(enabled, enabled && size != 0);
  }

  if (size >= 0x8000)
    wrk.SwapBank<0x2000, 0x0000>(regs[CHR0] >> 2);
  else if (size >= 0x4000)
    wrk.SwapBank<0x2000, 0x0000>(regs[CHR0] >> 3);
}

void Mmc1::UpdateChr() const {
  ppu->Update();

  const std::uint32_t mode = regs[CTRL] >> 4 & 0x1;
  // In 8K mode CHR0 supplies an even-odd pair, so 0x05 gives 4 and 5, and CHR1 is ignored.
  chr.SwapBanks<0x1000, 0x0000>(regs[CHR0] & (0x1EU | mode), mode ? regs[CHR1] & 0x1FU : (regs[CHR0] & 0x1FU) | 0x1U);
}

void Mmc1::UpdateNmt() {
  static const std::uint8_t slots[4][4] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  ppu->SetMirroring(slots[regs[CTRL] & 0x3]);
}

void Mmc1::Sync(Event event, Input::Controllers*) {
  if (event == EVENT_END_FRAME) {
    const std::uint32_t frame = cpu->GetFrameCycles();
    // Rebases the stamp to the next frame's clock; without the clamp the unsigned difference would
    // wrap and block the port.
    blockStamp = blockStamp > frame ? blockStamp - frame : 0;
  }
}

class SxRom : public Mmc1 {
 public:
  explicit SxRom(const Context& context) : Mmc1(context, RevisionOf(context)) {}

 private:
  static Revision RevisionOf(const Context& context) {
    return static_cast<Revision>(BoardFactory::ChooseMmc1Revision(context.chips));
  }
};

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(mmc1Family, ZVR_BOARD_MAKER(SxRom))
