/*
 * Emulates the board's registers, memory mapping and line timing. SubReset installs the port
 * handlers and picture hooks, and each register write stores its value in regs, banks, filler or
 * spliter, then remaps PRG, CHR or the name-table accessors from that state. The interrupt side
 * runs on CPU cycles: flow.phase holds the next step of the frame and RunDetection performs it
 * once flow.next is reached, so ports that depend on irq call it first. The picture side runs on
 * the two per-line hooks, which set banks.fetchMode and the split position that the accessors
 * read. Writes that change the picture call ppu->Update before the state changes, so dots already
 * due are drawn with the old values.
 */
#include "core/boards/vud/ZvrBoardMmc5.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards {

// Picks a row of the table by W-RAM size. With 16 KB, bit 2 of the bank number picks the page, so
// banks 0-3 share page 0 and banks 4-7 share page 1; with 32 KB, banks 4-7 have no RAM and read as
// NONE.
Mmc5::Banks::Wrk::Wrk(std::uint32_t size) {
  enum : std::uint8_t { N = NONE };
  static const std::uint8_t layouts[6][8] = {
      {N, N, N, N, N, N, N, N},  // none
      {0, 0, 0, 0, 1, 1, 1, 1},  // 16 KB
      {0, 1, 2, 3, N, N, N, N},  // 32 KB
      {0, 1, 2, 3, 4, 4, 4, 4},  // 40 KB
      {0, 1, 2, 3, 4, 5, 6, 7},  // 64 KB
      {0, 0, 0, 0, N, N, N, N},  // 8 KB and any other size
  };
  const unsigned layout = size == 0          ? 0
                          : size == SIZE_16K ? 1
                          : size == SIZE_32K ? 2
                          : size == 40 * 1024 ? 3
                          : size == 64 * 1024 ? 4
                                              : 5;
  for (unsigned i = 0; i < 8; ++i) table[i] = layouts[layout][i];
}

// Banks(0) builds a layout without any RAM, so the layout found at construction is set aside and
// put back; otherwise a reset would lose the board's W-RAM.
void Mmc5::Banks::Reset() {
  const Wrk layout = wrk;
  *this = Banks(0);
  wrk = layout;
}

// The W-RAM size fixes the bank layout once, here. ExRAM becomes name-table source 1, which lets
// UpdateRenderMethod switch a slot to it like any other page.
Mmc5::Mmc5(const Context& context) : Board(context), banks(board.GetWram()), sound(context.SoundUnit(), true) {
  nmt.Source(1).Set(exRam.ram);
}

// Undoes what SubReset installed outside this object. p2001.component is null until SubReset has
// copied the port, so a board destroyed before its first reset leaves $2001 alone.
Mmc5::~Mmc5() {
  cpu->RemoveHook(Hook(this, &Hooker<Mmc5, &Mmc5::Hook_Cpu>));
  ppu->SetHActiveHook(Hook());
  ppu->SetHBlankHook(Hook());
  chr.ResetAccessor();
  nmt.ResetAccessors();
  // The picture unit's own port back on every mirror of $2001, its component with it.
  if (p2001.component) {
    for (std::uint32_t address = 0x2001; address < 0x4000; address += 8) cpu->Map(address) = p2001;
  }
}

// Reset and lifecycle ---------------------------------------------------------------------

void Mmc5::ResetState(bool hard) {
  // ExRAM's contents survive a soft reset; the registers and the timing state below go back to
  // their defaults on both kinds.
  if (hard) exRam.ram.Fill(0);
  exRam.last = 0;
  flow = Flow();
  irq = Irq();
  regs = Regs();
  banks.Reset();
  filler = Filler();
  spliter = Spliter();
}

// Installs hooks and ports first, then clears the state, then maps the banks from the cleared
// state. The order matters at the end: ResetState zeroes banks.security, and UpdatePrg has to
// follow it to make $8000-$DFFF readable again.
void Mmc5::SubReset(bool hard) {
  cpu->AddHook(Hook(this, &Hooker<Mmc5, &Mmc5::Hook_Cpu>));
  ppu->SetHActiveHook(Hook(this, &Hooker<Mmc5, &Mmc5::Hook_HActive>));
  ppu->SetHBlankHook(Hook(this, &Hooker<Mmc5, &Mmc5::Hook_HBlank>));

  // Bit 2 picks the pulse channel; its registers 1 ($5001, $5005) have no function.
  MapPokes<Mmc5, &Mmc5::Poke_5000>(0x5000, 0x5007, 0x3, 0x0);
  // The last two arguments are a mask and the value to match: of $5000-$5007 only $5002 and $5006
  // give 2 under the mask 3.
  MapPokes<Mmc5, &Mmc5::Poke_5002>(0x5000, 0x5007, 0x3, 0x2);
  MapPokes<Mmc5, &Mmc5::Poke_5003>(0x5000, 0x5007, 0x3, 0x3);
  cpu->Map(0x5010).Set(&Io::Poker<Mmc5, &Mmc5::Poke_5010>);
  cpu->Map(0x5011).Set(&Io::Poker<Mmc5, &Mmc5::Poke_5011>);
  cpu->Map(0x5015).Set(this, &Io::Peeker<Mmc5, &Mmc5::Peek_5015>, &Io::Poker<Mmc5, &Mmc5::Poke_5015>);
  cpu->Map(0x5100).Set(&Io::Poker<Mmc5, &Mmc5::Poke_5100>);
  cpu->Map(0x5101).Set(&Io::Poker<Mmc5, &Mmc5::Poke_5101>);
  cpu->Map(0x5102).Set(&Io::Poker<Mmc5, &Mmc5::Poke_5102>);
  cpu->Map(0x5103).Set(&Io::Poker<Mmc5, &Mmc5::Poke_5103>);
  cpu->Map(0x5104).Set(&Io::Poker<Mmc5, &Mmc5::Poke_5104>);
  cpu->Map(0x5105).Set(&Io::Poker<Mmc5, &Mmc5::Poke_5105>);
  cpu->Map(0x5106).Set(&Io::Poker<Mmc5, &Mmc5::Poke_5106>);
  cpu->Map(0x5107).Set(&Io::Poker<Mmc5, &Mmc5::Poke_5107>);
  cpu->Map(0x5113).Set(&Io::Poker<Mmc5, &Mmc5::Poke_5113>);
  MapPokes<Mmc5, &Mmc5::Poke_5114>(0x5114, 0x5117);
  MapPokes<Mmc5, &Mmc5::Poke_5120>(0x5120, 0x5127);
  MapPokes<Mmc5, &Mmc5::Poke_5128>(0x5128, 0x512B);
  cpu->Map(0x5130).Set(&Io::Poker<Mmc5, &Mmc5::Poke_5130>);
  cpu->Map(0x5200).Set(&Io::Poker<Mmc5, &Mmc5::Poke_5200>);
  cpu->Map(0x5201).Set(&Io::Poker<Mmc5, &Mmc5::Poke_5201>);
  cpu->Map(0x5202).Set(&Io::Poker<Mmc5, &Mmc5::Poke_5202>);
  cpu->Map(0x5203).Set(&Io::Poker<Mmc5, &Mmc5::Poke_5203>);
  cpu->Map(0x5204).Set(this, &Io::Peeker<Mmc5, &Mmc5::Peek_5204>, &Io::Poker<Mmc5, &Mmc5::Poke_5204>);
  cpu->Map(0x5205).Set(this, &Io::Peeker<Mmc5, &Mmc5::Peek_5205>, &Io::Poker<Mmc5, &Mmc5::Poke_5205>);
  cpu->Map(0x5206).Set(this, &Io::Peeker<Mmc5, &Mmc5::Peek_5206>, &Io::Poker<Mmc5, &Mmc5::Poke_5206>);

  MapPeeks<Mmc5, &Mmc5::Peek_5C00>(0x5C00, 0x5FFF);
  MapPokes<Mmc5, &Mmc5::Poke_5C00>(0x5C00, 0x5FFF);
  MapPeeks<Mmc5, &Mmc5::Peek_6000>(0x6000, 0x7FFF);
  MapPokes<Mmc5, &Mmc5::Poke_6000>(0x6000, 0x7FFF);
  // The range stops at $DFFF because the window at $E000 holds ROM in every PRG mode, so it needs
  // neither the security check nor a RAM write path.
  MapPeeks<Mmc5, &Mmc5::Peek_8000>(0x8000, 0xDFFF);
  MapPokes<Mmc5, &Mmc5::Poke_8000>(0x8000, 0xDFFF);

  // The picture unit installed its own $2001 handlers in its reset; they are chained. The
  // loop stays: these entries take this board as their component, which the installer keeps.
  p2001 = cpu->Map(0x2001);
  // The copy above has to be taken before this loop. Were this board's own handler in the port
  // when it was copied, Peek_2001 would call itself without end.
  for (std::uint32_t address = 0x2001; address < 0x4000; address += 8)
    cpu->Map(address).Set(this, &Io::Peeker<Mmc5, &Mmc5::Peek_2001>, &Io::Poker<Mmc5, &Mmc5::Poke_2001>);

  // Direct pointers to the two 1 KB pages of source 0, so that SourceByte can read either page
  // whatever the slots are mapped to.
  ciram[0] = nmt.GetSource(0).Mem(0x000);
  ciram[1] = nmt.GetSource(0).Mem(0x400);

  ResetState(hard);

  UpdatePrg();
  UpdateChrA();
  UpdateRenderMethod();
}

// Finishes the lines still due in the old frame, then rearms the sequence. Line times count from
// the start of a frame, and next = 0 makes the next RunDetection enter VBlank at once.
void Mmc5::Sync(Event event, Input::Controllers*) {
  if (event != EVENT_END_FRAME) return;

  RunDetection();
  flow.next = 0;
  flow.phase = &Mmc5::VBlank;
}

// Scanline detection ----------------------------------------------------------------------

bool Mmc5::IsDue() const { return cpu->GetCycles() >= flow.next; }

// One line is 341 dots; GetClock gives the length of a dot in the unit that flow.next and the CPU
// cycle count share.
std::uint32_t Mmc5::LineLength() const { return 341 * ppu->GetClock(); }

// The wait from the frame's start to its pre-render line: 70 lines on the RP2C07, the PAL chip,
// and 20 on the others.
std::uint32_t Mmc5::PreRenderStart() const { return (ppu->GetModel() == PPU_RP2C07 ? 70 : 20) * LineLength(); }

bool Mmc5::Sprites8x16() const { return ppu->GetCtrl(0) & 0x20; }

// Each phase sets the time of the next one, then either calls it directly, if that time has passed
// too, or stores it in flow.phase. One late call therefore catches up on all the phases it missed.
void Mmc5::VBlank() {
  flow.next = PreRenderStart();
  if (IsDue())
    HDummy();
  else
    flow.phase = &Mmc5::HDummy;
}

// The pre-render line. With rendering on it takes irq.count from -2 to -1, the first of the two
// steps that bring the counter to 0 on the first visible line.
void Mmc5::HDummy() {
  const bool rendering = ppu->IsEnabled();
  if (rendering) ++irq.count;

  // The shortened pre-render line pulls every later line one dot earlier.
  flow.next += LineLength() - (rendering && ppu->IsShortFrame() ? ppu->GetClock() : 0);
  if (IsDue())
    HActive0();
  else
    flow.phase = &Mmc5::HActive0;
}

// The first visible line. With rendering on, the counter steps once more, the in-frame flag goes
// up and a pending interrupt from the frame before is dropped; only the enable bit is kept.
void Mmc5::HActive0() {
  if (ppu->IsEnabled()) {
    ++irq.count;
    irq.state = (irq.state & IRQ_ENABLED) | IRQ_FRAME;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }

  flow.scanline = 0;
  flow.next += LineLength();
  if (IsDue())
    HActiveX();
  else
    flow.phase = &Mmc5::HActiveX;
}

void Mmc5::HActiveX() {
  flow.phase = &Mmc5::HActiveX;

  while (IsDue()) {
    ++flow.scanline;

    if (ppu->IsEnabled()) {
      const std::int32_t old = irq.count++;
      if (irq.count == static_cast<std::int32_t>(irq.target) && old != -1) {
        irq.state |= IRQ_PENDING;
        // flow.next still holds the start of the line being handled, so the interrupt is dated to
        // that line even when the loop runs late.
        if (irq.state & IRQ_ENABLED) cpu->DoIRQ(Cpu::IRQ_EXT, flow.next);
      } else if ((irq.state & (IRQ_PENDING | IRQ_ENABLED)) == (IRQ_PENDING | IRQ_ENABLED)) {
        // An interrupt that is pending and enabled is raised again on each later line until $5204
        // is read or the enable bit is cleared.
        cpu->DoIRQ(Cpu::IRQ_EXT, flow.next);
      }
    }

    flow.next += LineLength();

    if (flow.scanline > 239) {
      irq.count = -2;
      flow.next = 0xFFFFFFFF;
      irq.state &= ~std::uint32_t{IRQ_FRAME};
      ppu->Update(0, 0);
      banks.fetchMode = FETCH_NONE;
      spliter.inside = false;
      UpdateChr();
      break;
    }
  }
}

void Mmc5::Hook_Cpu() { RunDetection(); }

// Sprite fetches start here. With 8x16 sprites they take set A; with 8x8 sprites both hooks choose
// the set written last, so sprites and background share it.
void Mmc5::Hook_HBlank() {
  spliter.inside = false;
  banks.fetchMode = FETCH_SP;

  if (!ppu->IsEnabled()) return;
  if (!banks.lastChrB || Sprites8x16())
    UpdateChrA();
  else
    UpdateChrB();
}

// Background fetches start here, from set B with 8x16 sprites. Fetch mode and split state follow
// the line even where rendering is off and the rest is skipped.
void Mmc5::Hook_HActive() {
  banks.fetchMode = FETCH_BG;

  if (!ppu->IsEnabled()) return;
  // ClockSpliter steps the column before using it, so 31 makes the line's first tile fetch land on
  // column 0.
  spliter.x = 31;
  // The split has its own row counter: it reloads from yStart when the pixel counter reads
  // 0xFFFFFFFF, and otherwise goes down one line, from 239 back to 0.
  if (ppu->GetPixelCycles() == 0xFFFFFFFF)
    spliter.y = spliter.yStart;
  else
    spliter.y = spliter.y == 239 ? 0 : spliter.y + 1;

  if (banks.lastChrB || Sprites8x16())
    UpdateChrB();
  else
    UpdateChrA();
}

// Banking ---------------------------------------------------------------------------------

template <std::uint32_t Address>
void Mmc5::SwapPrg8Ex(std::uint32_t value) {
  // Address counts from $8000, and the $8000 window's bits lie one above those of $6000. For
  // Address 0x4000, the $C000 window, the shift is 3, giving 0x020 for reading and 0x200 for RAM.
  const std::uint32_t readable = SECURITY_READ_6 << (1 + Address / SIZE_8K);
  const std::uint32_t ram = SECURITY_RAM_6 << (1 + Address / SIZE_8K);

  // Bit 7 picks ROM. Clearing the RAM bit makes Poke_8000 drop writes to this window.
  if (value & 0x80) {
    prg.SwapBank<SIZE_8K, Address>(value & 0x7F);
    banks.security = (banks.security | readable) & ~ram;
    return;
  }

  const std::uint32_t page = banks.wrk[value];
  if (page == Banks::Wrk::NONE) {
    // Without RAM behind the bank number the old mapping stays in place, but with both bits clear
    // the handlers no longer reach it.
    banks.security &= ~(readable | ram);
  } else {
    prg.Source(1).SwapBank<SIZE_8K, Address>(page);
    banks.security |= readable | ram;
  }
}

// Rebuilds the PRG windows and their access bits from prgMode and the four registers. Registers
// count in 8 KB units, so a 32 KB bank number is the register shifted right by 2 and a 16 KB one
// by 1.
void Mmc5::UpdatePrg() {
  switch (regs.prgMode) {
    case 0:
      prg.SwapBank<SIZE_32K, 0x0000>(banks.prg[3] >> 2);
      // 0x3B8 covers the read and RAM bits of $8000, $A000 and $C000. One ROM bank fills them all,
      // so the three read bits (0x038) come on and the RAM bits go off.
      banks.security = (banks.security & ~0x3B8U) | 0x038U;
      break;

    case 1:
      // Forcing bit 0 to 0 and then 1 makes two neighbouring 8 KB pages act as one 16 KB bank. Bit
      // 7 passes through unchanged, so both halves are ROM or both are RAM.
      SwapPrg8Ex<0x0000>(banks.prg[1] & 0xFEU);
      SwapPrg8Ex<0x2000>(banks.prg[1] | 0x01U);
      prg.SwapBank<SIZE_16K, 0x4000>(banks.prg[3] >> 1);
      // The 16 KB ROM bank covers $C000, so that window alone has its bits set here; SwapPrg8Ex
      // has dealt with the two below it.
      banks.security = (banks.security & ~0x200U) | 0x020U;
      break;

    default: {
      // Mode 2 pairs register 1 into one 16K bank at $8000; mode 3 gives each 8K its register.
      const bool paired = regs.prgMode == 2;
      SwapPrg8Ex<0x0000>(paired ? banks.prg[1] & 0xFEU : banks.prg[0]);
      SwapPrg8Ex<0x2000>(paired ? banks.prg[1] | 0x01U : banks.prg[1]);
      SwapPrg8Ex<0x4000>(banks.prg[2]);
      prg.SwapBank<SIZE_8K, 0x6000>(banks.prg[3]);
      break;
    }
  }
}

// Set A has eight registers; set B has four, which both pattern halves repeat.
void Mmc5::SwapChrSet(const std::uint32_t* set, std::uint32_t mask) const {
  // The last register of each group names the bank. In mode 2, set A uses registers 1, 3, 5 and 7;
  // with the mask 3 of set B these become 1, 3, 1 and 3.
  const auto r = [set, mask](std::uint32_t i) { return set[i & mask]; };
  switch (regs.chrMode) {
    case 0:
      chr.SwapBank<SIZE_8K, 0x0000>(r(7));
      break;
    case 1:
      chr.SwapBanks<SIZE_4K, 0x0000>(r(3), r(7));
      break;
    case 2:
      chr.SwapBanks<SIZE_2K, 0x0000>(r(1), r(3), r(5), r(7));
      break;
    default:
      chr.SwapBanks<SIZE_1K, 0x0000>(r(0), r(1), r(2), r(3), r(4), r(5), r(6), r(7));
      break;
  }
}

// Maps the set written last, for moments when no fetch mode decides between the two.
void Mmc5::UpdateChr() const {
  if (banks.lastChrB)
    UpdateChrB();
  else
    UpdateChrA();
}

void Mmc5::UpdateChrAfterWrite() const {
  // During rendering with 8x16 sprites the per-line hooks choose the set.
  if (Sprites8x16() && ppu->IsEnabled() && ppu->GetScanline() != 240) return;
  UpdateChr();
}

// Name tables and patterns ----------------------------------------------------------------

void Mmc5::UpdateRenderMethod() {
  ppu->Update(0, 0);

  typedef Io::Port::Peeker Peeker;
  static const Peeker nts[4][4] = {
      {&Io::Peeker<Mmc5, &Mmc5::Access_Nt<NT_PLAIN, 0>>, &Io::Peeker<Mmc5, &Mmc5::Access_Nt<NT_PLAIN, 1>>,
       &Io::Peeker<Mmc5, &Mmc5::Access_Nt<NT_PLAIN, 2>>, &Io::Peeker<Mmc5, &Mmc5::Access_Nt<NT_PLAIN, 3>>},
      {&Io::Peeker<Mmc5, &Mmc5::Access_Nt<NT_EXT, 0>>, &Io::Peeker<Mmc5, &Mmc5::Access_Nt<NT_EXT, 1>>,
       &Io::Peeker<Mmc5, &Mmc5::Access_Nt<NT_EXT, 2>>, &Io::Peeker<Mmc5, &Mmc5::Access_Nt<NT_EXT, 3>>},
      {&Io::Peeker<Mmc5, &Mmc5::Access_Nt<NT_SPLIT, 0>>, &Io::Peeker<Mmc5, &Mmc5::Access_Nt<NT_SPLIT, 1>>,
       &Io::Peeker<Mmc5, &Mmc5::Access_Nt<NT_SPLIT, 2>>, &Io::Peeker<Mmc5, &Mmc5::Access_Nt<NT_SPLIT, 3>>},
      {&Io::Peeker<Mmc5, &Mmc5::Access_Nt<NT_EXT_SPLIT, 0>>, &Io::Peeker<Mmc5, &Mmc5::Access_Nt<NT_EXT_SPLIT, 1>>,
       &Io::Peeker<Mmc5, &Mmc5::Access_Nt<NT_EXT_SPLIT, 2>>, &Io::Peeker<Mmc5, &Mmc5::Access_Nt<NT_EXT_SPLIT, 3>>},
  };
  static const Peeker patterns[4] = {
      &Io::Peeker<Mmc5, &Mmc5::Access_CRom>, &Io::Peeker<Mmc5, &Mmc5::Access_CRomExt>,
      &Io::Peeker<Mmc5, &Mmc5::Access_CRomSplit>, &Io::Peeker<Mmc5, &Mmc5::Access_CRomExtSplit>};

  // ExRAM modes 2 and 3 keep ExRAM away from the screen: no extended attributes, a zero slot.
  const bool split = spliter.ctrl & 0x80;
  const bool ext = regs.exRamMode == 1;
  const bool exRamShown = regs.exRamMode < 2;
  // NT_EXT is 1 and NT_SPLIT is 2, so their OR gives a number from 0 to 3 that indexes both tables
  // above.
  const unsigned kind = regs.exRamMode >= 2 ? NT_PLAIN : (split ? NT_SPLIT : NT_PLAIN) | (ext ? NT_EXT : NT_PLAIN);

  for (std::uint32_t slot = 0; slot < 4; ++slot) {
    // Each slot takes two bits, the lowest slot in the lowest bits: 0x44 gives sources 0, 1, 0, 1
    // for slots 0 to 3.
    const std::uint32_t source = banks.nmt >> (slot * 2) & 0x3;
    if (source == 2 && !exRamShown)
      nmt.SetAccessor(slot, this, &Io::Peeker<Mmc5, &Mmc5::Access_Nt_Zero>);
    else
      nmt.SetAccessor(slot, this, nts[kind][source]);

    // The accessors fetch their bytes without this mapping. Fill slots and a hidden ExRAM slot are
    // left on page 0 of source 0.
    if (source == 2 && exRamShown)
      nmt.Source(1).SwapBank<SIZE_1K>(slot * SIZE_1K, 0);
    else
      nmt.Source(0).SwapBank<SIZE_1K>(slot * SIZE_1K, source == 1 ? 1 : 0);
  }

  chr.SetAccessor(this, patterns[kind]);
}

// Moves the split one tile on and tells whether that tile lies inside it. Access_Nt must call it
// once per background tile fetch, since each call advances the column.
bool Mmc5::ClockSpliter() {
  if (banks.fetchMode != FETCH_BG) return false;

  spliter.x = (spliter.x + 1) & 0x1F;
  // Bit 6 picks the side. With a limit of 10 and bit 6 clear, columns 0-9 are inside; with bit 6
  // set, columns 10-31 are.
  spliter.inside = (spliter.x < (spliter.ctrl & 0x1F)) != ((spliter.ctrl & 0x40) != 0);
  // Row times 32 plus column: y = 17 is in tile row 2, so (17 & 0xF8) * 4 = 64, and with x = 5 the
  // tile is 69.
  if (spliter.inside) spliter.tile = (spliter.y & 0xF8) * 4 + spliter.x;
  return spliter.inside;
}

std::uint32_t Mmc5::GetSpliterAttribute() const {
  const std::uint32_t tile = spliter.tile;
  // The attribute byte covers 4x4 tiles. Tile 69, row 2 and column 5, uses byte 0x3C1, and the
  // shift below comes to 4, its lower left quarter.
  const std::uint32_t byte = exRam.ram[0x3C0 | (tile >> 4 & 0x38) | (tile >> 2 & 0x7)];
  return Repeat2(byte >> ((tile >> 4 & 0x4) | (tile & 0x2)));
}

// The ExRAM byte latched by the last tile fetch gives the low six bits of a 4 KB bank and chrHigh
// the two above. With chrHigh 0x40 and a byte of 0x85 the bank is 0x45, at 0x45000. The mask keeps
// the result within the CHR memory.
std::uint32_t Mmc5::GetExtPattern(std::uint32_t address) const {
  const Ram& source = chr.GetSource(0);
  return source[((banks.chrHigh + (exRam.last & 0x3F)) * SIZE_4K + (address & 0xFFF)) & source.Masking()];
}

// spliter.chrBank is already a byte offset, so only the low 12 bits of the address are added to
// it.
std::uint32_t Mmc5::GetSpliterPattern(std::uint32_t address) const {
  const Ram& source = chr.GetSource(0);
  return source[((address & 0xFFF) + spliter.chrBank) & source.Masking()];
}

template <unsigned Source>
std::uint32_t Mmc5::SourceByte(std::uint32_t offset) const {
  switch (Source) {
    case 0:
      return ciram[0][offset];
    case 1:
      return ciram[1][offset];
    case 2:
      return exRam.ram[offset];
    default:
      // The fill source has no memory: each tile offset gives the same tile and each attribute
      // offset the same attribute.
      return offset < TILE_AREA ? filler.tile : filler.attribute;
  }
}

template <unsigned Kind, unsigned Source>
std::uint32_t Mmc5::Access_Nt(std::uint32_t offset) {
  const bool split = Kind & NT_SPLIT;
  const bool ext = Kind & NT_EXT;

  if (offset < TILE_AREA) {
    if (split && ClockSpliter()) return exRam.ram[spliter.tile];
    // Keeps the ExRAM byte for this tile: the attribute fetch below uses its top two bits and
    // GetExtPattern its low six, so the tile fetch has to come first.
    if (ext) exRam.last = exRam.ram[offset];
    return SourceByte<Source>(offset);
  }

  if (split && spliter.inside) return GetSpliterAttribute();
  if (ext) return Repeat2(exRam.last >> 6);
  return SourceByte<Source>(offset);
}

std::uint32_t Mmc5::Access_Nt_Zero(std::uint32_t) { return 0; }

std::uint32_t Mmc5::Access_CRom(std::uint32_t address) { return chr.Peek(address); }

std::uint32_t Mmc5::Access_CRomExt(std::uint32_t address) {
  // Extended banks apply to the background only; sprite fetches keep the ordinary CHR banks.
  return banks.fetchMode == FETCH_BG ? GetExtPattern(address) : chr.Peek(address);
}

std::uint32_t Mmc5::Access_CRomSplit(std::uint32_t address) {
  // Hook_HBlank clears the inside flag before sprites are fetched, so they never take the split's
  // bank.
  return spliter.inside ? GetSpliterPattern(address) : chr.Peek(address);
}

std::uint32_t Mmc5::Access_CRomExtSplit(std::uint32_t address) {
  return spliter.inside ? GetSpliterPattern(address) : Access_CRomExt(address);
}

// Ports -----------------------------------------------------------------------------------

std::uint32_t Mmc5::Peek_5204(std::uint32_t) {
  RunDetection();
  const std::uint32_t status = irq.state & (IRQ_PENDING | IRQ_FRAME);
  irq.state &= ~std::uint32_t{IRQ_PENDING};
  cpu->ClearIRQ(Cpu::IRQ_EXT);
  return status;
}

std::uint32_t Mmc5::Peek_5C00(std::uint32_t address) {
  // In modes 0 and 1 the CPU cannot read ExRAM and gets the high byte of the address, such as 0x5C
  // for $5C00.
  return regs.exRamMode >= 2 ? exRam.ram[address - 0x5C00] : address >> 8;
}

std::uint32_t Mmc5::Peek_6000(std::uint32_t address) {
  return (banks.security & SECURITY_READ_6) ? wrk.Peek(address & 0x1FFF) : address >> 8;
}

std::uint32_t Mmc5::Peek_8000(std::uint32_t address) {
  // $8000, $A000 and $C000 give windows 0, 1 and 2. For $A000 the read bit is therefore 0x004
  // shifted by 2, or 0x010.
  const std::uint32_t window = (address >> 13) - 4;
  return (banks.security & SECURITY_READ_6 << (1 + window)) ? prg.Peek(address & 0x7FFF) : address >> 8;
}

void Mmc5::Poke_5100(std::uint32_t, std::uint32_t data) {
  if (regs.prgMode == (data & 0x3)) return;
  regs.prgMode = data & 0x3;
  UpdatePrg();
}

void Mmc5::Poke_5101(std::uint32_t, std::uint32_t data) {
  if (regs.chrMode == (data & 0x3)) return;
  ppu->Update(0, 0);
  regs.chrMode = data & 0x3;
  UpdateChrAfterWrite();
}

// One half of the write protection. W-RAM takes writes only while $5102 holds 2 and $5103 holds 1;
// other values lock it again.
void Mmc5::Poke_5102(std::uint32_t, std::uint32_t data) {
  banks.security = (banks.security & ~std::uint32_t{SECURITY_WRITE_A}) | (data == 2 ? std::uint32_t{SECURITY_WRITE_A} : 0U);
}

void Mmc5::Poke_5103(std::uint32_t, std::uint32_t data) {
  banks.security = (banks.security & ~std::uint32_t{SECURITY_WRITE_B}) | (data == 1 ? std::uint32_t{SECURITY_WRITE_B} : 0U);
}

void Mmc5::Poke_5104(std::uint32_t, std::uint32_t data) {
  if (regs.exRamMode == (data & 0x3)) return;
  regs.exRamMode = data & 0x3;
  UpdateRenderMethod();
}

void Mmc5::Poke_5105(std::uint32_t, std::uint32_t data) {
  if (banks.nmt == data) return;
  banks.nmt = data;
  UpdateRenderMethod();
}

void Mmc5::Poke_5106(std::uint32_t, std::uint32_t data) {
  // Only a slot on the fill source shows the change.
  if ((banks.nmt << 1) & banks.nmt) ppu->Update(0, 0);
  filler.tile = data;
}

void Mmc5::Poke_5107(std::uint32_t, std::uint32_t data) {
  if ((banks.nmt << 1) & banks.nmt) ppu->Update(0, 0);
  filler.attribute = Repeat2(data);
}

// Maps W-RAM at $6000-$7FFF. ROM cannot appear here, so the read and RAM bits go on and off
// together.
void Mmc5::Poke_5113(std::uint32_t, std::uint32_t data) {
  const std::uint32_t page = banks.wrk[data];
  if (page == Banks::Wrk::NONE) {
    banks.security &= ~std::uint32_t{SECURITY_READ_6 | SECURITY_RAM_6};
  } else {
    wrk.SwapBank<SIZE_8K, 0x0000>(page);
    banks.security |= SECURITY_READ_6 | SECURITY_RAM_6;
  }
}

void Mmc5::Poke_5114(std::uint32_t address, std::uint32_t data) {
  std::uint8_t& bank = banks.prg[address - 0x5114];
  if (bank == data) return;
  bank = static_cast<std::uint8_t>(data);
  UpdatePrg();
}

void Mmc5::Poke_5120(std::uint32_t address, std::uint32_t data) {
  // chrHigh already sits at bits 6-7, so two more places bring it to bits 8-9: with 1 in $5130,
  // writing 0x12 stores bank 0x112.
  const std::uint32_t value = data | banks.chrHigh << 2;
  std::uint32_t& bank = banks.chrA[address & 0x7];
  // An equal value may be skipped only if set A was also the last one written, because the write
  // itself makes set A current.
  if (!banks.lastChrB && bank == value) return;

  ppu->Update(0, 0);
  bank = value;
  banks.lastChrB = false;
  UpdateChrAfterWrite();
}

void Mmc5::Poke_5128(std::uint32_t address, std::uint32_t data) {
  const std::uint32_t value = data | banks.chrHigh << 2;
  std::uint32_t& bank = banks.chrB[address & 0x3];
  if (banks.lastChrB && bank == value) return;

  ppu->Update(0, 0);
  bank = value;
  banks.lastChrB = true;
  UpdateChrAfterWrite();
}

// Bank registers already written keep their old high bits; only later writes pick these up.
// Extended attributes read chrHigh on every fetch, which is why the picture is caught up first.
void Mmc5::Poke_5130(std::uint32_t, std::uint32_t data) {
  const std::uint32_t high = (data & 0x3) << 6;
  if (banks.chrHigh == high) return;
  ppu->Update(0, 0);
  banks.chrHigh = high;
}

void Mmc5::Poke_5200(std::uint32_t, std::uint32_t data) {
  if (spliter.ctrl == data) return;
  ppu->Update(0, 0);
  spliter.ctrl = data;
  UpdateRenderMethod();
}

void Mmc5::Poke_5201(std::uint32_t, std::uint32_t data) {
  // Keeps the start row below 240: 240 becomes 224 and 255 becomes 239.
  const std::uint32_t row = data >= 240 ? data - 16 : data;
  if (spliter.yStart == row) return;
  ppu->Update(0, 0);
  spliter.yStart = row;
}

void Mmc5::Poke_5202(std::uint32_t, std::uint32_t data) {
  const std::uint32_t bank = data << 12;
  if (spliter.chrBank == bank) return;
  ppu->Update(0, 0);
  spliter.chrBank = bank;
}

void Mmc5::Poke_5203(std::uint32_t, std::uint32_t data) {
  // Lines that have already gone by must be compared with the old target before it changes.
  RunDetection();
  irq.target = data;
}

void Mmc5::Poke_5204(std::uint32_t, std::uint32_t data) {
  RunDetection();
  if (data & 0x80) {
    irq.state |= IRQ_ENABLED;
    // Enabling while an interrupt is pending raises it at once. Disabling below drops the line but
    // keeps the pending bit, so a later enable can still raise it.
    if (irq.state & IRQ_PENDING) cpu->DoIRQ(Cpu::IRQ_EXT, cpu->GetCycles());
  } else {
    irq.state &= ~std::uint32_t{IRQ_ENABLED};
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }
}

void Mmc5::Poke_5C00(std::uint32_t address, std::uint32_t data) {
  switch (regs.exRamMode) {
    case 3:
      return;
    case 2:
      exRam.ram[address - 0x5C00] = static_cast<std::uint8_t>(data);
      return;
    default:
      // While the picture unit owns ExRAM outside a frame, a write lands as 0.
      ppu->Update(0, 0);
      // Brings the in-frame flag up to date, since it decides below whether the byte or a zero is
      // stored.
      RunDetection();
      exRam.ram[address - 0x5C00] = (irq.state & IRQ_FRAME) ? static_cast<std::uint8_t>(data) : 0;
      return;
  }
}

void Mmc5::Poke_6000(std::uint32_t address, std::uint32_t data) {
  // All three bits are needed: RAM in the window and both write locks open.
  const std::uint32_t needed = SECURITY_RAM_6 | SECURITY_WRITE;
  if ((banks.security & needed) == needed) wrk.Poke(address & 0x1FFF, data);
}

void Mmc5::Poke_8000(std::uint32_t address, std::uint32_t data) {
  const std::uint32_t window = (address >> 13) - 4;
  const std::uint32_t needed = SECURITY_RAM_6 << (1 + window) | SECURITY_WRITE;
  if ((banks.security & needed) == needed) prg.Poke(address & 0x7FFF, data);
}

void Mmc5::Poke_2001(std::uint32_t address, std::uint32_t data) {
  // Lines before this write must be counted under the old rendering state, so this comes before
  // the write is passed on.
  RunDetection();
  // With background and sprites both off the board leaves the frame: the counter starts over at -2
  // and the in-frame flag drops until HActive0 next runs with rendering on.
  if (!(data & 0x18)) {
    banks.fetchMode = FETCH_NONE;
    spliter.inside = false;
    irq.count = -2;
    irq.state &= ~std::uint32_t{IRQ_FRAME};
  }
  p2001.Poke(address, data);
}

// Save state ------------------------------------------------------------------------------

void Mmc5::SubSave(State::Saver& saver) const {
  saver.Begin(CHUNK_MM5);

  std::uint8_t reg[32];
  reg[0] = static_cast<std::uint8_t>(regs.prgMode | regs.chrMode << 2 | regs.exRamMode << 4);
  for (unsigned i = 0; i < 4; ++i) reg[1 + i] = banks.prg[i];
  // Only the write locks and the $6000 bits are saved; UpdatePrg works out the bits of the other
  // windows after a load.
  reg[5] = static_cast<std::uint8_t>(banks.security & SECURITY_SAVED);
  reg[6] = static_cast<std::uint8_t>(banks.nmt);
  for (unsigned i = 0; i < 8; ++i) reg[7 + i] = static_cast<std::uint8_t>(banks.chrA[i]);
  for (unsigned i = 0; i < 4; ++i) reg[15 + i] = static_cast<std::uint8_t>(banks.chrB[i]);
  reg[19] = reg[20] = reg[21] = 0;
  for (unsigned i = 0; i < 4; ++i) {
    // Banks have ten bits, so bits 8-9 of four banks share a byte, two bits each. If chrA[1] is
    // 0x212, reg[8] holds 0x12 and this byte gets 0x08.
    reg[19] |= static_cast<std::uint8_t>((banks.chrA[i] >> 8 & 0x3) << (i * 2));
    reg[20] |= static_cast<std::uint8_t>((banks.chrA[4 + i] >> 8 & 0x3) << (i * 2));
    reg[21] |= static_cast<std::uint8_t>((banks.chrB[i] >> 8 & 0x3) << (i * 2));
  }
  reg[22] = static_cast<std::uint8_t>(banks.chrHigh >> 6 | (banks.lastChrB ? 0x80 : 0x00));
  reg[23] = static_cast<std::uint8_t>(filler.tile);
  // Packs the row of the split tile into the top five bits and the fill attribute into the low
  // two. Tile 69 is row 2, stored as 0x10, with its column 5 in reg[29].
  reg[24] = static_cast<std::uint8_t>((spliter.tile >> 5 & 0x1F) << 3 | (filler.attribute & 0x3));
  reg[25] = static_cast<std::uint8_t>(exRam.last);
  reg[26] = static_cast<std::uint8_t>(spliter.ctrl);
  reg[27] = static_cast<std::uint8_t>(spliter.yStart);
  reg[28] = static_cast<std::uint8_t>(spliter.chrBank >> 12);
  reg[29] = static_cast<std::uint8_t>(spliter.tile & 0x1F);
  reg[30] = static_cast<std::uint8_t>(spliter.x);
  reg[31] = static_cast<std::uint8_t>(spliter.y);

  saver.Begin(CHUNK_REG).Write(reg, sizeof(reg)).End();
  saver.Begin(CHUNK_MUL).Write8(regs.mul[0]).Write8(regs.mul[1]).End();
  saver.Begin(CHUNK_IRQ)
      .Write8(static_cast<std::uint8_t>(irq.state))
      .Write8(static_cast<std::uint8_t>(irq.target))
      .End();
  saver.Begin(CHUNK_RAM).Compress(exRam.ram.Mem(), EXRAM_SIZE).End();
  sound.SaveState(saver, CHUNK_SND);

  saver.End();
}

// Reads the sub-chunks in whatever order they come and skips unknown ones. Only registers and
// memory are restored there, so the mappings are rebuilt from them afterwards.
void Mmc5::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_MM5) return;

  loader.ReadChunks([&](std::uint32_t chunk) {
    switch (chunk) {
      case CHUNK_REG: {
        std::uint8_t reg[32];
        loader.Read(reg, sizeof(reg));
        regs.prgMode = reg[0] & 0x3;
        regs.chrMode = reg[0] >> 2 & 0x3;
        regs.exRamMode = reg[0] >> 4 & 0x3;
        for (unsigned i = 0; i < 4; ++i) banks.prg[i] = reg[1 + i];
        banks.security = reg[5] & SECURITY_SAVED;
        banks.nmt = reg[6];
        for (unsigned i = 0; i < 4; ++i) {
          banks.chrA[i] = reg[7 + i] | (reg[19] >> (i * 2) & 0x3U) << 8;
          banks.chrA[4 + i] = reg[11 + i] | (reg[20] >> (i * 2) & 0x3U) << 8;
          banks.chrB[i] = reg[15 + i] | (reg[21] >> (i * 2) & 0x3U) << 8;
        }
        banks.chrHigh = (reg[22] & 0x3U) << 6;
        banks.lastChrB = reg[22] & 0x80;
        filler.tile = reg[23];
        filler.attribute = Repeat2(reg[24]);
        exRam.last = reg[25];
        spliter.ctrl = reg[26];
        // The split rows are capped at 239 and the column at 31, so a tile index made from them
        // stays inside the name table.
        spliter.yStart = reg[27] < 239 ? reg[27] : 239;
        spliter.chrBank = std::uint32_t{reg[28]} << 12;
        // Undoes the packing: 0x10 * 4 = 64, the mask removes the attribute bits, and column 5
        // gives tile 69 again.
        spliter.tile = (reg[24] * 4U & 0x3E0) | (reg[29] & 0x1FU);
        spliter.x = reg[30] & 0x1FU;
        spliter.y = reg[31] < 239 ? reg[31] : 239;
        break;
      }
      case CHUNK_MUL:
        regs.mul[0] = loader.Read8();
        regs.mul[1] = loader.Read8();
        break;
      case CHUNK_IRQ:
        // The in-frame flag is not taken from the state; it stays clear until HActive0 sets it.
        irq.state = loader.Read8() & (IRQ_ENABLED | IRQ_PENDING);
        irq.target = loader.Read8();
        break;
      case CHUNK_RAM:
        loader.Uncompress(exRam.ram.Mem(), EXRAM_SIZE);
        break;
      case CHUNK_SND:
        sound.LoadState(loader);
        break;
      default:
        break;
    }
  });

  // This has to wait until the chunks are in, since PRG depends on regs, banks.prg and
  // banks.security together.
  UpdatePrg();
  UpdateChr();
  UpdateRenderMethod();
}

}  // namespace Vud::Core::Boards

ZVR_BOARD_FAMILY(mmc5Family, ZVR_BOARD_MAKER(ExRom))
