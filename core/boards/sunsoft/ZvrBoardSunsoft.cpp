// The earlier Sunsoft boards: the discrete latches Sunsoft-1 and Sunsoft-2 (two wirings),
// the Sunsoft-3 with a 16-bit CPU-cycle IRQ counter, the Sunsoft-4 whose name tables can
// come from CHR-ROM, and the DCS board, a Sunsoft-4 that maps a sub-ROM in for a limited
// number of reads.

#include <algorithm>
#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Sunsoft {

class S1 : public Board {
 public:
  using Board::Board;

 private:
  // Pokes are mapped for $6000-$7FFF alone, so PRG banking stays as the base board leaves it.
  void SubReset(bool) override { MapPokes<S1, &S1::Poke_6000>(0x6000, 0x7FFF); }

  void Poke_6000(std::uint32_t, std::uint32_t data) {
    // The PPU catches up first, so what is already due is drawn from the old CHR banks.
    ppu->Update();
    // One byte sets both 4K halves, the second from the high nibble: 0x52 puts bank 5 in the upper
    // half.
    chr.SwapBanks<SIZE_4K, 0x0000>(data, data >> 4);
  }
};

class S2a : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool) override { MapPokes<S2a, &S2a::Poke_8000>(0x8000, 0xFFFF); }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    ppu->Update();
    // Both bank numbers are decoded from the value GetBusData returns, not from the raw CPU byte,
    // so this has to come before the swaps.
    data = GetBusData(address, data);
    prg.SwapBank<SIZE_16K, 0x0000>(data >> 4);
    // Bit 7 serves twice, as the top bit of the PRG number and as bit 3 of the CHR number. For
    // 0x93 the PRG bank is 9 and the CHR bank is 8 | 3 = 11.
    chr.SwapBank<SIZE_8K, 0x0000>((data >> 4 & 0x8) | (data & 0x7));
  }
};

class S2b : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool) override { MapPokes<S2b, &S2b::Poke_8000>(0x8000, 0xFFFF); }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    data = GetBusData(address, data);
    // Bit 3 is free in this wiring because the CHR number skips it, and it picks which single name
    // table is shown.
    ppu->SetMirroring((data & 0x08) ? Ppu::NMT_1 : Ppu::NMT_0);
    prg.SwapBank<SIZE_16K, 0x0000>(data >> 4);
    chr.SwapBank<SIZE_8K, 0x0000>((data >> 4 & 0x8) | (data & 0x7));
  }
};

class S3 : public Board {
 public:
  explicit S3(const Context& context) : Board(context), irq(*context.cpu) {}

  // Counts down once per CPU cycle while enabled; on reaching 0 it signals and switches itself off.
  class Irq {
   public:
    void Reset(bool hard) {
      if (hard) *this = Irq();
    }

    bool Clock() {
      // The order of the tests matters: the count is decremented only when enabled and above 0, so
      // a count of 0 stays put and never signals. From 3, two clocks return false and the third
      // signals.
      if (!enabled || !count || --count) return false;
      enabled = 0;
      count = 0xFFFF;
      return true;
    }

    // The same clocks in closed form, for the scheduled timer.
    std::uint32_t ClocksUntilIrq() const { return enabled && count ? count : Timer::NEVER; }
    // Clocks must not exceed ClocksUntilIrq(), or the unsigned subtraction wraps past 0 and the
    // switch-off is missed. Advance(3) from a count of 3 leaves the same state as three calls to
    // Clock.
    void Advance(std::uint32_t clocks) {
      if (!enabled || !count) return;
      count -= clocks;
      if (!count) {
        enabled = 0;
        count = 0xFFFF;
      }
    }

    // After the byte that packs the write toggle and the enable.
    void Regs(Fields& each) { each.Word(count, 0xFFFF); }

    // Tested for non-zero only: a register write stores 0x10 here, a loaded state stores 1.
    std::uint32_t enabled = 0;
    std::uint32_t count = 0;
    // Says which half of count was written last; 0 means the next write goes to the high byte.
    std::uint32_t toggle = 0;
  };

  static constexpr std::uint32_t CHUNK_S3 = AsciiId<'S', '3'>::V;

 private:
  void SubReset(bool hard) override {
    // The timer stays connected on either kind of reset, so the unit's own enable decides whether
    // it counts.
    irq.Reset(hard, true);

    Map(0x8800, 0x8FFF, ChrSwap2k0());
    Map(0x9800, 0x9FFF, ChrSwap2k1());
    Map(0xA800, 0xAFFF, ChrSwap2k2());
    Map(0xB800, 0xBFFF, ChrSwap2k3());
    MapPokes<S3, &S3::Poke_C000>(0xC000, 0xCFFF);
    MapPokes<S3, &S3::Poke_D800>(0xD800, 0xDFFF);
    Map(0xE800, 0xEFFF, NmtSwapVh01());
    Map(0xF800, 0xFFFF, PrgSwap16k0());
  }

  void SubSave(State::Saver& saver) const override {
    const Irq& unit = irq.GetUnit();
    saver.Begin(CHUNK_S3).Begin(CHUNK_IRQ);
    // Bit 0 holds the enable reduced to one bit and bit 1 the toggle. SubLoad reads this byte
    // before the count, so the order is part of the format.
    saver.Write8(static_cast<std::uint8_t>(unit.toggle << 1 | (unit.enabled ? 0x1 : 0x0)));
    Fields::Save(saver, unit);
    saver.End().End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_S3) return;
    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_IRQ) {
        Irq& unit = irq.GetUnit();
        const std::uint32_t flags = loader.Read8();
        unit.toggle = flags >> 1 & 0x1;
        unit.enabled = flags & 0x1;
        Fields::Load(loader, unit);
      }
    });
  }

  void Poke_C000(std::uint32_t, std::uint32_t data) {
    // Cycles already elapsed are charged to the old count before half of it is replaced.
    irq.Update();
    Irq& unit = irq.GetUnit();
    // The toggle flips before it is tested, so after a clear the high byte comes first: writing
    // 0x12 and then 0x34 gives 0x1234.
    unit.toggle ^= 1;
    if (unit.toggle)
      unit.count = (data << 8 & 0xFF00) | (unit.count & 0x00FF);
    else
      unit.count = (unit.count & 0xFF00) | (data & 0xFF);
  }

  void Poke_D800(std::uint32_t, std::uint32_t data) {
    irq.Update();
    // Restarts the byte pair, so the next count write is taken as the high byte whatever came
    // before.
    irq.GetUnit().toggle = 0;
    irq.GetUnit().enabled = data & 0x10;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  Timer::M2<Irq, 1u> irq;
};

class S4 : public Board {
 public:
  using Board::Board;

  static constexpr std::uint32_t CHUNK_S4 = AsciiId<'S', '4'>::V;

 protected:
  void SubReset(bool hard) override {
    // A soft reset keeps the registers and only maps the ports again.
    if (hard) {
      ctrl = 0;
      nmtBanks[0] = 0x80;
      nmtBanks[1] = 0x80;
    }

    Map(0x8000, 0x8FFF, ChrSwap2k0());
    Map(0x9000, 0x9FFF, ChrSwap2k1());
    Map(0xA000, 0xAFFF, ChrSwap2k2());
    Map(0xB000, 0xBFFF, ChrSwap2k3());
    MapPokes<S4, &S4::Poke_C000>(0xC000, 0xCFFF);
    MapPokes<S4, &S4::Poke_D000>(0xD000, 0xDFFF);
    MapPokes<S4, &S4::Poke_E000>(0xE000, 0xEFFF);
    Map(0xF000, 0xFFFF, PrgSwap16k0());
  }

  // Bit 7 of the name table banks is constant, so it is stripped here and put back by SubLoad.
  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_S4);
    saver.Begin(CHUNK_REG)
        .Write8(static_cast<std::uint8_t>(ctrl))
        .Write8(static_cast<std::uint8_t>(nmtBanks[0] & 0x7F))
        .Write8(static_cast<std::uint8_t>(nmtBanks[1] & 0x7F))
        .End();
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_S4) return;

    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_REG) {
        std::uint8_t data[3];
        loader.Read(data, sizeof data);
        ctrl = data[0];
        nmtBanks[0] = data[1] | 0x80U;
        nmtBanks[1] = data[2] | 0x80U;
      }
    });
  }

 private:
  void Poke_C000(std::uint32_t, std::uint32_t data) {
    // The bank is remembered even while name tables come from RAM, and takes effect once bit 4 of
    // ctrl is set.
    nmtBanks[0] = data | 0x80;
    UpdateMirroring();
  }

  void Poke_D000(std::uint32_t, std::uint32_t data) {
    nmtBanks[1] = data | 0x80;
    UpdateMirroring();
  }

  void Poke_E000(std::uint32_t, std::uint32_t data) {
    ctrl = data;
    UpdateMirroring();
  }

  // Rebuilds all four name table slots from ctrl and nmtBanks, so each register write can store
  // its value and call this. Bits 0-1 of ctrl pick the row of the table, bit 4 the source. With
  // ctrl 0x11 and banks 0x85 and 0x86, the slots become 0x85, 0x85, 0x86, 0x86; with ctrl 0x01
  // they are pages 0, 0, 1, 1 of source 0.
  void UpdateMirroring() const {
    static constexpr std::uint8_t select[4][4] = {{0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}};

    ppu->Update();
    const std::uint8_t(&pattern)[4] = select[ctrl & 0x3];
    for (std::uint32_t slot = 0; slot < 4; ++slot) {
      if (ctrl & 0x10)
        nmt.Source(1).SwapBank<SIZE_1K>(slot * SIZE_1K, nmtBanks[pattern[slot]]);
      else
        nmt.Source(0).SwapBank<SIZE_1K>(slot * SIZE_1K, pattern[slot]);
    }
  }

  std::uint32_t ctrl = 0;
  // Kept with bit 7 set: CHR-ROM name tables always come from its upper 128K.
  std::uint32_t nmtBanks[2] = {0x80, 0x80};
};

class Dcs : public S4 {
 public:
  using S4::S4;

  // Reads of $8000-$BFFF after which the sub-ROM is switched out again.
  static constexpr std::uint32_t SUB_ROM_READS = 1784;

  static constexpr std::uint32_t CHUNK_SDC = AsciiId<'S', 'D', 'C'>::V;
  static constexpr std::uint32_t CHUNK_DBC = AsciiId<'D', 'B', 'C'>::V;

  // The counter is held to the reads there are when it loads.
  void Regs(Fields& each) {
    each(prgBank, 0x0F);
    each.Word(counter, 0xFFFF);
  }

 private:
  void SubReset(bool hard) override {
    prgBank = 0;
    // A full counter means the read window is closed; a zero written to $6000 opens it.
    counter = SUB_ROM_READS;
    // The base maps its own handler over $F000-$FFFF, so it has to run before Poke_F000 is mapped
    // there.
    S4::SubReset(hard);
    prg.SwapBanks<SIZE_16K, 0x0000>(0, 7);

    MapPokes<Dcs, &Dcs::Poke_6000>(0x6000, 0x6000);
    MapPeeks<Dcs, &Dcs::Peek_8000>(0x8000, 0xBFFF);
    MapPokes<Dcs, &Dcs::Poke_F000>(0xF000, 0xFFFF);
  }

  void SubSave(State::Saver& saver) const override {
    S4::SubSave(saver);
    SaveRegsOf(saver, CHUNK_SDC, *this, CHUNK_DBC);
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    // Each call brings one chunk, and those that are not this board's own belong to the base
    // class.
    if (id != CHUNK_SDC) {
      S4::SubLoad(loader, id);
      return;
    }

    LoadRegsOf(loader, *this, CHUNK_DBC);
    counter = std::min(counter, SUB_ROM_READS);
  }

  void Poke_6000(std::uint32_t, std::uint32_t data) {
    if (data) return;
    // Only a zero gets here. It restarts the count and maps the selected bank again, which brings
    // the sub-ROM back after it ran out.
    counter = 0;
    prg.SwapBank<SIZE_16K, 0x0000>(prgBank);
  }

  std::uint32_t Peek_8000(std::uint32_t address) {
    // Reads count only while a sub-ROM bank is selected, and the test against the limit stops the
    // counter there, so the swap happens once. It comes before the fetch, so read number 1784 is
    // already served from the main bank.
    if ((prgBank & 0x8) && counter < SUB_ROM_READS && ++counter == SUB_ROM_READS)
      prg.SwapBank<SIZE_16K, 0x0000>(prgBank & 0x7);
    return prg.Peek(address & 0x3FFF);
  }

  void Poke_F000(std::uint32_t, std::uint32_t data) {
    // Bit 3 is stored inverted, so a set bit in prgBank means sub-ROM: writing 0x02 gives 0xA, and
    // writing 0x0A gives 2.
    prgBank = (data & 0x7) | ((data & 0x8) ? 0x0 : 0x8);
    prg.SwapBank<SIZE_16K, 0x0000>(prgBank);
  }

  std::uint32_t prgBank = 0;
  std::uint32_t counter = SUB_ROM_READS;
};

}  // namespace Vud::Core::Boards::Sunsoft

ZVR_BOARD_FAMILY(sunsoftFamily, ZVR_BOARD_MAKER(Sunsoft::S1), ZVR_BOARD_MAKER(Sunsoft::S2a),
                 ZVR_BOARD_MAKER(Sunsoft::S2b), ZVR_BOARD_MAKER(Sunsoft::S3), ZVR_BOARD_MAKER(Sunsoft::S4),
                 ZVR_BOARD_MAKER(Sunsoft::Dcs))
