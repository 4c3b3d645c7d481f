// The picture unit's registers, models, reset and save state. The rendering state machine and
// the sprites are in ZvrPpuRender.cpp.

#include "core/ZvrPpu.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"

namespace Vud {
namespace Core {

namespace {

constexpr std::uint32_t CHUNK_REG = AsciiId<'R', 'E', 'G'>::V;
constexpr std::uint32_t CHUNK_PAL = AsciiId<'P', 'A', 'L'>::V;
constexpr std::uint32_t CHUNK_OAM = AsciiId<'O', 'A', 'M'>::V;
constexpr std::uint32_t CHUNK_NMT = AsciiId<'N', 'M', 'T'>::V;
constexpr std::uint32_t CHUNK_FRM = AsciiId<'F', 'R', 'M'>::V;
constexpr std::uint32_t CHUNK_POW = AsciiId<'P', 'O', 'W'>::V;

// What the palette holds when the console is switched on.
constexpr std::uint8_t powerUpPalette[Ppu::PALETTE_SIZE] = {
    0x3F, 0x01, 0x00, 0x01, 0x00, 0x02, 0x02, 0x0D, 0x08, 0x10, 0x08, 0x24, 0x00, 0x00, 0x04, 0x2C,
    0x09, 0x01, 0x34, 0x03, 0x00, 0x04, 0x00, 0x14, 0x08, 0x3A, 0x00, 0x02, 0x00, 0x20, 0x2C, 0x08};

// Dots in one scanline; times clocksPerDot it gives the line's length in the units of the CPU's
// cycle counter.
constexpr std::uint32_t LINE = 341;
// The idle power-up frame ends on the same line base for every model.
constexpr std::uint32_t POWER_UP_LINE_BASE = 81467;

bool IsSlow(PpuModel model) { return model == PPU_RP2C07 || model == PPU_DENDY; }

}  // namespace

// One row for each RP2C04 model in enum order, since SetModel picks the row by subtracting the
// first model. The index is the low six bits of a palette byte.
const std::uint8_t Ppu::yuvMaps[4][64] = {
    {53, 35, 22, 34, 28, 9,  45, 21, 32, 0,  39, 5,  4,  40, 8,  32, 33, 39, 7,  41, 60, 50,
     54, 18, 40, 43, 13, 8,  16, 61, 36, 1,  1,  49, 51, 42, 44, 12, 27, 20, 13, 7,  52, 6,
     19, 2,  38, 13, 13, 25, 16, 10, 57, 3,  55, 23, 9,  17, 26, 29, 56, 37, 24, 58},
    {13, 39, 24, 57, 58, 37, 28, 49, 22, 19, 56, 52, 32, 35, 60, 26, 9,  33, 6,  16, 27, 41,
     8,  34, 45, 36, 1,  43, 50, 8,  13, 3,  4,  54, 38, 51, 17, 7,  16, 2,  20, 40, 0,  9,
     18, 13, 40, 32, 39, 29, 42, 23, 12, 1,  21, 25, 13, 44, 7,  55, 53, 5,  10, 61},
    {20, 37, 58, 16, 26, 32, 49, 9,  1,  13, 54, 8,  21, 16, 39, 60, 34, 28, 5,  18, 25, 24,
     23, 27, 0,  3,  13, 2,  22, 6,  52, 53, 35, 9,  1,  55, 29, 39, 38, 32, 41, 4,  33, 36,
     17, 61, 13, 7,  44, 8,  57, 51, 7,  42, 40, 45, 10, 13, 50, 56, 19, 43, 40, 12},
    {24, 3,  28, 40, 13, 53, 1,  23, 16, 7,  42, 1,  54, 55, 26, 57, 37, 8,  18, 52, 13, 45,
     6,  38, 39, 27, 34, 25, 4,  13, 58, 33, 5,  10, 7,  2,  19, 20, 0,  21, 12, 16, 17, 9,
     29, 56, 61, 36, 51, 32, 8,  22, 40, 43, 32, 60, 13, 39, 35, 49, 41, 50, 44, 9}};

// Board bus ---------------------------------------------------------------------------------

std::uint32_t Ppu::ChrMem::Access_Pattern(void* chr, std::uint32_t address) {
  return static_cast<ChrMem*>(chr)->Peek(address);
}

std::uint32_t Ppu::NmtMem::Access_Name_2000(void* nmt, std::uint32_t offset) {
  // The offset lies within one 1 KB table, so the OR acts as an addition. In the third table,
  // offset 0x012 reads 0x812.
  return static_cast<NmtMem*>(nmt)->Peek(0x000 | offset);
}

std::uint32_t Ppu::NmtMem::Access_Name_2400(void* nmt, std::uint32_t offset) {
  return static_cast<NmtMem*>(nmt)->Peek(0x400 | offset);
}

std::uint32_t Ppu::NmtMem::Access_Name_2800(void* nmt, std::uint32_t offset) {
  return static_cast<NmtMem*>(nmt)->Peek(0x800 | offset);
}

std::uint32_t Ppu::NmtMem::Access_Name_2C00(void* nmt, std::uint32_t offset) {
  return static_cast<NmtMem*>(nmt)->Peek(0xC00 | offset);
}

// Indexed by slot in ResetAccessors, so the order has to follow the table addresses.
const Io::Port::Peeker Ppu::NmtMem::defaults[4] = {&Access_Name_2000, &Access_Name_2400, &Access_Name_2800,
                                                   &Access_Name_2C00};

void Ppu::NmtMem::ResetAccessors() {
  for (std::uint32_t slot = 0; slot < 4; ++slot) SetAccessor(slot, this, defaults[slot]);
}

// Bit n of the value picks the internal page for slot n: binary 1010 gives pages 0, 1, 0, 1, which
// is vertical mirroring.
void Ppu::SetMirroring(NmtMirroring mirroring) {
  const std::uint8_t pages[4] = {
      static_cast<std::uint8_t>(mirroring >> 0 & 1), static_cast<std::uint8_t>(mirroring >> 1 & 1),
      static_cast<std::uint8_t>(mirroring >> 2 & 1), static_cast<std::uint8_t>(mirroring >> 3 & 1)};
  SetMirroring(pages);
}

void Ppu::SetMirroring(const std::uint8_t (&pages)[4]) {
  // The dots up to this moment must be drawn with the old layout before the pages move.
  Update(Dot());
  for (std::uint32_t slot = 0; slot < 4; ++slot)
    nmt.SetPage(slot, 0, ciram + ((pages[slot] * 0x400U) & (CIRAM_SIZE - 1)));
}

// While on, addressLine carries the board's a12Line callback; while off, it is empty. With no
// callback installed, just the flag is stored.
void Ppu::EnableExactA12(bool on) {
  if (exactA12 == on) return;
  exactA12 = on;
  if (!a12Line) return;
  if (on) {
    // The watcher's own level may still be high from the last rise it was told of, past the
    // fall it was not; the address on the bus now can only take it down, never count.
    addressLine = a12Line;
    a12Line.Execute(busAddress, Now(0));
  } else {
    addressLine = Io::Line();
  }
  UpdateWatch();
}

void Ppu::EnableCpuSynchronization(std::uint32_t watchedLines) {
  syncLines = watchedLines;
  // A wait worked out for the previous lines no longer holds, so the next hook must run.
  syncQuiet = 0;
  cpu.AddHook(Hook(this, &Hooker<Ppu, &Ppu::Hook_Sync>));
}

// Without a board's memory the name tables are the internal RAM, mirrored vertically, and the
// pattern tables read the same 2 KB.
// Only banks with no memory attached are wired: the layout a board or the game chose
// outlives a soft reset, and a hard reset sets the board's own.
void Ppu::WireCiram() {
  if (!nmt.GetSource(0).Mem()) {
    nmt.Source(0).Set(Ram(Ram::RAM, true, true, CIRAM_SIZE, ciram));
    for (std::uint32_t slot = 0; slot < 4; ++slot) nmt.SetPage(slot, 0, ciram + (slot & 1) * 0x400);
  }
  if (!chr.GetSource(0).Mem()) {
    chr.Source(0).Set(Ram(Ram::ROM, true, false, CIRAM_SIZE, ciram));
    for (std::uint32_t page = 0; page < 8; ++page) chr.SetPage(page, 0, ciram + (page & 1) * 0x400);
  }
}

// Construction, models and reset ------------------------------------------------------------

Ppu::Ppu(Cpu& cpu)
    : cpu(cpu),
      regs(),
      palette(),
      bg(),
      oam(),
      layout(),
      phase(PHASE_POWER_UP),
      scanline(240),
      clocksPerDot(4),
      lineLength(LINE),
      busAddress(0),
      spriteAddress(0),
      spriteLow(0),
      backdrop(0),
      burstPhase(0),
      frameToggle(false),
      overclocking(false),
      spriteLimit(true),
      model(PPU_RP2C02),
      outputMap(nullptr),
      lightGunMap(nullptr),
      watched(false),
      a12Rising(0),
      a12HoldDots(0),
      exactA12(false),
      syncLines(0x3FFF),
      syncQuiet(0),
      syncMark(0),
      syncSkip(true),
      syncEvery(false),
      quietFetches(true),
      ciram(),
      tileBits(),
      screen() {
  // Built byte by byte, so the pixels lie in memory order on any host.
  for (std::uint32_t pattern = 0; pattern < 256; ++pattern) {
    std::uint8_t bits[8];
    // Bit 7 is the leftmost pixel: pattern 0x81 gives 1, 0, 0, 0, 0, 0, 0, 1.
    for (std::uint32_t pixel = 0; pixel < 8; ++pixel) bits[pixel] = pattern >> (7 - pixel) & 1;
    std::memcpy(&tileBits[pattern], bits, sizeof bits);
  }
  // Counted in bytes, four to a sprite.
  oam.limit = Oam::LIMIT * 4;
  oam.phase = 0;
  UpdateLayout();
  // The last argument keeps the constructor from mapping ports into the CPU; that takes a later
  // Reset with map set.
  Reset(true, false, false);
}

// Dot counts become CPU clock counts through clocksPerDot. For the RP2C02, preRender is 20 lines *
// 341 dots * 4 = 27280 and a frame is 262 * 341 * 4 = 357368; the slow models have 312 * 341 * 5 =
// 531960.
void Ppu::UpdateLayout() {
  clocksPerDot = IsSlow(model) ? 5 : 4;
  layout.preRenderBase = model == PPU_RP2C07 ? 70 * LINE - LINE : 20 * LINE - LINE;
  layout.preRender = (layout.preRenderBase + LINE) * clocksPerDot;
  layout.frame = IsSlow(model) ? 531960 : 357368;
  layout.powerUpFrame = (POWER_UP_LINE_BASE + PHASE_POWER_UP) * clocksPerDot;
  layout.idleLines = model == PPU_DENDY ? 50 : 0;
}

// The handlers for $2000 to $2002 also depend on the model, but they are chosen in MapPorts, so a
// new model reaches them with the next Reset that maps ports.
void Ppu::SetModel(PpuModel newModel, bool yuvConversion) {
  if (model != newModel) {
    model = newModel;
    frameToggle = false;
    burstPhase = 0;
    UpdateLayout();
  }

  const std::uint8_t* table =
      model >= PPU_RP2C04_0001 && model <= PPU_RP2C04_0004 ? yuvMaps[model - PPU_RP2C04_0001] : nullptr;
  // The table serves either the output or the light gun, never both: with conversion the palette
  // output is already translated, without it the output keeps raw palette values and the light gun
  // needs the table.
  const std::uint8_t* newOutput = yuvConversion ? table : nullptr;
  const std::uint8_t* newLightGun = yuvConversion ? nullptr : table;
  if (newOutput != outputMap || newLightGun != lightGunMap) {
    outputMap = newOutput;
    lightGunMap = newLightGun;
    UpdatePalette();
  }
}

void Ppu::MapPorts() {
  using P = Ppu;
  // The RC2C05_05 has the first two registers swapped, so a write to $2000 acts as $2001 and the
  // other way round.
  const Io::Port::Poker poke0 = model == PPU_RC2C05_05 ? &Io::Poker<P, &P::Poke_2001> : &Io::Poker<P, &P::Poke_2000>;
  const Io::Port::Poker poke1 = model == PPU_RC2C05_05 ? &Io::Poker<P, &P::Poke_2000> : &Io::Poker<P, &P::Poke_2001>;
  Io::Port::Peeker peek2 = &Io::Peeker<P, &P::Peek_2002>;
  if (model == PPU_RC2C05_01 || model == PPU_RC2C05_04) peek2 = &Io::Peeker<P, &P::Peek_2002_RC2C05_01_04>;
  else if (model == PPU_RC2C05_02) peek2 = &Io::Peeker<P, &P::Peek_2002_RC2C05_02>;
  else if (model == PPU_RC2C05_03) peek2 = &Io::Peeker<P, &P::Peek_2002_RC2C05_03>;

  const Io::Port::Peeker open = &Io::Peeker<P, &P::Peek_2xxx>;
  const Io::Port group[8] = {
      {this, open, poke0},
      {this, open, poke1},
      {this, peek2, &Io::Poker<P, &P::Poke_2xxx>},
      {this, open, &Io::Poker<P, &P::Poke_2003>},
      {this, &Io::Peeker<P, &P::Peek_2004>, &Io::Poker<P, &P::Poke_2004>},
      {this, open, &Io::Poker<P, &P::Poke_2005>},
      {this, open, &Io::Poker<P, &P::Poke_2006>},
      {this, &Io::Peeker<P, &P::Peek_2007>, &Io::Poker<P, &P::Poke_2007>}};
  // The eight registers repeat through the whole range: $3456 & 7 is 6, so it acts as $2006.
  for (std::uint32_t address = 0x2000; address < 0x4000; ++address) cpu.Map(address) = group[address & 7];
  // Has to follow the loop, which gives this address the plain $2000 mirror.
  cpu.Map(0x3000).Set(&Io::Peeker<P, &P::Peek_3000>);
  cpu.Map(0x4014).Set(this, &Io::Peeker<P, &P::Peek_4014>, &Io::Poker<P, &P::Poke_4014>);
}

// A hard reset sets memories and registers to their power-up values. With resetLine the palette,
// the internal name tables, v and the OAM address survive, but the control registers and the write
// toggle are cleared. A plain soft reset keeps the registers and skips the idle power-up frame by
// starting at the pre-render phase.
void Ppu::Reset(bool hard, bool resetLine, bool map) {
  if (map) MapPorts();

  if (hard) {
    std::memcpy(palette.ram, powerUpPalette, sizeof palette.ram);
    std::memset(oam.ram, 0xFF, sizeof oam.ram);
    DropSpritesInRange();
    std::memset(ciram, 0xFF, sizeof ciram);
    regs.latch = 0;
    regs.status = 0;
    regs.ctrl[0] = regs.ctrl[1] = 0;
    regs.buffer = 0xE8;
    frameToggle = false;
    regs.oamAddress = 0;
    regs.t = regs.v = 0;
    regs.fineX = 0;
    regs.toggle = 0;
    burstPhase = 0;
    regs.writeGuard = 0;
    phase = PHASE_POWER_UP;
  } else if (resetLine) {
    regs.buffer = 0;
    regs.status = 0;
    // While the CPU cycle is below this value, writes to $2000, $2001, $2005 and $2006 are
    // ignored.
    regs.writeGuard = 0xFFFFFFFF;
    regs.ctrl[0] = regs.ctrl[1] = 0;
    regs.t = 0;
    regs.fineX = 0;
    regs.toggle = 0;
    std::memset(oam.ram, 0xFF, sizeof oam.ram);
    DropSpritesInRange();
    phase = PHASE_POWER_UP;
  } else {
    regs.writeGuard = 0;
    phase = PHASE_PRE_RENDER;
  }

  WireCiram();
  // From here to the hooks, what a board installed is dropped, so a board has to attach its
  // accessors and lines after this reset.
  chr.ResetAccessor();
  nmt.ResetAccessors();
  addressLine = a12Line = a12Rise = Io::Line();
  a12HoldDots = 0;
  UpdateWatch();
  hActiveHook = Hook();
  hBlankHook = Hook();
  UpdateSyncEvery();
  syncLines = 0x3FFF;
  syncQuiet = 0;
  syncMark = 0;

  layout.lineBase = 0;
  // The highest value marks the frame as finished: Update and Hook_Sync return at once and
  // EndFrame does nothing until BeginFrame sets a real position.
  layout.position = ~0U;
  lineLength = LINE;
  scanline = 240;
  busAddress = 0;
  spriteAddress = spriteLow = 0;
  std::memset(bg.ring, 0, sizeof bg.ring);
  bg.index = 8;
  bg.name = bg.pattern = bg.attribute = bg.low = bg.high = 0;
  bg.mask = 0;
  oam.filled = 0;
  ClearSpriteRecords();
  oam.index = 0;
  oam.address = 0;
  oam.latch = 0;
  oam.spriteZeroInLine = false;
  oam.phase = 0;
  oam.mask = 0;
  // Both calls derive their values from the control registers and palette memory, so they come
  // after those are set.
  UpdateMasks();
  UpdatePalette();
  std::memset(screen.pixels, 0, sizeof screen.pixels);
}

// Registers ---------------------------------------------------------------------------------

void Ppu::UpdateMasks() {
  oam.height = (regs.ctrl[0] & CTRL0_SP8X16) ? 16 : 8;
  // Goes with each change of sprite height or sprite memory here, so that no selection made from
  // the old values is used.
  DropSpritesInRange();
  const std::uint32_t ctrl = regs.ctrl[1];
  // Index 0 is the mask for most of the line, index 1 the one for the left column. The left column
  // shows only when both the layer's own bit and its left bit are set.
  bg.show[0] = (ctrl & CTRL1_BG) ? 0xFF : 0x00;
  bg.show[1] = (ctrl & (CTRL1_BG | CTRL1_BG_LEFT)) == (CTRL1_BG | CTRL1_BG_LEFT) ? 0xFF : 0x00;
  oam.show[0] = (ctrl & CTRL1_SP) ? 0xFF : 0x00;
  oam.show[1] = (ctrl & (CTRL1_SP | CTRL1_SP_LEFT)) == (CTRL1_SP | CTRL1_SP_LEFT) ? 0xFF : 0x00;
}

void Ppu::UpdatePaletteEntry(std::uint32_t entry) {
  const std::uint32_t colour = outputMap ? outputMap[palette.ram[entry] & 0x3F] : palette.ram[entry];
  // Greyscale is applied after the output map, so it masks the translated colour: 0x16 becomes
  // 0x10.
  const std::uint32_t grey = (regs.ctrl[1] & CTRL1_GREYSCALE) ? 0x30 : 0x3F;
  // The three emphasis bits of $2001 move up by one to sit directly above the six colour bits.
  // Emphasis 0x20 with colour 0x16 gives 0x56.
  palette.output[entry] = static_cast<std::uint16_t>((regs.ctrl[1] & CTRL1_EMPHASIS) << 1 | (colour & grey));
  palette.pairsStale = true;
}

void Ppu::UpdatePalette() {
  for (std::uint32_t entry = 0; entry < PALETTE_SIZE; ++entry) UpdatePaletteEntry(entry);
  backdrop = palette.ram[0] & 0x3F;
}

// Draws everything up to the present access, so that a register change affects later dots only. A
// handler must call it before it changes state the renderer uses.
void Ppu::Update(std::uint32_t dataSetup, std::uint32_t readAddress) {
  // Comes before the target is computed, so that cycles the DMA may take are counted in it.
  cpu.GetApu().ClockDMA(readAddress);
  const std::uint32_t target = cpu.GetCycles() + dataSetup;
  if (layout.position >= target) return;
  Run(DotOf(target));
}

void Ppu::Hook_Sync() {
  const std::uint32_t target = cpu.GetCycles();
  if (layout.position >= target) return;
  // Waiting leaves the picture unit behind the point the hook would have run it to; the point
  // is kept for the catch-ups that must not see the wait.
  if (target < syncQuiet) {
    syncMark = target;
    return;
  }
  Run(DotOf(target));
  // The answer is a dot, scaled here to CPU cycles. It depends on the phase just reached, so it is
  // worked out after the run.
  syncQuiet = QuietUntil() * clocksPerDot;
}

#ifdef ZVR_CHECK_SYNC
void Ppu::FailCaughtUp() const {
  std::fprintf(stderr, "Ppu: state read at dot %u, behind the per-instruction catch-up at CPU cycle %u\n",
               layout.lineBase + phase, syncMark);
  std::abort();
}
#endif

// The dot from which the picture unit may next, by itself, put an address with a watched bit
// on the bus, or run into an event the CPU sees (the line hooks, VBlank and the NMI). Only
// the pattern table at $1000 gives addresses with bit 12 set; name and attribute addresses
// never have it. Port writes that change what is fetched reset the wait.
std::uint32_t Ppu::QuietUntil() const {
  const std::uint32_t now = layout.lineBase + phase;
  if (syncEvery || phase >= PHASE_VBLANK_PENDING) return now;
  // A margin before the VBlank flag, whose dot may still move by the short pre-render line.
  const std::uint32_t frameEnd = cpu.GetFrameCycles() / clocksPerDot - 8;
  if (now >= frameEnd) return now;
  // With rendering off there are no fetches, so nothing happens until the end of the frame.
  if (!IsEnabled()) return frameEnd;
  // Returning the present dot means no waiting. The 0x3FFF set by Reset watches other bits than
  // 12, so the unit then runs at every hook while rendering is on.
  if ((syncLines & ~0x1000U) || (regs.ctrl[0] & CTRL0_BG_1000)) return now;
  // Background from $0000: only sprite fetches (dots 256-319) may raise bit 12.
  if (phase < 256) return layout.lineBase + 256;
  // 8x8 sprites from $1000 raise it every eight dots from dot 260 on: past the first, a watcher
  // whose hold spans more than eight dots swallows every rise left in the line.
  if (phase > 260 && phase < 320 && a12HoldDots > 8 && (regs.ctrl[0] & (CTRL0_SP8X16 | CTRL0_SP_1000)) == CTRL0_SP_1000)
    return layout.lineBase + LINE;
  // From dot 320 on the line fetches background tiles only, and these come from $0000 here.
  if (phase >= 320 && phase < LINE) return layout.lineBase + LINE;
  if (phase >= PHASE_PRE_RENDER && phase < PHASE_PRE_RENDER + 256) return layout.lineBase + PHASE_PRE_RENDER + 256;
  // What remains is mainly the sprite fetches, where bit 12 may rise, so the unit must keep pace.
  return now;
}

// The time to report for a bus address: where the renderer stands, or the access itself when the
// renderer is further on. After the frame has ended, position is the highest value and the access
// time wins.
std::uint32_t Ppu::Now(std::uint32_t dataSetup) const {
  const std::uint32_t target = cpu.GetCycles() + dataSetup;
  return layout.position < target ? layout.position : target;
}

// The address step of a $2007 access: the scroll increments while rendering, else 1 or 32.
void Ppu::StepAddress(std::uint32_t dataSetup) {
  if (OnRenderingLine()) {
    IncrementX();
    IncrementY();
    return;
  }
  // v has 15 bits and wraps from 0x7FFF to 0, while the bus takes the low 14. The new address goes
  // on the bus at once because a board may watch its lines.
  regs.v = (regs.v + ((regs.ctrl[0] & CTRL0_INC32) ? 32 : 1)) & 0x7FFF;
  PutAddress(regs.v & 0x3FFF, Now(dataSetup));
}

std::uint32_t Ppu::Peek_2xxx(std::uint32_t) { return regs.latch; }

void Ppu::Poke_2xxx(std::uint32_t, std::uint32_t data) { regs.latch = data; }

std::uint32_t Ppu::Peek_2002(std::uint32_t address) {
  Update(Dot(), address);
  // Only the upper bits come from the status; the low five are left over from the bus. Status 0x80
  // with latch 0x55 reads 0x95, and an immediate second read gives 0x15.
  const std::uint32_t value = (regs.latch & 0x1F) | (regs.status & 0xFF);
  regs.toggle = 0;
  regs.latch = value;
  // Reading ends the VBlank flag, so this must follow the computation of value. The toggle reset
  // above makes the next $2005 or $2006 write a first write.
  regs.status &= 0x7F;
  return value;
}

// These models replace the low six bits with a fixed identification, and keep just the VBlank and
// sprite-zero flags from the normal read.
std::uint32_t Ppu::Peek_2002_RC2C05_01_04(std::uint32_t address) { return (Peek_2002(address) & 0xC0) | 0x1B; }
std::uint32_t Ppu::Peek_2002_RC2C05_02(std::uint32_t address) { return (Peek_2002(address) & 0xC0) | 0x3D; }
std::uint32_t Ppu::Peek_2002_RC2C05_03(std::uint32_t address) { return (Peek_2002(address) & 0xC0) | 0x1C; }

void Ppu::Poke_2000(std::uint32_t, std::uint32_t data) {
  Update(Dot());
  if (cpu.GetCycles() < regs.writeGuard) return;
  syncQuiet = 0;

  const std::uint32_t old = regs.ctrl[0];
  regs.latch = regs.ctrl[0] = data;
  oam.height = (data & CTRL0_SP8X16) ? 16 : 8;
  DropSpritesInRange();
  // The name table bits 0-1 become bits 10-11 of t: data 0x03 sets 0x0C00. They reach v later, not
  // with this write.
  regs.t = (regs.t & 0x73FF) | (data & CTRL0_NAME_TABLE) << 10;

  // Switching the NMI on during VBlank raises one at once, but only on a change from off to on;
  // writing 0x80 twice does not raise a second.
  if ((data & CTRL0_NMI) && (regs.status & STATUS_VBLANK) && old < 0x80) {
    // After the frame's own NMI decision the moment belongs to the next frame's VBlank.
    const std::uint32_t moment = cpu.GetCycles() + Dot();
    if (moment < layout.preRender || layout.position == ~0U) cpu.DoNMI(moment);
  }
}

void Ppu::Poke_2001(std::uint32_t, std::uint32_t data) {
  Update(Dot());
  if (cpu.GetCycles() < regs.writeGuard) return;
  syncQuiet = 0;

  const std::uint32_t old = regs.ctrl[1];
  // Bits 1-4 show the layers and their left columns. The register is stored before UpdateMasks
  // because that reads it.
  if ((old ^ data) & 0x1E) {
    regs.ctrl[1] = data;
    UpdateMasks();
    const std::uint32_t left = (phase < 8 || phase >= 248) ? 1 : 0;
    bg.mask = bg.show[left];
    oam.mask = oam.show[left];
    // With rendering just switched off, no fetch drives the bus any more, so v appears on it and a
    // watching board sees the change.
    if ((old & CTRL1_RENDERING) && !(data & CTRL1_RENDERING)) PutAddress(regs.v & 0x3FFF, Now(Dot()));
  }
  // Stored even when bits 1-4 are unchanged, and before UpdatePalette, which reads greyscale and
  // emphasis from it.
  regs.latch = regs.ctrl[1] = data;
  if ((old ^ data) & (CTRL1_GREYSCALE | CTRL1_EMPHASIS)) UpdatePalette();
}

void Ppu::Poke_2003(std::uint32_t, std::uint32_t data) {
  Update(Dot());
  regs.oamAddress = regs.latch = data;
}

// The data bus keeps the byte written; only the attribute byte's memory lacks bits 2-4.
// While rendering, a write stores 0xFF whatever the byte, an attribute byte's unused bits
// included.
void Ppu::WriteOam(std::uint32_t data) {
  const bool rendering = OnRenderingLine();
  if (rendering) data = 0xFF;
  regs.latch = data;
  oam.ram[regs.oamAddress] =
      static_cast<std::uint8_t>(!rendering && (regs.oamAddress & 0x3) == 0x2 ? data & 0xE3 : data);
  DropSpritesInRange();
  regs.oamAddress = (regs.oamAddress + 1) & 0xFF;
}

void Ppu::Poke_2004(std::uint32_t, std::uint32_t data) {
  Update(Dot());
  WriteOam(data);
}

std::uint32_t Ppu::Peek_2004(std::uint32_t) {
  const std::uint32_t cycle = cpu.GetCycles();
  const std::uint32_t frame = cpu.GetFrameCycles();
  const std::uint32_t line = LINE * clocksPerDot;
  // True during the 240 visible lines, counted back from the frame's end. On the RP2C02 that is
  // cycle 28644 up to 356004. Adding on the left avoids an unsigned subtraction that could wrap.
  if (IsEnabled() && cycle + 241 * line >= frame && cycle + line < frame) {
    Update(Dot());
    regs.latch = oam.latch;
    return regs.latch;
  }
  regs.latch = oam.ram[regs.oamAddress];
  return regs.latch;
}

void Ppu::Poke_2005(std::uint32_t, std::uint32_t data) {
  Update(Dot());
  if (cpu.GetCycles() < regs.writeGuard) return;

  regs.latch = data;
  // The toggle is shared with $2006. The first write sets horizontal scroll: 0x7D gives fine X 5
  // and coarse X 15.
  if (regs.toggle ^= 1) {
    regs.fineX = data & 0x7;
    regs.t = (regs.t & 0x7FE0) | data >> 3;
  } else {
    // The second write puts fine Y in bits 12-14 and coarse Y in bits 5-9, keeping the name table
    // and coarse X: 0x5E contributes 0x6160.
    regs.t = (regs.t & 0x0C1F) | (data & 0x7) << 12 | (data >> 3) << 5;
  }
}

void Ppu::Poke_2006(std::uint32_t, std::uint32_t data) {
  Update(Dot());
  if (cpu.GetCycles() < regs.writeGuard) return;

  regs.latch = data;
  if (regs.toggle ^= 1) {
    // The first write fills the high six bits and clears bit 14; v does not change until the
    // second. Writes 0x21 and 0x08 give 0x2108.
    regs.t = (regs.t & 0x00FF) | (data & 0x3F) << 8;
  } else {
    regs.t = (regs.t & 0x7F00) | data;
    regs.v = regs.t;
    if (!OnRenderingLine()) PutAddress(regs.v & 0x3FFF, Now(Dot()));
  }
}

std::uint32_t Ppu::Peek_2007(std::uint32_t address) {
  Update(Dot(), address);
  // The read belongs to the address before the step, so it is kept. Outside the palette the caller
  // gets the byte buffered by the previous read, and this address fills the buffer for the next
  // one.
  const std::uint32_t old = regs.v;
  StepAddress(Dot());

  if ((old & 0x3F00) == 0x3F00)
    regs.latch = palette.ram[old & 0x1F] & ((regs.ctrl[1] & CTRL1_GREYSCALE) ? 0x30 : 0x3F);
  else
    regs.latch = regs.buffer;

  // A palette read refills the buffer from the name table below it.
  regs.buffer = (old & 0x3FFF) >= 0x2000 ? nmt.FetchName(old) : chr.FetchPattern(old);
  return regs.latch;
}

void Ppu::Poke_2007(std::uint32_t, std::uint32_t data) {
  Update(Dot() * 4);
  // Every decision takes the 14-bit bus address, so a v with bit 14 set mirrors like a read.
  const std::uint32_t old = regs.v & 0x3FFF;
  // While rendering, the data is dropped and the access merely disturbs the scroll.
  if (OnRenderingLine()) {
    IncrementX();
    IncrementY();
    return;
  }
  StepAddress(Dot() * 4);
  regs.latch = data;

  if ((old & 0x3F00) == 0x3F00) {
    const std::uint32_t entry = old & 0x1F;
    palette.ram[entry] = static_cast<std::uint8_t>(data);
    UpdatePaletteEntry(entry);
    // Colour 0 of each background palette shares its cell with the sprite palette 16 entries away,
    // as $3F04 with $3F14. Both copies are kept equal, so reads need no mirroring.
    if ((entry & 0x3) == 0) {
      palette.ram[entry ^ 0x10] = static_cast<std::uint8_t>(data);
      UpdatePaletteEntry(entry ^ 0x10);
    }
    backdrop = palette.ram[0] & 0x3F;
  } else if (old < 0x2000) {
    if (chr.Writable(old)) chr.Poke(old, data);
  } else {
    if (nmt.Writable(old & 0xFFF)) nmt.Poke(old & 0xFFF, data);
  }
}

std::uint32_t Ppu::Peek_3000(std::uint32_t) {
  Update(Dot());
  return regs.latch;
}

std::uint32_t Ppu::Peek_4014(std::uint32_t) { return 0x40; }

void Ppu::Poke_4014(std::uint32_t, std::uint32_t data) {
  const std::uint32_t cycle = cpu.GetClock(1);
  // The copy has to start on an even cycle, so an odd one costs an extra cycle.
  if (cpu.IsOddCycle()) cpu.StealCycles(cycle);
  Update(Dot());
  cpu.StealCycles(cycle);

  const std::uint32_t source = data << 8;
  // The shortcut needs a copy that starts at sprite byte 0, a source in internal RAM, where reads
  // have no side effects, and either rendering off or enough time for all 512 cycles before the
  // pre-render line.
  if (regs.oamAddress == 0 && source < 0x2000 && (!IsEnabled() || cpu.GetCycles() <= layout.preRender - cycle * 512)) {
    // Nothing can watch the copy: take it from RAM in one go.
    cpu.StealCycles(cycle * 512);
    // The RAM is 2 KB repeated up to $1FFF: page 0x0A starts at 0x200.
    const std::uint8_t* ram = cpu.GetRam() + (source & 0x7FF);
    for (std::uint32_t i = 0; i < OAM_SIZE; ++i)
      oam.ram[i] = static_cast<std::uint8_t>((i & 0x3) == 0x2 ? ram[i] & 0xE3 : ram[i]);
    regs.latch = oam.ram[0xFF];
    DropSpritesInRange();
    return;
  }

  // Each byte takes two cycles, one for the read and one for the write, with the picture brought
  // up to date between them, so the renderer sees sprite memory change byte by byte.
  for (std::uint32_t i = 0; i < OAM_SIZE; ++i) {
    const std::uint32_t value = cpu.Peek(source + i);
    regs.latch = value;
    cpu.StealCycles(cycle);
    Update(Dot());
    cpu.StealCycles(cycle);
    WriteOam(value);
  }
}

// Frames ------------------------------------------------------------------------------------

void Ppu::BeginFrame(bool frameLock) {
  syncQuiet = 0;
  syncMark = 0;
  // A frame lock keeps the normal sprite limit even when the user has lifted it.
  oam.limit = (spriteLimit || frameLock ? Oam::LIMIT : Oam::MAX_SPRITES) * 4;
  if (model == PPU_RP2C02) frameToggle = !frameToggle;

  std::uint32_t frame;
  if (phase == PHASE_POWER_UP) {
    layout.lineBase = POWER_UP_LINE_BASE;
    // Position starts at the end of the idle frame, so catch-ups before that point draw nothing.
    layout.position = frame = layout.powerUpFrame;
  } else {
    layout.lineBase = layout.preRenderBase;
    layout.position = layout.preRender;
    frame = layout.frame;
  }
  lineLength = LINE;

  Apu& apu = cpu.GetApu();
  if (overclocking) {
    // The gate is set again each frame, so if it is found cleared, this one frame runs without
    // overclocking.
    if (apu.PcmGate())
      cpu.SetOverclocking(true, IsSlow(model) ? 409200 : 327360);
    else
      cpu.SetOverclocking(false, 0);
    apu.PcmGate() = 1;
  } else {
    cpu.SetOverclocking(false, 0);
    apu.PcmGate() = 0;
  }

  cpu.SetFrameCycles(frame);
}

void Ppu::EndFrame() {
  // The highest target lets the renderer run to the frame's end; a position already there means
  // the frame is done.
  if (layout.position != ~0U) Run(~0U);
}

std::uint32_t Ppu::GetPixelCycles() const {
  ExpectCaughtUp();
  if (scanline < 0 || scanline >= 240) return 0xFFFFFFFF;
  // Past the last visible dot the result stays on the line's last pixel: scanline 10 at phase 300
  // gives 10 * 256 + 255 = 2815.
  return static_cast<std::uint32_t>(scanline) * 256 + (phase < 255 ? phase : 255);
}

// Save state --------------------------------------------------------------------------------

void Ppu::SaveState(State::Saver& saver, std::uint32_t id) const {
  saver.Begin(id);

  // LoadState reads these bytes by position, so the order is fixed. Fine X and the toggle share a
  // byte: 5 with the toggle set is stored as 13.
  const std::uint8_t reg[11] = {static_cast<std::uint8_t>(regs.ctrl[0]),
                                static_cast<std::uint8_t>(regs.ctrl[1]),
                                static_cast<std::uint8_t>(regs.status),
                                static_cast<std::uint8_t>(regs.v & 0xFF),
                                static_cast<std::uint8_t>(regs.v >> 8),
                                static_cast<std::uint8_t>(regs.t & 0xFF),
                                static_cast<std::uint8_t>(regs.t >> 8),
                                static_cast<std::uint8_t>(regs.fineX | regs.toggle << 3),
                                static_cast<std::uint8_t>(regs.oamAddress),
                                static_cast<std::uint8_t>(regs.buffer),
                                static_cast<std::uint8_t>(regs.latch)};
  saver.Begin(CHUNK_REG).Write(reg, sizeof reg).End();
  saver.Begin(CHUNK_PAL).Compress(palette.ram, sizeof palette.ram).End();
  saver.Begin(CHUNK_OAM).Compress(oam.ram, sizeof oam.ram).End();
  saver.Begin(CHUNK_NMT).Compress(ciram, sizeof ciram).End();
  // Stored inverted, and inverted again on loading.
  if (model == PPU_RP2C02) saver.Begin(CHUNK_FRM).Write8(frameToggle ? 0 : 1).End();
  // The presence of this chunk is the information; its byte is not looked at on loading.
  if (phase == PHASE_POWER_UP) saver.Begin(CHUNK_POW).Write8(0).End();

  saver.End();
}

void Ppu::LoadState(State::Loader& loader) {
  syncQuiet = 0;
  syncMark = 0;
  // Defaults for a state without the optional chunks, so these must be set before the loop.
  frameToggle = false;
  phase = PHASE_PRE_RENDER;
  burstPhase = 0;

  while (const std::uint32_t id = loader.Begin()) {
    if (id == CHUNK_REG) {
      std::uint8_t reg[11];
      loader.Read(reg, sizeof reg);
      regs.ctrl[0] = reg[0];
      regs.ctrl[1] = reg[1];
      regs.status = reg[2] & 0xE0;
      // Masked to 15 bits, the range the address logic keeps v and t in.
      regs.v = (reg[4] & 0x7F) << 8 | reg[3];
      regs.t = (reg[6] & 0x7F) << 8 | reg[5];
      regs.fineX = reg[7] & 0x7;
      regs.toggle = reg[7] >> 3 & 0x1;
      regs.oamAddress = reg[8];
      regs.buffer = reg[9];
      regs.latch = reg[10];
    } else if (id == CHUNK_PAL) {
      loader.Uncompress(palette.ram, sizeof palette.ram);
    } else if (id == CHUNK_OAM) {
      loader.Uncompress(oam.ram, sizeof oam.ram);
      DropSpritesInRange();
    } else if (id == CHUNK_NMT) {
      loader.Uncompress(ciram, sizeof ciram);
    } else if (id == CHUNK_FRM) {
      if (model == PPU_RP2C02) frameToggle = !(loader.Read8() & 0x1);
    } else if (id == CHUNK_POW) {
      phase = PHASE_POWER_UP;
    }
    loader.End();
  }

  // Done after the loop because chunks may come in any order and both calls combine registers with
  // other loaded data.
  UpdateMasks();
  // The backdrop follows the loaded palette, so the renderer gets the loaded colour.
  UpdatePalette();
}

}  // namespace Core
}  // namespace Vud
