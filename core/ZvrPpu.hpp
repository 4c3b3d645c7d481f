#pragma once
// The picture unit: registers at $2000-$3FFF and sprite DMA at $4014, the dot-exact rendering
// state machine, sprite evaluation, and the pattern and name-table bus that boards switch and
// watch. It never runs on its own: ports, hooks and boards catch it up to the CPU's count.

#include <cstdint>

#include "core/ZvrIoPort.hpp"
#include "core/ZvrMemory.hpp"
#include "core/ZvrResult.hpp"
#include "core/ZvrVideoScreen.hpp"

namespace Vud {
namespace Core {

class Cpu;

namespace State {
class Saver;
class Loader;
}  // namespace State

namespace Io {

// A watcher of the picture unit's address bus: the 14-bit address just put on the bus and the
// PPU time of that dot in master clocks since the frame start (the CPU's scale).
struct Line {
  using Function = void (*)(void* component, std::uint32_t address, std::uint32_t cycle);

  void* component = nullptr;
  Function function = nullptr;

  Line() = default;
  Line(void* c, Function f) : component(c), function(f) {}

  void Execute(std::uint32_t address, std::uint32_t cycle) const { function(component, address, cycle); }
  explicit operator bool() const { return function != nullptr; }
};

template <class T, void (T::*Handler)(std::uint32_t, std::uint32_t)>
void Liner(void* component, std::uint32_t address, std::uint32_t cycle) {
  (static_cast<T*>(component)->*Handler)(address, cycle);
}

}  // namespace Io

class Ppu {
 public:
  // Bit i = internal name-table RAM page of slot i ($2000, $2400, $2800, $2C00).
  enum NmtMirroring : std::uint32_t { NMT_0 = 0, NMT_V = 10, NMT_H = 12, NMT_1 = 15 };

  enum : std::uint32_t { CIRAM_SIZE = 0x800, OAM_SIZE = 0x100, PALETTE_SIZE = 0x20 };

  // A replaceable read path: {component, function(component, address)} returning the byte.
  struct Accessor {
    void* component = nullptr;
    Io::Port::Peeker function = nullptr;

    std::uint32_t Fetch(std::uint32_t address) const { return function(component, address); }
  };

  // Pattern tables $0000-$1FFF: eight 1 KB pages over two sources, read through one accessor.
  class ChrMem : public Memory<0x2000, 0x400, 2> {
   public:
    ChrMem() { ResetAccessor(); }

    // The default accessor's read is done here, without the call.
    std::uint32_t FetchPattern(std::uint32_t address) const {
      return plain ? Peek(address & 0x1FFF) : accessor.Fetch(address & 0x1FFF);
    }

    void SetAccessor(void* component, Io::Port::Peeker function) {
      accessor.component = component;
      accessor.function = function;
      plain = component == this && function == &Access_Pattern;
    }
    template <class T, std::uint32_t (T::*Handler)(std::uint32_t)>
    void SetAccessor(T* component) {
      SetAccessor(component, &Io::Peeker<T, Handler>);
    }
    void ResetAccessor() { SetAccessor(this, &Access_Pattern); }
    // Reads go straight to the pages: nothing of the board runs on a fetch.
    bool IsPlain() const { return plain; }

    static std::uint32_t Access_Pattern(void* chr, std::uint32_t address);

   private:
    Accessor accessor;
    bool plain = false;
  };

  // Name tables $2000-$2FFF (mirrored up to $3EFF): four 1 KB slots, one accessor per slot,
  // each called with the offset 0-$3FF inside its slot.
  class NmtMem : public Memory<0x1000, 0x400, 2> {
   public:
    NmtMem() { ResetAccessors(); }

    // A slot's default accessor reads the slot's own page: done here, without the call.
    std::uint32_t FetchName(std::uint32_t address) const {
      const std::uint32_t slot = address >> 10 & 0x3;
      return (plain >> slot & 1) ? Peek(address & 0xFFF) : accessors[slot].Fetch(address & 0x3FF);
    }

    void SetAccessor(std::uint32_t slot, void* component, Io::Port::Peeker function) {
      accessors[slot].component = component;
      accessors[slot].function = function;
      const std::uint32_t bit = 1U << slot;
      plain = (component == this && function == defaults[slot]) ? plain | bit : plain & ~bit;
    }
    template <class T, std::uint32_t (T::*Handler)(std::uint32_t)>
    void SetAccessor(std::uint32_t slot, T* component) {
      SetAccessor(slot, component, &Io::Peeker<T, Handler>);
    }
    void ResetAccessors();
    // Every slot reads its own page: nothing of the board runs on a fetch.
    bool IsPlain() const { return plain == 0xF; }

    static std::uint32_t Access_Name_2000(void* nmt, std::uint32_t offset);
    static std::uint32_t Access_Name_2400(void* nmt, std::uint32_t offset);
    static std::uint32_t Access_Name_2800(void* nmt, std::uint32_t offset);
    static std::uint32_t Access_Name_2C00(void* nmt, std::uint32_t offset);

   private:
    static const Io::Port::Peeker defaults[4];

    Accessor accessors[4];
    std::uint32_t plain = 0;  // bit i: slot i reads through its default accessor
  };

  explicit Ppu(Cpu& cpu);
  Ppu(const Ppu&) = delete;
  Ppu& operator=(const Ppu&) = delete;

  // resetLine is false on consoles whose reset button leaves the picture unit running.
  void Reset(bool hard, bool resetLine, bool map);
  void Reset(bool hard, bool resetLine) { Reset(hard, resetLine, true); }
  void PowerOff() { Reset(true, false, false); }
  // yuvConversion: the renderer shows the standard palette, so RP2C04 colours are remapped.
  void SetModel(PpuModel model, bool yuvConversion);

  void BeginFrame(bool frameLock);
  void EndFrame();

  // Runs to the CPU's count plus dataSetup master clocks, after any DMC fetch due on a read
  // of readAddress. Boards call Update() before switching pattern or name-table banks.
  void Update(std::uint32_t dataSetup = 0, std::uint32_t readAddress = 0);
  // Runs to where the per-instruction catch-up would have left the picture unit without its
  // wait: the CPU cycle of its last call, the end of the last instruction. For a board change
  // that takes effect without a catch-up, so that the wait does not carry it back over dots
  // the CPU has already passed.
  void SyncToHook() {
    if (layout.position < syncMark) Run(DotOf(syncMark));
  }

  void SetMirroring(NmtMirroring mirroring);
  void SetMirroring(const std::uint8_t (&pages)[4]);

  // One callback each; Reset clears them. The address-line hook gets every address put on the
  // bus; it replaces an A12 hook.
  void SetAddressLineHook(const Io::Line& line) {
    addressLine = line;
    a12Line = a12Rise = Io::Line();
    a12HoldDots = 0;
    UpdateWatch();
    syncQuiet = 0;
  }
  // For a watcher that counts rises of address line A12 and nothing else: rise is called at
  // each rise only, with the address and the cycle that line would get for it. A rise can only
  // come with a pattern address, so the name and attribute fetches, most of the bus traffic,
  // call nothing. With exact A12 on, line gets every address instead, as the address-line hook.
  // holdDots: the dots after a rise in which the watcher ignores further rises, which the
  // per-instruction catch-up need not wait for.
  void SetA12Hook(const Io::Line& line, const Io::Line& rise, std::uint32_t holdDots) {
    a12Line = line;
    a12Rise = rise;
    a12HoldDots = holdDots;
    addressLine = exactA12 ? line : Io::Line();
    UpdateWatch();
    syncQuiet = 0;
  }
  // On: an A12 hook gets every address, for the tests that compare the two; effective at once.
  // Kept across resets.
  void EnableExactA12(bool on);
  bool HasExactA12() const { return exactA12; }
  void SetHActiveHook(const Hook& hook) {
    hActiveHook = hook;
    syncQuiet = 0;
    UpdateSyncEvery();
  }
  void SetHBlankHook(const Hook& hook) {
    hBlankHook = hook;
    syncQuiet = 0;
    UpdateSyncEvery();
  }
  // Catches the picture unit up after every CPU instruction, for address-line counters.
  // watchedLines: the address bits whose addresses the address-line hook must see at once;
  // the catch-up waits while the picture unit cannot put such an address on the bus itself
  // (the hook still gets every address, at the same dots, when the unit runs on).
  void EnableCpuSynchronization(std::uint32_t watchedLines = 0x3FFF);
  // Off: that catch-up never waits and runs the picture unit after every instruction; for
  // tests that compare the two. Kept across resets.
  void EnableSyncSkip(bool on) {
    syncSkip = on;
    syncQuiet = 0;
    UpdateSyncEvery();
  }
  bool HasSyncSkip() const { return syncSkip; }
  // Off: every fetch goes dot by dot through the bus path even when no board takes part in
  // it; for tests that compare the two. Kept across resets.
  void EnableQuietFetches(bool on) { quietFetches = on; }
  bool HasQuietFetches() const { return quietFetches; }

  void SaveState(State::Saver& saver, std::uint32_t id) const;
  void LoadState(State::Loader& loader);

  void EnableOverclocking(bool on) { overclocking = on; }
  bool IsOverclocking() const { return overclocking; }
  // Off: up to 32 sprites a line instead of 8 (a movie always gets the limit).
  void EnableSpriteLimit(bool on) { spriteLimit = on; }
  bool HasSpriteLimit() const { return spriteLimit; }

  // State boards, devices and the renderer read. What the run moves on (the beam, the bus and
  // the pixels) is only current after a catch-up: ExpectCaughtUp guards it.
  std::uint32_t GetCtrl(std::uint32_t index) const { return regs.ctrl[index]; }
  bool IsEnabled() const { return (regs.ctrl[1] & CTRL1_RENDERING) != 0; }
  int GetScanline() const {
    ExpectCaughtUp();
    return scanline;
  }
  PpuModel GetModel() const { return model; }
  std::uint32_t GetClock() const { return clocksPerDot; }
  bool IsShortFrame() const { return frameToggle; }
  ChrMem& GetChrMem() { return chr; }
  NmtMem& GetNmtMem() { return nmt; }
  // scanline * 256 + dot while a visible line is drawn, else 0xFFFFFFFF.
  std::uint32_t GetPixelCycles() const;
  std::uint32_t GetBusAddress() const {
    ExpectCaughtUp();
    return busAddress;
  }

  Video::Screen& GetScreen() {
    ExpectCaughtUp();
    return screen;
  }
  const Video::Screen& GetScreen() const {
    ExpectCaughtUp();
    return screen;
  }
  std::uint32_t GetBackdrop() const { return backdrop; }
  std::uint32_t GetBurstPhase() const { return burstPhase; }
  const std::uint8_t* GetPalette() const { return palette.ram; }
  const std::uint8_t* GetOam() const { return oam.ram; }
  // The RP2C04 colour table light guns compare against when the renderer does not remap.
  const std::uint8_t* GetLightGunMap() const { return lightGunMap; }

  // Colour tables of the four RP2C04 models: written value to standard palette index.
  static const std::uint8_t yuvMaps[4][64];

 private:
  enum : std::uint32_t {
    CTRL0_NAME_TABLE = 0x03,
    CTRL0_INC32 = 0x04,
    CTRL0_SP_1000 = 0x08,
    CTRL0_BG_1000 = 0x10,
    CTRL0_SP8X16 = 0x20,
    CTRL0_NMI = 0x80,
    CTRL1_GREYSCALE = 0x01,
    CTRL1_BG_LEFT = 0x02,
    CTRL1_SP_LEFT = 0x04,
    CTRL1_BG = 0x08,
    CTRL1_SP = 0x10,
    CTRL1_RENDERING = 0x18,
    CTRL1_EMPHASIS = 0xE0,
    STATUS_OVERFLOW = 0x20,
    STATUS_SP_ZERO_HIT = 0x40,
    STATUS_VBLANK = 0x80,
    STATUS_PENDING = 0x100
  };

  enum : int { RANGE_NONE = -100 };

  // Dot phases beyond the dots of a line.
  enum : std::uint32_t {
    PHASE_PRE_RENDER = 341,
    PHASE_PRE_RENDER_END = 659,
    PHASE_VBLANK_PENDING = 681,
    PHASE_VBLANK = 682,
    PHASE_NMI = 684,
    PHASE_POWER_UP = 685
  };

  struct Registers {
    std::uint32_t ctrl[2];
    std::uint32_t status;
    std::uint32_t oamAddress;
    std::uint32_t v, t;
    std::uint32_t fineX;
    std::uint32_t toggle;
    std::uint32_t latch;
    std::uint32_t buffer;
    std::uint32_t writeGuard;
  };

  struct Palette {
    std::uint8_t ram[PALETTE_SIZE];
    std::uint16_t output[PALETTE_SIZE];
    // Two neighbouring background pixels (entries 0-15, the left one in the low nibble) to
    // their two output words, for the tiles without sprites; rebuilt before a line when stale.
    std::uint32_t pairs[256];
    bool pairsStale;
  };

  // The background's pixel ring: the current and the next tile, and the tile being fetched.
  struct Background {
    // Entries 16-31 mirror 0-15, so eight pixels from any start read straight on.
    std::uint8_t ring[32];
    std::uint32_t index;
    std::uint32_t name;
    std::uint32_t pattern;
    std::uint32_t attribute;
    std::uint32_t low;
    std::uint32_t high;
    std::uint8_t mask;
    std::uint8_t show[2];
  };

  struct SpriteRecord {
    std::uint8_t x;
    std::uint8_t behind;
    std::uint8_t zero;
    std::uint8_t paletteBase;
    std::uint8_t pixels[8];
  };

  struct Oam {
    enum : std::uint32_t { MAX_SPRITES = 32, LIMIT = 8 };

    std::uint8_t ram[OAM_SIZE];
    std::uint8_t buffer[MAX_SPRITES * 4];
    std::uint32_t limit;  // bytes of the buffer in use: 8 or 32 sprites
    std::uint32_t filled;  // bytes of the buffer filled on this line
    std::uint32_t phase;  // the evaluation step due at the next odd dot, 0-9
    std::uint32_t latch;
    std::uint32_t index;
    std::uint32_t address;
    std::uint32_t height;
    std::uint8_t mask;
    std::uint8_t show[2];
    bool spriteZeroInLine;
    std::uint32_t records;
    SpriteRecord output[MAX_SPRITES];
    // The records' pixels by dot, built before the line is drawn: 0 where no sprite is
    // opaque, else the palette entry of the first opaque record with its flags.
    enum : std::uint8_t { LINE_ENTRY = 0x1F, LINE_BEHIND = 0x40, LINE_ZERO = 0x80 };
    std::uint8_t line[256];
    bool lineReady;
    // Bit i: sprite i is in range of line rangeLine; any write to OAM or the height drops it.
    std::uint64_t inRange;
    int rangeLine;
  };

  // Where the frame's lines fall for the current model, and where the picture unit stands.
  struct Layout {
    std::uint32_t lineBase;  // dots from the frame start to the current line
    std::uint32_t position;  // master clocks run so far; ~0 once the frame is complete
    std::uint32_t frame;  // master clocks of a frame
    std::uint32_t preRender;  // master clocks to the start of the pre-render line
    std::uint32_t preRenderBase;  // line base of the pre-render line
    std::uint32_t powerUpFrame;  // master clocks of the idle power-up frame
    std::uint32_t idleLines;  // extra lines after the post-render line
  };

  // Port handlers.
  std::uint32_t Peek_2xxx(std::uint32_t address);
  std::uint32_t Peek_2002(std::uint32_t address);
  std::uint32_t Peek_2002_RC2C05_01_04(std::uint32_t address);
  std::uint32_t Peek_2002_RC2C05_02(std::uint32_t address);
  std::uint32_t Peek_2002_RC2C05_03(std::uint32_t address);
  std::uint32_t Peek_2004(std::uint32_t address);
  std::uint32_t Peek_2007(std::uint32_t address);
  std::uint32_t Peek_3000(std::uint32_t address);
  std::uint32_t Peek_4014(std::uint32_t address);
  void Poke_2000(std::uint32_t address, std::uint32_t data);
  void Poke_2001(std::uint32_t address, std::uint32_t data);
  void Poke_2xxx(std::uint32_t address, std::uint32_t data);
  void Poke_2003(std::uint32_t address, std::uint32_t data);
  void Poke_2004(std::uint32_t address, std::uint32_t data);
  void Poke_2005(std::uint32_t address, std::uint32_t data);
  void Poke_2006(std::uint32_t address, std::uint32_t data);
  void Poke_2007(std::uint32_t address, std::uint32_t data);
  void Poke_4014(std::uint32_t address, std::uint32_t data);

  void Hook_Sync();
  std::uint32_t QuietUntil() const;
  void UpdateSyncEvery() { syncEvery = !syncSkip || hActiveHook.function || hBlankHook.function; }
  // The dot a catch-up to a CPU cycle runs to.
  std::uint32_t DotOf(std::uint32_t cycle) const { return clocksPerDot == 4 ? cycle / 4 : (cycle + 4) / 5; }
  bool CaughtUpTo(std::uint32_t cycle) const {
    return layout.position >= cycle || layout.lineBase + phase >= DotOf(cycle);
  }
  // Where ZVR_CHECK_SYNC is defined (the sanitizer build), a read from outside the picture
  // unit's own run must find it no further behind than the per-instruction catch-up leaves it.
  void ExpectCaughtUp() const {
#ifdef ZVR_CHECK_SYNC
    if (!running && !CaughtUpTo(syncMark)) FailCaughtUp();
#endif
  }
#ifdef ZVR_CHECK_SYNC
  [[noreturn]] void FailCaughtUp() const;
#endif

  void MapPorts();
  void UpdateLayout();
  void WireCiram();
  void UpdateMasks();
  void UpdatePalette();
  void UpdatePaletteEntry(std::uint32_t entry);
  void WriteOam(std::uint32_t data);
  bool OnRenderingLine() const { return scanline < 240 && IsEnabled(); }
  std::uint32_t Dot() const { return clocksPerDot; }
  // The PPU time of a port access: the catch-up target, or less while the unit idles.
  std::uint32_t Now(std::uint32_t dataSetup) const;
  void PutAddress(std::uint32_t address, std::uint32_t cycle) {
    const std::uint32_t previous = busAddress;
    busAddress = address;
    if (watched) Watch(address, previous, cycle);
  }
  // The cycle is only worked out for a watcher that is called.
  void PutAddress(std::uint32_t address) {
    const std::uint32_t previous = busAddress;
    busAddress = address;
    if (watched) Watch(address, previous, (layout.lineBase + phase) * clocksPerDot);
  }
  // An address that cannot raise A12: a name or attribute address, or the second pattern
  // address of a tile whose first one went on the bus just before. Only a watcher of every
  // address sees it.
  void PutQuietAddress(std::uint32_t address) {
    busAddress = address;
    if (addressLine) addressLine.Execute(address, (layout.lineBase + phase) * clocksPerDot);
  }
  void Watch(std::uint32_t address, std::uint32_t previous, std::uint32_t cycle) const {
    if (addressLine)
      addressLine.Execute(address, cycle);
    else if (address & ~previous & 0x1000)
      a12Rise.Execute(address, cycle);
  }
  void UpdateWatch() {
    watched = addressLine || a12Rise;
    a12Rising = a12Rise ? 0x1000 : 0;
  }
  void StepAddress(std::uint32_t dataSetup);

  // Rendering.
  void Run(std::uint32_t target);
  void RenderSpan(std::uint32_t end);
  void RenderTile(std::uint32_t dot);
  // The fetches may run on locals, a tile or a slot at a time.
  // No board takes part in the fetches but for counting A12 rises (QuietRise reports them).
  bool IsQuiet() const { return quietFetches && !addressLine && chr.IsPlain() && nmt.IsPlain(); }
  // A pattern fetch of the quiet path at dot that raises A12: the name or attribute fetch
  // before it always puts A12 low.
  void QuietRise(std::uint32_t address, std::uint32_t dot) const {
    if (address & a12Rising) a12Rise.Execute(address, (layout.lineBase + dot) * clocksPerDot);
  }
  void RenderQuietTiles(std::uint32_t end);
  std::uint32_t FetchQuietTile(std::uint32_t& v, std::uint32_t base);
  void FetchQuietSlots(std::uint32_t end);
  void FetchQuietPrefetch();
  void BuildPixelPairs();
  void FetchDot(std::uint32_t dot);
  void DrawChunk(std::uint32_t from, std::uint32_t to);
  void PlainMasks();
  void StartEvaluation();
  void EvaluatePairs(std::uint32_t pairs);
  void EvaluateQuietPairs();
  void FindSpritesInRange();
  void DropSpritesInRange() { oam.rangeLine = RANGE_NONE; }
  void FetchSpriteDots(std::uint32_t from, std::uint32_t to);
  void FetchTileStep(std::uint32_t step);
  void BlankSpan(std::uint32_t end);
  void TailDot(std::uint32_t dot);
  void PreRenderDot(std::uint32_t dot);
  void EndLine();
  void FinishFrame();
  void FinishPowerUp();
  void FetchName();
  void FetchAttribute();
  void FetchPatternLow();
  void FetchPatternHigh();
  void LoadTile(std::uint32_t half);
  // The scroll increments of the renderer, as on the console.
  void IncrementX() {
    if ((regs.v & 0x1F) == 0x1F)
      regs.v ^= 0x41F;
    else
      regs.v += 1;
  }
  void IncrementY() {
    if ((regs.v & 0x7000) != 0x7000)
      regs.v += 0x1000;
    else if ((regs.v & 0x3E0) == 0x3A0)
      regs.v = (regs.v & 0xC1F) ^ 0x800;
    else if ((regs.v & 0x3E0) == 0x3E0)
      regs.v &= 0xC1F;
    else
      regs.v = (regs.v & 0xFFF) + 0x20;
  }
  void OutputPixel(std::uint32_t dot, bool hitTest);
  void OutputPixels(std::uint32_t from, std::uint32_t count);
  void BuildSpriteLine();
  void ClearSpriteRecords();
  std::uint32_t SpriteAddress(const std::uint8_t* entry) const;
  void AddSpriteRecord(const std::uint8_t* entry, std::uint32_t low, std::uint32_t high, bool zero);
  void LoadExtendedSprites();
  void ResetSpriteEvaluation();
  bool InRange(std::uint32_t y) const { return std::uint32_t(scanline - int(y)) < oam.height; }

  // Sprite evaluation steps; one runs at each odd dot of a rendering line.
  void EvaluateSprites();
  void EvaluateSpritesPhase0();
  void EvaluateSpritesPhase1();
  void EvaluateSpritesPhase2();
  void EvaluateSpritesPhase3();
  void EvaluateSpritesPhase4();
  void EvaluateSpritesPhase5();
  void EvaluateSpritesPhase6();
  void EvaluateSpritesPhase7();
  void EvaluateSpritesPhase8();
  void EvaluateSpritesPhase9();

  Cpu& cpu;
  Registers regs;
  Palette palette;
  Background bg;
  Oam oam;
  Layout layout;
  std::uint32_t phase;
  int scanline;
  std::uint32_t clocksPerDot;
  std::uint32_t lineLength;
  std::uint32_t busAddress;
  std::uint32_t spriteAddress;
  std::uint32_t spriteLow;
  std::uint32_t backdrop;
  std::uint32_t burstPhase;
  bool frameToggle;
  bool overclocking;
  bool spriteLimit;
  PpuModel model;
  const std::uint8_t* outputMap;
  const std::uint8_t* lightGunMap;
  Io::Line addressLine;  // called with every address: the hook, or an A12 hook with exact A12 on
  Io::Line a12Line;  // an A12 hook's every-address entry
  Io::Line a12Rise;  // an A12 hook's rise entry, called unless exact A12 is on
  bool watched;  // either of addressLine and a12Rise is set
  std::uint32_t a12Rising;  // 0x1000 while a12Rise is set, else 0
  std::uint32_t a12HoldDots;  // of the A12 hook
  bool exactA12;
  std::uint32_t syncLines;  // address bits the synchronised hook watches
  std::uint32_t syncQuiet;  // master clock before which the synchronising hook has nothing to do
  std::uint32_t syncMark;  // CPU cycle of the synchronising hook's last wait in this frame
  bool syncSkip;  // the synchronising hook may wait for syncQuiet
  bool syncEvery;  // it may not: the skip is off, or a line hook must run at its dot
  bool quietFetches;  // fetches no board takes part in may run a tile or a slot at a time
#ifdef ZVR_CHECK_SYNC
  bool running = false;  // Run is on, with its hooks: the state is legitimately mid-way
#endif
  Hook hActiveHook;
  Hook hBlankHook;
  ChrMem chr;
  NmtMem nmt;
  std::uint8_t ciram[CIRAM_SIZE];
  // The eight pixels of a pattern byte, left to right, one bit a byte.
  std::uint64_t tileBits[256];
  Video::Screen screen;
};

}  // namespace Core
}  // namespace Vud
