/*
 * Port writes fill regs and banks, and the UpdatePrg/UpdateChr pairs turn those into window
 * mappings. The overloads without arguments walk a whole window and call the virtual ones once per
 * bank, so a derived board such as TqRom or TksRom changes the mapping in one place for resets and
 * port writes alike. The IRQ ports only set fields of the counter unit, which act when its Clock
 * next runs, except that $E000 also drops a raised IRQ.
 */
#include "core/boards/vud/ZvrBoardMmc3.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrLog.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards {

void Mmc3::BaseIrq::Reset(bool hard) {
  // A soft reset leaves the counter running as it was. The persistent flag is not touched even by
  // a hard one, because it belongs to the chip revision.
  if (hard) {
    count = 0;
    latch = 0;
    reload = false;
    enabled = false;
  }
}

bool Mmc3::BaseIrq::Clock() {
  const std::uint32_t old = count;

  // A signal comes every latch + 1 clocks: with latch 2 and a reload pending the count goes 2, 1,
  // 0, signals on the third clock, and the next clock loads 2 again. Counting goes on while the
  // IRQ is disabled.
  if (reload) {
    count = latch;
    reload = false;
  } else if (count == 0) {
    count = latch;
  } else {
    --count;
  }

  // Revision A raises nothing when a zero count is reloaded with a zero latch, whether the
  // reload was asked for or not; revisions B and C signal on every such clock.
  return count == 0 && enabled && (old != 0 || persistent);
}

// Flags, count and latch must keep the order LoadState reads them in. The persistent flag is left
// out, since the constructor sets it from the revision.
void Mmc3::BaseIrq::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id)
      .Write8(static_cast<std::uint8_t>((enabled ? 0x1 : 0x0) | (reload ? 0x2 : 0x0)))
      .Write8(static_cast<std::uint8_t>(count))
      .Write8(static_cast<std::uint8_t>(latch))
      .End();
}

void Mmc3::BaseIrq::LoadState(State::Loader& loader) {
  const std::uint32_t flags = loader.Read8();
  enabled = flags & 0x1;
  reload = flags & 0x2;
  count = loader.Read8();
  latch = loader.Read8();
}

Mmc3::Mmc3(const Context& context, Revision revision) : Board(context), irq(*context.cpu, *context.ppu) {
  irq.GetUnit().persistent = revision != REV_A;

  static const char* const names[] = {"A", "B", "C"};
  Log() << "Board: MMC rev. " << names[revision] << "\n";
}

Mmc3::Mmc3(const Context& context) : Mmc3(context, RevisionOf(context)) {}

Mmc3::Revision Mmc3::RevisionOf(const Context& context) {
  return static_cast<Revision>(BoardFactory::ChooseMmc3Revision(context.chips));
}

void Mmc3::SubReset(bool hard) {
  // Only a hard reset clears the registers and locks the W-RAM until $A001 is written; after a
  // soft one the windows are rebuilt below from the values kept.
  if (hard) {
    regs = Regs();
    banks = Banks();
    wrk.Source(0)->SetSecurity(false, false);
  }

  irq.Reset(hard);

  // Each pair of registers decodes A0 alone within its 8K. Four-screen boards wire the name
  // tables themselves and leave the mirroring port open.
  MapChipPorts(0x1, board.nmt != Type::NMT_FOURSCREEN);

  UpdatePrg();
  UpdateChr();
}

void Mmc3::MapChipPorts(std::uint32_t select, bool mirroring) const {
  // With select 0x1, $9FFE reaches Poke_8000 and $9FFF reaches Poke_8001.
  MapPokes<Mmc3, &Mmc3::Poke_8000>(0x8000, 0x9FFF, select, 0x0);
  MapPokes<Mmc3, &Mmc3::Poke_8001>(0x8000, 0x9FFF, select, select);
  if (mirroring) Map(0xA000, 0xBFFF, NmtSwapHv(), select, 0x0);
  MapPokes<Mmc3, &Mmc3::Poke_A001>(0xA000, 0xBFFF, select, select);
  MapPokes<Mmc3, &Mmc3::Poke_C000>(0xC000, 0xDFFF, select, 0x0);
  MapPokes<Mmc3, &Mmc3::Poke_C001>(0xC000, 0xDFFF, select, select);
  MapPokes<Mmc3, &Mmc3::Poke_E000>(0xE000, 0xFFFF, select, 0x0);
  MapPokes<Mmc3, &Mmc3::Poke_E001>(0xE000, 0xFFFF, select, select);
}

void Mmc3::UpdatePrg(unsigned address, unsigned bank) { prg.Source(0).SwapBank<0x2000>(address, bank); }

void Mmc3::UpdateChr(unsigned address, unsigned bank) const { chr.Source(0).SwapBank<0x400>(address, bank); }

void Mmc3::SetOuter(std::uint32_t& outer, std::uint32_t value) {
  if (value == outer) return;

  // Stored before the remap, so that an override reading the outer register sees the new value.
  outer = value;
  UpdatePrg();
  UpdateChr();
}

void Mmc3::UpdatePrg() {
  // Bit 6 becomes 0 or 2, and the XOR below exchanges the first and third slots: R6 and the
  // second-to-last bank trade places, while R7 and the last bank stay put.
  const unsigned swap = regs.ctrl0 >> 5 & 0x2;
  UpdatePrg(0x0000, banks.prg[swap]);
  UpdatePrg(0x2000, banks.prg[1]);
  UpdatePrg(0x4000, banks.prg[swap ^ 2]);
  UpdatePrg(0x6000, banks.prg[3]);
}

void Mmc3::UpdateChr() const {
  ppu->Update();

  // Bit 7 becomes 0 or 4, so page ^ swap exchanges the two 4K halves: when it is set, page 0 shows
  // chr[4] and page 4 shows chr[0].
  const unsigned swap = regs.ctrl0 >> 5 & 0x4;
  for (unsigned page = 0; page < 8; ++page) UpdateChr(page << 10, banks.chr[page ^ swap]);
}

void Mmc3::Poke_8000(std::uint32_t, std::uint32_t data) {
  const std::uint32_t diff = regs.ctrl0 ^ data;
  regs.ctrl0 = data;

  // Only changed layout bits cause a remap; a write that just picks another register index moves
  // no bank. Bit 6 affects two of the four PRG slots, so the others are left alone.
  if (diff & 0x40) {
    const unsigned swap = data >> 5 & 0x2;
    UpdatePrg(0x0000, banks.prg[swap]);
    UpdatePrg(0x4000, banks.prg[swap ^ 2]);
  }

  if (diff & 0x80) UpdateChr();
}

void Mmc3::Poke_8001(std::uint32_t, std::uint32_t data) {
  const unsigned index = regs.ctrl0 & 0x7;

  switch (index) {
    case 0:
    case 1: {
      ppu->Update();
      // R0 and R1 choose 2K, so the low bit is ignored: 0x0B gives the 1K banks 0x0A and 0x0B.
      banks.chr[index * 2 + 0] = static_cast<std::uint8_t>(data & 0xFE);
      banks.chr[index * 2 + 1] = static_cast<std::uint8_t>(data | 0x01);
      // R1 with the inversion bit set lands at 0x800 | 0x1000 = 0x1800.
      const unsigned address = index << 11 | (regs.ctrl0 & 0x80) << 5;
      UpdateChr(address, data & 0xFE);
      UpdateChr(address | 0x400, data | 0x01);
      break;
    }

    case 2:
    case 3:
    case 4:
    case 5:
      ppu->Update();
      banks.chr[index + 2] = static_cast<std::uint8_t>(data);
      // The 1K banks sit in the half opposite to R0 and R1: R5 goes to $1C00 normally and to $0C00
      // when inverted.
      UpdateChr((index - 2) << 10 | ((regs.ctrl0 & 0x80) ? 0x0000 : 0x1000), data);
      break;

    case 6:
      banks.prg[0] = static_cast<std::uint8_t>(data & 0x3F);
      UpdatePrg((regs.ctrl0 & 0x40) ? 0x4000 : 0x0000, banks.prg[0]);
      break;

    default:
      banks.prg[1] = static_cast<std::uint8_t>(data & 0x3F);
      UpdatePrg(0x2000, banks.prg[1]);
      break;
  }
}

void Mmc3::Poke_A001(std::uint32_t, std::uint32_t data) {
  regs.ctrl1 = data;
  // Bit 7 opens the W-RAM and bit 6 write-protects it: 0x80 allows reads and writes, 0xC0 only
  // reads. A board without W-RAM is never made writable.
  wrk.Source(0)->SetSecurity(data & 0x80, (data & 0xC0) == 0x80 && board.GetWram() != 0);
}

void Mmc3::Poke_C000(std::uint32_t, std::uint32_t data) {
  ppu->Update();
  // The running count is unaffected; the latch is used at the next reload.
  irq.GetUnit().latch = data;
}

void Mmc3::Poke_C001(std::uint32_t, std::uint32_t) {
  ppu->Update();
  // Only a request: the count itself changes at the next counter clock.
  irq.GetUnit().reload = true;
}

void Mmc3::Poke_E000(std::uint32_t, std::uint32_t) {
  ppu->Update();
  irq.GetUnit().enabled = false;
  // Disabling also acknowledges an IRQ already raised; enabling through $E001 leaves the line
  // alone.
  cpu->ClearIRQ(Cpu::IRQ_EXT);
}

void Mmc3::Poke_E001(std::uint32_t, std::uint32_t) {
  ppu->Update();
  irq.GetUnit().enabled = true;
}

void Mmc3::SubSave(State::Saver& saver) const {
  saver.Begin(CHUNK_MM3);

  // Two control bytes, then R6, R7 and the two fixed PRG banks, then R0-R5. R0 and R1 are stored
  // in 2K units, so the pair 0x0A, 0x0B is saved as 0x05 and doubled again on loading.
  const std::uint8_t data[12] = {static_cast<std::uint8_t>(regs.ctrl0),
                                 static_cast<std::uint8_t>(regs.ctrl1),
                                 banks.prg[0],
                                 banks.prg[1],
                                 0x3E,
                                 0x3F,
                                 static_cast<std::uint8_t>(banks.chr[0] >> 1),
                                 static_cast<std::uint8_t>(banks.chr[2] >> 1),
                                 banks.chr[4],
                                 banks.chr[5],
                                 banks.chr[6],
                                 banks.chr[7]};
  saver.Begin(CHUNK_REG).Write(data, sizeof data).End();

  irq.GetUnit().SaveState(saver, CHUNK_IRQ);

  saver.End();
}

void Mmc3::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_MM3) return;

  loader.ReadChunks([&](std::uint32_t chunk) {
    if (chunk == CHUNK_REG) {
      std::uint8_t data[12];
      loader.Read(data, sizeof data);

      regs.ctrl0 = data[0];
      regs.ctrl1 = data[1];
      // Bytes 4 and 5, the fixed banks, are read but not used, so prg[2] and prg[3] keep their
      // values.
      banks.prg[0] = data[2] & 0x3F;
      banks.prg[1] = data[3] & 0x3F;
      for (unsigned pair = 0; pair < 2; ++pair) {
        banks.chr[pair * 2 + 0] = static_cast<std::uint8_t>(data[6 + pair] << 1);
        banks.chr[pair * 2 + 1] = static_cast<std::uint8_t>(data[6 + pair] << 1 | 0x1);
      }
      for (unsigned i = 4; i < 8; ++i) banks.chr[i] = data[i + 4];
    } else if (chunk == CHUNK_IRQ) {
      irq.GetUnit().LoadState(loader);
    }
  });
}

// The source is chosen for each 1K page, so ROM and RAM pages can be mapped side by side.
void TqRom::UpdateChr(unsigned address, unsigned bank) const {
  // Bit 6 picks the CHR-RAM (source 1) over the CHR-ROM.
  chr.Source(bank >> 6 & 0x1).SwapBank<0x400>(address, bank);
}

void TksRom::SubReset(bool hard) {
  // The base maps the mirroring port, so it must run before that port is replaced.
  Mmc3::SubReset(hard);

  // The name tables follow the CHR banks, so the mirroring port does nothing.
  Map(0xA000, 0xBFFF, NopPoke(), 0x1, 0x0);
}

void TksRom::UpdateChr(unsigned address, unsigned bank) const {
  // The four pages of the lower pattern half each drive the name table slot at the same offset:
  // bank 0x85 selects page 0 and bank 0x05 selects page 1. With CHR inversion set, R2-R5 are the
  // ones in control.
  if (address < 0x1000) nmt.Source(0).SwapBank<0x400>(address, (bank >> 7) ^ 0x1);

  Mmc3::UpdateChr(address, bank);
}

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(mmc3Family, ZVR_BOARD_MAKER(TxRom), ZVR_BOARD_MAKER(TksRom), ZVR_BOARD_MAKER(TqRom))
