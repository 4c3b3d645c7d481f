// SomeriTeam SL-12: one chip imitating three, chosen by a mode register: a VRC2-like, an
// MMC3-like (with the scanline counter) and an MMC1-like mode, each with its own registers,
// kept while another mode runs, so that switching back brings that chip's banks back.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud::Core::Boards::SomeriTeam {

namespace {

// An MMC1 register is filled by five writes of one bit each.
constexpr std::uint32_t MMC1_BITS = 5;

}  // namespace

// Writes to $8000-$FFFF go to the handler of the current mode, which stores them in that mode's
// own struct and then calls the Update methods. Those read only the stored registers and choose by
// GetMode, so Refresh can rebuild the whole mapping after a reset, a mode change or a state load.
class Sl12 : public Board {
 public:
  explicit Sl12(const Context& context) : Board(context), irq(*context.cpu, *context.ppu) {
    irq.GetUnit().persistent = false;
  }

  static constexpr std::uint32_t CHUNK_S12 = AsciiId<'S', '1', '2'>::V;
  static constexpr std::uint32_t CHUNK_VR2 = AsciiId<'V', 'R', '2'>::V;
  static constexpr std::uint32_t CHUNK_MM3 = AsciiId<'M', 'M', '3'>::V;
  static constexpr std::uint32_t CHUNK_MM1 = AsciiId<'M', 'M', '1'>::V;

 private:
  enum Mode : std::uint32_t { MODE_VRC2, MODE_MMC3, MODE_MMC1, MODE_NONE };

  // A soft reset keeps the mode and all three register sets; only a hard one puts back the
  // defaults given with the fields.
  void SubReset(bool hard) override {
    irq.Reset(hard);

    if (hard) {
      mode = MODE_VRC2;
      vrc2 = Vrc2();
      mmc3 = Mmc3Regs();
      mmc1 = Mmc1Regs();
    }

    // Any address in the range with A8 set reaches the mode register, such as $4100 or $4300.
    MapPokes<Sl12, &Sl12::Poke_4100>(0x4100, 0x5FFF, 0x100, 0x100);
    MapPokes<Sl12, &Sl12::Poke_8000>(0x8000, 0xFFFF);

    Refresh();
  }

  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_S12);
    // The whole mode byte is saved, not just the two bits of GetMode, because bit 2 belongs to the
    // CHR banks.
    saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(mode)).End();
    saver.Begin(CHUNK_VR2).Write(vrc2.chr, sizeof vrc2.chr).Write(vrc2.prg, sizeof vrc2.prg).Write8(vrc2.nmt).End();
    saver.Begin(CHUNK_MM3).Write(mmc3.banks, sizeof mmc3.banks).Write8(mmc3.ctrl).Write8(mmc3.nmt).End();
    saver.Begin(CHUNK_MM1).Write(mmc1.regs, sizeof mmc1.regs).Write8(mmc1.buffer).Write8(mmc1.shifter).End();
    irq.GetUnit().SaveState(saver, CHUNK_IRQ);
    saver.End();
  }

  // The fields of a chunk carry no tags, so they must be read in the order SubSave writes them.
  // The mapping is rebuilt only after all chunks are in, as it depends on the mode and the
  // registers together.
  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id == CHUNK_S12) {
      loader.ReadChunks([&](std::uint32_t chunk) {
        if (chunk == CHUNK_REG) {
          mode = loader.Read8();
        } else if (chunk == CHUNK_VR2) {
          loader.Read(vrc2.chr, sizeof vrc2.chr);
          loader.Read(vrc2.prg, sizeof vrc2.prg);
          vrc2.nmt = loader.Read8();
        } else if (chunk == CHUNK_MM3) {
          loader.Read(mmc3.banks, sizeof mmc3.banks);
          mmc3.ctrl = loader.Read8();
          mmc3.nmt = loader.Read8();
        } else if (chunk == CHUNK_MM1) {
          loader.Read(mmc1.regs, sizeof mmc1.regs);
          mmc1.buffer = loader.Read8();
          mmc1.shifter = loader.Read8();
          // A shifter past the fourth bit would never reach the fifth again.
          if (mmc1.shifter >= MMC1_BITS) {
            mmc1.shifter = 0;
            mmc1.buffer = 0;
          }
        } else if (chunk == CHUNK_IRQ) {
          irq.GetUnit().LoadState(loader);
        }
      });
    }
    Refresh();
  }

  // Leaving the MMC3 mode switches its counter off.
  void Poke_4100(std::uint32_t, std::uint32_t data) {
    // Compares the full byte: going from 1 to 5 stays in the MMC3 mode and leaves the counter
    // running, but still needs Refresh for the higher CHR banks.
    if (data == mode) return;
    mode = data;
    if (GetMode() != MODE_MMC3) {
      irq.GetUnit().enabled = false;
      // A pending interrupt has to be dropped here, since $E000, which acknowledges it, is not
      // decoded in the other modes. After a return to the MMC3 mode the counter stays off until
      // $E001 is written.
      cpu->ClearIRQ(Cpu::IRQ_EXT);
    }
    Refresh();
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    switch (GetMode()) {
      case MODE_VRC2: Poke_Vrc2(address, data); break;
      case MODE_MMC3: Poke_Mmc3(address, data); break;
      case MODE_MMC1: Poke_Mmc1(address, data); break;
      default: break;
    }
  }

  // $8000 and $A000 set the two switchable PRG banks, told apart by A13, and $9000 the mirroring.
  // Unchanged values return early, which saves the remapping and the PPU catch-up.
  void Poke_Vrc2(std::uint32_t address, std::uint32_t data) {
    switch (address >> 12) {
      case 0x8:
      case 0xA: {
        std::uint8_t& bank = vrc2.prg[address >> 13 & 0x1];
        if (bank == (data & 0x1F)) return;
        bank = static_cast<std::uint8_t>(data & 0x1F);
        UpdatePrg();
        break;
      }
      case 0x9:
        if (vrc2.nmt == (data & 0x1)) return;
        vrc2.nmt = static_cast<std::uint8_t>(data & 0x1);
        UpdateNmt();
        break;
      case 0xF:
        break;
      default: {
        // $B000-$EFFF: two registers per 4K by A0, A1 picking the nibble.
        std::uint8_t& bank = vrc2.chr[((address - 0xB000) >> 11 & 0x6) | (address & 0x1)];
        // Each write replaces one nibble and keeps the other. $C003 reaches chr[3] with A1 set, so
        // data 5 turns 0x03 into 0x53.
        const std::uint32_t value = (address & 0x2) ? (bank & 0x0F) | (data & 0x0F) << 4 : (bank & 0xF0) | (data & 0x0F);
        if (bank == value) return;
        bank = static_cast<std::uint8_t>(value);
        ppu->Update();
        UpdateChr();
        break;
      }
    }
  }

  void Poke_Mmc3(std::uint32_t address, std::uint32_t data) {
    Mmc3::BaseIrq& counter = irq.GetUnit();

    // Only A13-A15 and A0 count, so each 8K range holds one even and one odd register, repeated
    // throughout.
    switch (address & 0xE001) {
      case 0x8000: {
        // Only the bits that changed cause work: bit 6 moves PRG and bit 7 CHR. Bits 0-2 merely
        // select the register for the next $8001 write.
        const std::uint32_t diff = mmc3.ctrl ^ data;
        mmc3.ctrl = static_cast<std::uint8_t>(data);
        if (diff & 0x40) UpdatePrg();
        if (diff & 0x80) {
          ppu->Update();
          UpdateChr();
        }
        break;
      }
      case 0x8001: {
        const std::uint32_t reg = mmc3.ctrl & 0x7;
        // Registers 0 and 1 are stored as 2K bank numbers: data 0x0B becomes 5, which covers the
        // 1K banks 10 and 11.
        const std::uint32_t value = reg < 2 ? data >> 1 : data;
        if (mmc3.banks[reg] == value) return;
        mmc3.banks[reg] = static_cast<std::uint8_t>(value);
        // The index reaches 7 at most, so banks[8] and banks[9] cannot be written and remain the
        // fixed PRG banks.
        if (reg >= 6) {
          UpdatePrg();
        } else {
          ppu->Update();
          UpdateChr();
        }
        break;
      }
      case 0xA000:
        if (mmc3.nmt == data) return;
        mmc3.nmt = static_cast<std::uint8_t>(data);
        UpdateNmt();
        break;
      case 0xC000:
        // The counter is driven by the PPU's A12 line, so the PPU must catch up before its
        // settings change; otherwise earlier scanlines would be counted with the new values. The
        // same holds for the three cases below.
        ppu->Update();
        counter.latch = data;
        break;
      case 0xC001:
        ppu->Update();
        counter.reload = true;
        break;
      case 0xE000:
        ppu->Update();
        counter.enabled = false;
        // Turning the counter off also acknowledges an interrupt already raised.
        cpu->ClearIRQ(Cpu::IRQ_EXT);
        break;
      case 0xE001:
        ppu->Update();
        counter.enabled = true;
        break;
      default:
        break;
    }
  }

  void Poke_Mmc1(std::uint32_t address, std::uint32_t data) {
    // Bit 7 discards the bits collected so far and sets bits 2-3 of the control register, which
    // fixes the last PRG bank at $C000. Refresh is needed only if those bits were not both set.
    if (data & 0x80) {
      mmc1.buffer = 0;
      mmc1.shifter = 0;
      if ((mmc1.regs[0] & 0x0C) != 0x0C) {
        mmc1.regs[0] |= 0x0C;
        Refresh();
      }
      return;
    }

    // The lowest bit comes first: writes of 1, 0, 1, 0, 0 collect the value 5.
    mmc1.buffer = static_cast<std::uint8_t>(mmc1.buffer | (data & 0x1) << mmc1.shifter);
    if (++mmc1.shifter < MMC1_BITS) return;

    const std::uint8_t value = mmc1.buffer;
    mmc1.buffer = 0;
    mmc1.shifter = 0;
    // Only the address of the fifth write picks the register: $8000, $A000, $C000 and $E000 give 0
    // to 3. The buffer is cleared before the comparison below, so that an unchanged value also
    // starts a new sequence.
    std::uint8_t& reg = mmc1.regs[address >> 13 & 0x3];
    if (reg == value) return;
    reg = value;
    Refresh();
  }

  Mode GetMode() const { return static_cast<Mode>(mode & 0x3); }

  void Refresh() {
    UpdatePrg();
    UpdateNmt();
    // UpdateChr does not bring the PPU up to date itself; each caller must do so first.
    ppu->Update();
    UpdateChr();
  }

  // In the unused fourth mode the three Update methods change nothing, so the previous mapping
  // stays in place.
  void UpdatePrg() {
    switch (GetMode()) {
      case MODE_VRC2:
        prg.SwapBanks<SIZE_8K, 0x0000>(vrc2.prg[0], vrc2.prg[1], 30, 31);
        break;
      case MODE_MMC3: {
        const std::uint8_t* banks = mmc3.banks;
        // Bit 6 exchanges the first and third 8K windows, so the switchable bank 6 and the fixed
        // bank 8 trade places while the other two stay.
        if (mmc3.ctrl & 0x40)
          prg.SwapBanks<SIZE_8K, 0x0000>(banks[8], banks[7], banks[6], banks[9]);
        else
          prg.SwapBanks<SIZE_8K, 0x0000>(banks[6], banks[7], banks[8], banks[9]);
        break;
      }
      case MODE_MMC1: {
        const std::uint32_t bank = mmc1.regs[3] & 0x0F;
        // With bit 3 clear the bank's lowest bit is ignored: 5 becomes the 32K bank 2, the 16K
        // banks 4 and 5. Otherwise bit 2 decides whether the upper half is fixed to bank 15 or the
        // lower half to bank 0.
        if (!(mmc1.regs[0] & 0x08))
          prg.SwapBank<SIZE_32K, 0x0000>(bank >> 1);
        else if (mmc1.regs[0] & 0x04)
          prg.SwapBanks<SIZE_16K, 0x0000>(bank, 15);
        else
          prg.SwapBanks<SIZE_16K, 0x0000>(0, bank);
        break;
      }
      default:
        break;
    }
  }

  void UpdateNmt() {
    switch (GetMode()) {
      case MODE_VRC2: Poke_Nmt_Hv(this, 0, vrc2.nmt); break;
      case MODE_MMC3: Poke_Nmt_Hv(this, 0, mmc3.nmt); break;
      case MODE_MMC1: {
        static const Ppu::NmtMirroring mirrorings[4] = {Ppu::NMT_0, Ppu::NMT_1, Ppu::NMT_V, Ppu::NMT_H};
        ppu->SetMirroring(mirrorings[mmc1.regs[0] & 0x3]);
        break;
      }
      default:
        break;
    }
  }

  // Mode bit 2 adds 256 to the 1K banks of the VRC2 and MMC3 modes.
  void UpdateChr() const {
    const std::uint32_t high = (mode & 0x04) ? 0x100 : 0x000;

    switch (GetMode()) {
      case MODE_VRC2:
        for (std::uint32_t slot = 0; slot < 8; ++slot) chr.Source(0).SwapBank<SIZE_1K>(slot * SIZE_1K, high | vrc2.chr[slot]);
        break;
      case MODE_MMC3: {
        // Bit 7 exchanges the pattern tables: the two 2K banks move to $1000 and the four 1K banks
        // to $0000.
        const std::uint32_t swap = (mmc3.ctrl & 0x80) ? 0x1000 : 0x0000;
        // The offset is halved because this counts in 2K units: with mode 5 and a stored 1 the
        // bank is 0x81, the same place as 1K bank 0x102.
        chr.Source(0).SwapBank<SIZE_2K>(swap | 0x0000, high >> 1 | mmc3.banks[0]);
        chr.Source(0).SwapBank<SIZE_2K>(swap | 0x0800, high >> 1 | mmc3.banks[1]);
        for (std::uint32_t i = 0; i < 4; ++i)
          chr.Source(0).SwapBank<SIZE_1K>((swap ^ 0x1000) | i * SIZE_1K, high | mmc3.banks[2 + i]);
        break;
      }
      case MODE_MMC1:
        // Bit 4 gives two separate 4K banks. Without it regs[1] chooses an even and odd pair, so
        // both 4 and 5 map banks 4 and 5.
        if (mmc1.regs[0] & 0x10)
          chr.SwapBanks<SIZE_4K, 0x0000>(mmc1.regs[1], mmc1.regs[2]);
        else
          chr.SwapBanks<SIZE_4K, 0x0000>(mmc1.regs[1] & 0x1E, mmc1.regs[1] | 0x01);
        break;
      default:
        break;
    }
  }

  // The byte as last written: bits 0-1 are the mode and bit 2 the CHR offset.
  std::uint32_t mode = MODE_VRC2;
  struct Vrc2 {
    std::uint8_t chr[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    std::uint8_t prg[2] = {0, 1};
    std::uint8_t nmt = 0;
  } vrc2;
  struct Mmc3Regs {
    // The two 2K CHR banks halved, four 1K CHR banks, two switchable and two fixed 8K PRG banks.
    std::uint8_t banks[10] = {0, 1, 4, 5, 6, 7, 0x3C, 0x3D, 0xFE, 0xFF};
    std::uint8_t ctrl = 0;
    std::uint8_t nmt = 0;
  } mmc3;
  struct Mmc1Regs {
    // The start value 0x0C maps PRG bank 0 at $8000 and bank 15 at $C000.
    std::uint8_t regs[4] = {0x0C, 0, 0, 0};
    std::uint8_t buffer = 0;
    // Bits collected so far, 0 to 4 between writes; also the position of the next bit in the
    // buffer.
    std::uint8_t shifter = 0;
  } mmc1;
  Timer::A12<Mmc3::BaseIrq, 16, 0> irq;
};

}  // namespace Vud::Core::Boards::SomeriTeam

ZVR_BOARD_FAMILY(someriTeamFamily, ZVR_BOARD_MAKER(SomeriTeam::Sl12))
