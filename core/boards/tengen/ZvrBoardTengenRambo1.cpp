/*
 * Bank switching and the IRQ counter for the RAMBO-1 board. Register writes land in one set of
 * bank bytes plus a control byte, and UpdateChr and UpdatePrg derive the whole mapping from them,
 * so a mode change needs no other state. Two timers, one on A12 edges and one on CPU cycles, share
 * a single counter unit, and SetCycleCounting decides which of them drives it. Saving and loading
 * carry the registers, the counter and the cycle phase.
 */
#include "core/boards/tengen/ZvrBoardTengenRambo1.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Tengen {

void Rambo1::Regs::Reset() {
  static constexpr std::uint8_t CHR[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  static constexpr std::uint8_t PRG[3] = {0, 1, 2};
  for (std::uint32_t i = 0; i < 8; ++i) chr[i] = CHR[i];
  for (std::uint32_t i = 0; i < 3; ++i) prg[i] = PRG[i];
  ctrl = 0;
}

// A soft reset leaves the counter, latch, pending reload and enable flag as they were.
void Rambo1::Irq::Unit::Reset(bool hard) {
  if (hard) {
    count = 0;
    latch = 0;
    reload = 0;
    enabled = 0;
  }
}

// With latch 3, the clock that takes the reload sets count to 4 and the next four bring it to 0,
// which raises the IRQ. After that the count restarts from 3, so the IRQ repeats every four
// clocks. Counting goes on while the IRQ is disabled; only the result is masked.
bool Rambo1::Irq::Unit::Clock() {
  if (reload) {
    reload = 0;
    count = latch ? latch + 1 : 0;
  } else if (count) {
    --count;
  } else {
    count = latch;
  }
  return !count && enabled;
}

Rambo1::Irq::Irq(Cpu& cpu, Ppu& p) : ppu(p), a12(cpu, p, unit), m2(cpu, unit) {}

// The clock source survives both kinds of reset.
void Rambo1::Irq::Reset(bool hard) {
  const bool cycles = m2.Connected();
  a12.Reset(hard);
  m2.Reset(hard, cycles);
  SetCycleCounting(cycles);
}

void Rambo1::Irq::SetCycleCounting(bool cycles) {
  m2.Connect(cycles);
  // Both timers clock the same unit, so cycle mode puts a default line in the hook to keep A12
  // edges from counting as well.
  if (cycles)
    ppu.SetAddressLineHook(Io::Line());
  else
    a12.Attach();
}

void Rambo1::Irq::Update() {
  ppu.Update();
  m2.Update();
}

void Rambo1::SubReset(bool hard) {
  irq.Reset(hard);
  if (hard) regs.Reset();

  // Only the lower 4K of each 8K window decodes.
  MapPokes<Rambo1, &Rambo1::Poke_8000>(0x8000, 0x8FFF, 0x1, 0x0);
  MapPokes<Rambo1, &Rambo1::Poke_8001>(0x8000, 0x8FFF, 0x1, 0x1);
  Map(0xA000, 0xAFFF, NmtSwapHv(), 0x1, 0x0);
  MapPokes<Rambo1, &Rambo1::Poke_C000>(0xC000, 0xCFFF, 0x1, 0x0);
  MapPokes<Rambo1, &Rambo1::Poke_C001>(0xC000, 0xCFFF, 0x1, 0x1);
  MapPokes<Rambo1, &Rambo1::Poke_E000>(0xE000, 0xEFFF, 0x1, 0x0);
  MapPokes<Rambo1, &Rambo1::Poke_E001>(0xE000, 0xEFFF, 0x1, 0x1);

  // Runs on soft resets too, where the registers kept their values and the mapping is rebuilt from
  // them.
  UpdateChr();
  UpdatePrg();
}

void Rambo1::UpdateChr() const {
  // The picture unit catches up first, so that what is already due is fetched from the old banks.
  ppu->Update();

  const std::uint32_t half = (regs.ctrl & CTRL_CHR_SWAP) ? 0x1000 : 0x0000;
  if (regs.ctrl & CTRL_CHR_1K) {
    chr.Source(0).SwapBank<SIZE_1K>(half | 0x000, regs.chr[0]);
    chr.Source(0).SwapBank<SIZE_1K>(half | 0x400, regs.chr[6]);
    chr.Source(0).SwapBank<SIZE_1K>(half | 0x800, regs.chr[1]);
    chr.Source(0).SwapBank<SIZE_1K>(half | 0xC00, regs.chr[7]);
  } else {
    // A 2K bank ignores the register's low bit: value 5 gives 2K bank 2, which is 1K banks 4 and
    // 5. R8 and R9 keep their values but have no effect in this mode.
    chr.Source(0).SwapBank<SIZE_2K>(half | 0x000, regs.chr[0] >> 1);
    chr.Source(0).SwapBank<SIZE_2K>(half | 0x800, regs.chr[1] >> 1);
  }
  // R2-R5 fill the other half: with the inversion bit set, half is 0x1000 and they go to 0x0000,
  // 0x0400, 0x0800 and 0x0C00.
  for (std::uint32_t i = 0; i < 4; ++i) chr.Source(0).SwapBank<SIZE_1K>((half ^ 0x1000) | i << 10, regs.chr[2 + i]);
}

void Rambo1::Poke_8001(std::uint32_t, std::uint32_t data) {
  // Register numbers 0-15 to R0-R5, R6, R7, R8, R9 and R15; 10-14 select nothing.
  static constexpr std::int8_t CHR_OF[16] = {0, 1, 2, 3, 4, 5, -1, -1, 6, 7, -1, -1, -1, -1, -1, -1};
  static constexpr std::int8_t PRG_OF[16] = {-1, -1, -1, -1, -1, -1, 0, 1, -1, -1, -1, -1, -1, -1, -1, 2};

  const std::uint32_t number = regs.ctrl & 0xF;
  std::uint8_t* reg = CHR_OF[number] >= 0 ? &regs.chr[CHR_OF[number]]
                      : PRG_OF[number] >= 0 ? &regs.prg[PRG_OF[number]]
                                            : nullptr;
  // Rewriting the same value changes no mapping, so the catch-up and bank swaps are skipped.
  if (!reg || *reg == data) return;

  *reg = static_cast<std::uint8_t>(data);
  if (CHR_OF[number] >= 0)
    UpdateChr();
  else
    UpdatePrg();
}

void Rambo1::SubSave(State::Saver& saver) const {
  // SubLoad reads these bytes by position, so the order here must match it.
  const std::uint8_t data[12] = {regs.ctrl,   regs.prg[0], regs.prg[1], regs.prg[2], regs.chr[0], regs.chr[1],
                                 regs.chr[2], regs.chr[3], regs.chr[4], regs.chr[5], regs.chr[6], regs.chr[7]};
  saver.Begin(CHUNK_TR1);
  saver.Begin(CHUNK_REG).Write(data, sizeof data).End();
  // A count of 256 (latch 255 just reloaded) keeps its low 8 bits, as the chip's record does.
  saver.Begin(CHUNK_IRQ)
      .Write8(static_cast<std::uint8_t>((irq.unit.enabled ? 0x1 : 0x0) | (irq.IsCycleCounting() ? 0x2 : 0x0) |
                                        (irq.unit.reload ? 0x4 : 0x0)))
      .Write8(static_cast<std::uint8_t>(irq.unit.latch))
      .Write8(static_cast<std::uint8_t>(irq.unit.count))
      .End();
  // Where the four-cycle clock stands, so that a loaded state counts on from the same cycle.
  saver.Begin(CHUNK_CLK).Write8(static_cast<std::uint8_t>(irq.m2.GetPhase())).End();
  saver.End();
}

void Rambo1::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_TR1) return;

  // A state without the clock's phase starts the four-cycle group on the next cycle.
  irq.m2.SetPhase(1);
  loader.ReadChunks([&](std::uint32_t chunk) {
    if (chunk == CHUNK_REG) {
      std::uint8_t data[12];
      loader.Read(data, sizeof data);
      regs.ctrl = data[0];
      for (std::uint32_t i = 0; i < 3; ++i) regs.prg[i] = data[1 + i];
      for (std::uint32_t i = 0; i < 8; ++i) regs.chr[i] = data[4 + i];
    } else if (chunk == CHUNK_IRQ) {
      std::uint8_t data[3];
      loader.Read(data, sizeof data);
      // Flag bits as SubSave packs them: 0x6 means a pending reload and cycle counting, with the
      // IRQ disabled.
      irq.unit.enabled = data[0] & 0x1;
      irq.unit.reload = data[0] >> 2 & 0x1;
      irq.unit.latch = data[1];
      irq.unit.count = data[2];
      irq.SetCycleCounting(data[0] & 0x2);
    } else if (chunk == CHUNK_CLK) {
      irq.m2.SetPhase(loader.Read8());
    }
  });
}

}  // namespace Vud::Core::Boards::Tengen

ZVR_BOARD_FAMILY(tengenRambo1Family, ZVR_BOARD_MAKER(Tengen::Rambo1))
