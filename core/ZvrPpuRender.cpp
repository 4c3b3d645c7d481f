// The picture unit's rendering state machine: lines and dots, background fetches, pixel
// composition, sprite evaluation and sprite fetches, VBlank and the NMI decision.

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) && !defined(ZVR_NO_SIMD)
#include <emmintrin.h>
#endif

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"

namespace Vud {
namespace Core {

namespace {

constexpr std::uint32_t LINE = 341;

}  // namespace

// Runs every event of the dots before target (counted in dots from the frame start); a target
// of ~0 runs to the end of the frame.
void Ppu::Run(std::uint32_t target) {
#ifdef ZVR_CHECK_SYNC
  // The hooks called from here read the state mid-way, as they must.
  struct Running {
    bool& flag;
    const bool was;
    explicit Running(bool& f) : flag(f), was(f) { flag = true; }
    ~Running() { flag = was; }
  } const scope(running);
#endif
  for (;;) {
    if (layout.lineBase + phase >= target) break;

    if (phase < 256) {
      const std::uint32_t left = target - layout.lineBase;
      const std::uint32_t end = left < 256 ? left : 256;
      if (IsEnabled())
        RenderSpan(end);
      else
        BlankSpan(end);
    } else if (phase < LINE) {
      if (IsEnabled()) {
        const std::uint32_t left = target - layout.lineBase;
        if (phase < 320) {
          const std::uint32_t slotEnd = (phase | 7) + 1;
          if (!(phase & 7) && slotEnd <= left && IsQuiet())
            FetchQuietSlots(left < 320 ? left : 320);
          else
            FetchSpriteDots(phase, slotEnd < left ? slotEnd : left);
        } else {
          // Dot 338 ends the line and moves phase out of this range.
          const std::uint32_t end = left < LINE ? left : LINE;
          if (phase == 320 && end > 337 && IsQuiet()) FetchQuietPrefetch();
          do TailDot(phase);
          while (phase > 320 && phase < end);
        }
      } else {
        // Without rendering only dots 257, 320 and 338 carry events.
        const std::uint32_t next = phase <= 257 ? 257 : phase <= 320 ? 320 : 338;
        const std::uint32_t left = target - layout.lineBase;
        if (phase == next)
          TailDot(phase);
        else
          phase = next < left ? next : left;
      }
    } else if (phase <= PHASE_PRE_RENDER_END) {
      PreRenderDot(phase - PHASE_PRE_RENDER);
    } else if (phase == PHASE_VBLANK_PENDING) {
      regs.status |= STATUS_PENDING;
      phase = PHASE_VBLANK;
    } else if (phase == PHASE_VBLANK) {
      if (regs.status & STATUS_PENDING) regs.status = (regs.status & ~STATUS_PENDING) | STATUS_VBLANK;
      phase = PHASE_NMI;
    } else if (phase == PHASE_NMI) {
      FinishFrame();
      return;
    } else {
      FinishPowerUp();
      return;
    }
  }
  layout.position = clocksPerDot * (layout.lineBase + phase);
}

void Ppu::FinishFrame() {
  regs.writeGuard = 0;
  layout.position = ~0U;
  phase = PHASE_PRE_RENDER;
  if ((regs.ctrl[0] & CTRL0_NMI) && (regs.status & STATUS_VBLANK)) cpu.DoNMI(cpu.GetFrameCycles());
}

// The power-up frame passes in one step and leaves VBlank on without an NMI.
void Ppu::FinishPowerUp() {
  regs.status |= STATUS_VBLANK;
  phase = PHASE_PRE_RENDER;
  layout.position = ~0U;
  if (regs.writeGuard) regs.writeGuard = layout.preRender + 2 * clocksPerDot;
}

// Visible dots --------------------------------------------------------------------------------

// Steps 1 to 7 of a tile's eight-dot fetch; step 0 differs between the visible dots and the
// prefetch of the next line.
inline void Ppu::FetchTileStep(std::uint32_t step) {
  switch (step) {
    case 1:
      FetchName();
      break;
    case 2:
      PutAddress(0x23C0 | (regs.v & 0x0C00) | (regs.v >> 4 & 0x38) | (regs.v >> 2 & 0x07));
      break;
    case 3:
      FetchAttribute();
      IncrementX();
      break;
    case 4:
      PutAddress(bg.pattern);
      break;
    case 5:
      FetchPatternLow();
      break;
    case 6:
      PutAddress(bg.pattern | 8);
      break;
    default:
      FetchPatternHigh();
      break;
  }
}

// Dots phase to end (at most 256) of a visible line with rendering on, a tile at a time:
// whole tiles in straight code, the ragged ends of a run dot by dot. Within a tile the
// fetches, the pixels and the sprite evaluation touch separate state (the pixels read the
// ring half loaded at the tile's first dot), so each part runs over the tile's dots in
// turn; the fetches and bus addresses keep their order and dots, which is all boards see.
void Ppu::RenderSpan(std::uint32_t end) {
  if (!oam.lineReady) BuildSpriteLine();
  if (palette.pairsStale) BuildPixelPairs();
  const bool quiet = IsQuiet();
  while (phase < end) {
    const std::uint32_t tileEnd = (phase | 7) + 1;
    if (!(phase & 7) && tileEnd <= end) {
      if (quiet)
        RenderQuietTiles(end);
      else
        RenderTile(phase);
    } else {
      const std::uint32_t from = phase, to = tileEnd < end ? tileEnd : end;
      for (; phase < to; ++phase) FetchDot(phase);
      DrawChunk(from, to);
    }
  }
}

// The eight dots of a tile, with phase following the fetches for the board's view.
void Ppu::RenderTile(std::uint32_t dot) {
  LoadTile(bg.index);
  bg.index ^= 8;
  PutQuietAddress(0x2000 | (regs.v & 0x0FFF));
  phase = dot + 1;
  FetchName();
  phase = dot + 2;
  PutQuietAddress(0x23C0 | (regs.v & 0x0C00) | (regs.v >> 4 & 0x38) | (regs.v >> 2 & 0x07));
  phase = dot + 3;
  FetchAttribute();
  IncrementX();
  if (dot == 248) IncrementY();
  phase = dot + 4;
  PutAddress(bg.pattern);
  phase = dot + 5;
  FetchPatternLow();
  phase = dot + 6;
  PutQuietAddress(bg.pattern | 8);
  phase = dot + 7;
  FetchPatternHigh();

  OutputPixels(dot, 8);
  PlainMasks();
  if (dot >= 64) {
    if (dot == 64) StartEvaluation();
    EvaluatePairs(4);
  }
  phase = dot + 8;
}

// Whole tiles from phase to end when no board takes part in the fetches: no address-line
// hook and plain pattern and name tables. Nothing can then see the bus or the phase before
// the run returns, but a counter of A12 rises, which gets each rise with its cycle; so the
// tiles run on locals and leave the phase and the bus address as the last fetch would; the
// reads, pixels and evaluation steps are those of RenderTile.
void Ppu::RenderQuietTiles(std::uint32_t end) {
  // The fetch state and the page pointers in locals: the pixel stores cannot reach them.
  const std::uint8_t* names[4];
  for (std::uint32_t slot = 0; slot < 4; ++slot) names[slot] = nmt.GetPage(slot);
  const std::uint8_t* patterns[8];
  for (std::uint32_t page = 0; page < 8; ++page) patterns[page] = chr.GetPage(page);
  const std::uint32_t base = (regs.ctrl[0] & CTRL0_BG_1000) ? 0x1000 : 0x0000;
  std::uint32_t v = regs.v, name = bg.name, pattern = bg.pattern, attribute = bg.attribute;
  std::uint32_t low = bg.low, high = bg.high, half = bg.index;
  std::uint32_t dot = phase;
  for (; dot + 8 <= end; dot += 8) {
    // LoadTile on the locals.
    const std::uint64_t pixels = tileBits[low & 0xFF] | tileBits[high & 0xFF] << 1;
    const std::uint64_t opaque = (pixels | pixels >> 1) & 0x0101010101010101ULL;
    const std::uint64_t entries = pixels + opaque * (attribute << 2);
    std::memcpy(bg.ring + half, &entries, sizeof entries);
    std::memcpy(bg.ring + half + 16, &entries, sizeof entries);
    half ^= 8;

    const std::uint8_t* const table = names[v >> 10 & 0x3];
    name = table[v & 0x3FF];
    pattern = base | v >> 12 | name << 4;
    attribute = table[0x3C0 | (v >> 4 & 0x38) | (v >> 2 & 0x07)] >> ((v >> 4 & 0x4) | (v & 0x2)) & 0x3;
    v = (v & 0x1F) == 0x1F ? v ^ 0x41F : v + 1;
    QuietRise(pattern, dot + 4);
    const std::uint8_t* const page = patterns[pattern >> 10];
    low = page[pattern & 0x3FF];
    high = page[(pattern & 0x3FF) | 8];
    if (dot == 248) {
      regs.v = v;
      IncrementY();
      v = regs.v;
    }

    OutputPixels(dot, 8);
    PlainMasks();
    if (dot >= 64) {
      if (dot == 64) StartEvaluation();
      EvaluateQuietPairs();
    }
  }
  regs.v = v;
  bg.name = name;
  bg.pattern = pattern;
  bg.attribute = attribute;
  bg.low = low;
  bg.high = high;
  bg.index = half;
  busAddress = pattern | 8;
  phase = dot;
}

// The four reads of a tile's fetch from plain tables, with the coarse X increment; returns
// the pattern address.
inline std::uint32_t Ppu::FetchQuietTile(std::uint32_t& v, std::uint32_t base) {
  bg.name = nmt.Peek(v & 0x0FFF);
  const std::uint32_t pattern = base | v >> 12 | bg.name << 4;
  bg.attribute = nmt.Peek(0x03C0 | (v & 0x0C00) | (v >> 4 & 0x38) | (v >> 2 & 0x07)) >> ((v >> 4 & 0x4) | (v & 0x2)) & 0x3;
  v = (v & 0x1F) == 0x1F ? v ^ 0x41F : v + 1;
  bg.low = chr.Peek(pattern);
  bg.high = chr.Peek(pattern | 8);
  return pattern;
}

// The fetch of one visible dot.
inline void Ppu::FetchDot(std::uint32_t dot) {
  if ((dot & 7) == 0) {
    LoadTile(bg.index);
    bg.index ^= 8;
    PutAddress(0x2000 | (regs.v & 0x0FFF));
  } else {
    FetchTileStep(dot & 7);
    // Fine and coarse Y lie apart from the bits that the step's coarse X increment changes.
    if (dot == 251) IncrementY();
  }
}

// Pixels and sprite evaluation of dots from to to, all inside one tile.
inline void Ppu::DrawChunk(std::uint32_t from, std::uint32_t to) {
  OutputPixels(from, to - from);
  if (!(to & 7)) PlainMasks();
  // The OAM read of each even dot, the evaluation step of each odd dot.
  std::uint32_t dot = from < 64 ? 64 : from;
  if (dot >= to) return;
  if (dot & 1) {
    EvaluateSprites();
    ++dot;
  }
  if (dot == 64) StartEvaluation();
  const std::uint32_t pairs = (to - dot) / 2;
  EvaluatePairs(pairs);
  if (dot + pairs * 2 < to) oam.latch = oam.ram[oam.address];
}

// The leftmost-pixel masks cover dots 0-7 inclusive: after a tile's last dot the plain ones
// return.
inline void Ppu::PlainMasks() {
  bg.mask = bg.show[0];
  oam.mask = oam.show[0];
}

// Dot 64: the evaluation starts at the sprite that $2003 points into.
inline void Ppu::StartEvaluation() {
  oam.phase = 1;
  oam.address = regs.oamAddress & 0xF8;
}

// Pairs of an even and an odd evaluation dot. The long stretches, past sprites out of range
// and through the last step once OAM is done, run on local copies.
inline void Ppu::EvaluatePairs(std::uint32_t pairs) {
  while (pairs) {
    if (oam.phase == 9) {
      // Each step reads the byte it points at and moves on by four.
      const std::uint32_t last = oam.address + 4 * (pairs - 1);
      oam.latch = oam.ram[last & 0xFF];
      oam.address = (last + 4) & 0xFF;
      return;
    }
    if (oam.phase == 1 && oam.address == oam.index * 4) {
      // From an aligned start each sprite's Y sits at four times its index, and the last
      // sprite always takes the full step.
      const std::uint32_t first = oam.index;
      const std::uint32_t stop = first + pairs < 63 ? first + pairs : 63;
      const std::uint32_t height = oam.height;
      const int line = scanline;
      std::uint32_t index = first;
      while (index < stop && std::uint32_t(line - int(oam.ram[index * 4])) >= height) ++index;
      pairs -= index - first;
      oam.index = index;
      oam.address = index * 4;
      if (!pairs) {
        oam.latch = oam.ram[(index - 1) * 4];
        return;
      }
      oam.latch = oam.ram[index * 4];
    } else if (oam.phase == 1) {
      std::uint32_t address = oam.address, index = oam.index, latch = oam.latch;
      for (; pairs; --pairs) {
        latch = oam.ram[address];
        if (index + 1 == 64 || InRange(latch)) break;
        ++index;
        address = index == 2 ? 8 : (address + 4) & 0xFF;
      }
      oam.address = address;
      oam.index = index;
      oam.latch = latch;
      if (!pairs) return;
    } else {
      oam.latch = oam.ram[oam.address];
    }
    EvaluateSprites();
    --pairs;
  }
}

// The four evaluation pairs of a tile in the quiet path. The search from an aligned start
// jumps to the next sprite in range by the line's mask of sprites in range, built once: no
// port write can come between the tiles of one run, and a write between runs drops the mask.
inline void Ppu::EvaluateQuietPairs() {
  std::uint32_t pairs = 4;
  if (oam.phase == 1 && oam.address == oam.index * 4) {
    if (oam.rangeLine != scanline) FindSpritesInRange();
    const std::uint32_t first = oam.index;
    const std::uint32_t stop = first + pairs < 63 ? first + pairs : 63;
    const std::uint64_t ahead = oam.inRange >> first;
    const std::uint32_t next = ahead ? first + static_cast<std::uint32_t>(__builtin_ctzll(ahead)) : 64;
    const std::uint32_t index = next < stop ? next : stop;
    pairs -= index - first;
    oam.index = index;
    oam.address = index * 4;
    if (!pairs) {
      oam.latch = oam.ram[(index - 1) * 4];
      return;
    }
    oam.latch = oam.ram[index * 4];
    EvaluateSprites();
    --pairs;
  }
  if (pairs) EvaluatePairs(pairs);
}

// Bit i: sprite i's Y puts it on this line.
void Ppu::FindSpritesInRange() {
  std::uint64_t mask = 0;
#if defined(__SSE2__) && !defined(ZVR_NO_SIMD)
  // Sixteen sprites a step: their Y bytes to 16-bit lanes, then (line - Y) < height unsigned,
  // through the signed compare with the sign bit flipped.
  const __m128i low = _mm_set1_epi32(0xFF);
  const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
  const __m128i line = _mm_set1_epi16(static_cast<short>(scanline));
  const __m128i limit = _mm_set1_epi16(static_cast<short>(oam.height ^ 0x8000));
  for (std::uint32_t group = 0; group < 4; ++group) {
    const std::uint8_t* const at = oam.ram + group * 64;
    const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), low);
    const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16)), low);
    const __m128i c = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 32)), low);
    const __m128i d = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 48)), low);
    const __m128i first = _mm_xor_si128(_mm_sub_epi16(line, _mm_packs_epi32(a, b)), bias);
    const __m128i second = _mm_xor_si128(_mm_sub_epi16(line, _mm_packs_epi32(c, d)), bias);
    const __m128i in = _mm_packs_epi16(_mm_cmplt_epi16(first, limit), _mm_cmplt_epi16(second, limit));
    mask |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(in))) << (group * 16);
  }
#else
  for (std::uint32_t sprite = 0; sprite < 64; ++sprite)
    if (InRange(oam.ram[sprite * 4])) mask |= std::uint64_t(1) << sprite;
#endif
  oam.inRange = mask;
  oam.rangeLine = scanline;
}

// Without a sprite pixel in the tile only the background is looked up, from one pointer
// into the mirrored ring whatever the fine X.
inline void Ppu::OutputPixels(std::uint32_t from, std::uint32_t count) {
  std::uint64_t sprites;
  std::memcpy(&sprites, oam.line + (from & ~7U), sizeof sprites);
  if (!oam.mask || !sprites) {
    const std::uint8_t* const ring = bg.ring + (from & 15) + regs.fineX;
    const std::uint32_t mask = bg.mask;
    std::uint16_t* const out = screen.pixels + static_cast<std::uint32_t>(scanline) * 256 + from;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (count == 8) {
      // Ring entries are below 16, so folding each odd byte's nibble into the even byte
      // below it gives the pair indices in bytes 0, 2, 4 and 6.
      std::uint64_t pixels;
      std::memcpy(&pixels, ring, sizeof pixels);
      pixels &= mask * 0x0101010101010101ULL;
      pixels |= pixels >> 4;
      const std::uint32_t* const pairs = palette.pairs;
      const std::uint32_t words[4] = {pairs[pixels & 0xFF], pairs[pixels >> 16 & 0xFF], pairs[pixels >> 32 & 0xFF],
                                      pairs[pixels >> 48 & 0xFF]};
      std::memcpy(out, words, sizeof words);
      return;
    }
#endif
    for (std::uint32_t i = 0; i < count; ++i) out[i] = palette.output[ring[i] & mask];
    return;
  }
  for (std::uint32_t dot = from; dot < from + count; ++dot) OutputPixel(dot, dot != 255);
}

void Ppu::BuildPixelPairs() {
  for (std::uint32_t pair = 0; pair < 256; ++pair)
    palette.pairs[pair] = palette.output[pair & 0xF] | std::uint32_t(palette.output[pair >> 4]) << 16;
  palette.pairsStale = false;
}

// With rendering off the line shows the backdrop, or the colour v points at in the palette;
// neither can change before the run ends, so the span is one colour.
void Ppu::BlankSpan(std::uint32_t end) {
  std::memset(bg.ring, 0, sizeof bg.ring);
  const std::uint16_t colour = palette.output[(regs.v & 0x3F00) == 0x3F00 ? regs.v & 0x1F : 0];
  std::uint16_t* const line = screen.pixels + static_cast<std::uint32_t>(scanline) * 256;
  std::fill(line + phase, line + end, colour);
  phase = end;
}

// A background pixel is opaque exactly when it is non-zero, and the sprite mask is all or
// nothing, so the line's sprite pixel decides with two tests.
inline void Ppu::OutputPixel(std::uint32_t dot, bool hitTest) {
  std::uint32_t pixel = bg.ring[(dot + regs.fineX) & 15] & bg.mask;
  const std::uint32_t sprite = oam.line[dot] & oam.mask;
  if (sprite) {
    if (hitTest && (sprite & Oam::LINE_ZERO) && pixel) regs.status |= STATUS_SP_ZERO_HIT;
    if (!((sprite & Oam::LINE_BEHIND) && pixel)) pixel = sprite & Oam::LINE_ENTRY;
  }
  screen.pixels[static_cast<std::uint32_t>(scanline) * 256 + dot] = palette.output[pixel];
}

// The records in order, so at each dot the first opaque one wins, as the composition asks.
void Ppu::BuildSpriteLine() {
  std::memset(oam.line, 0, sizeof oam.line);
  for (std::uint32_t i = 0; i < oam.records; ++i) {
    const SpriteRecord& sprite = oam.output[i];
    const std::uint32_t flags =
        (sprite.behind ? std::uint32_t(Oam::LINE_BEHIND) : 0U) | (sprite.zero ? std::uint32_t(Oam::LINE_ZERO) : 0U);
    for (std::uint32_t x = 0; x < 8 && sprite.x + x < 256; ++x) {
      std::uint8_t& at = oam.line[sprite.x + x];
      if (!at && sprite.pixels[x]) at = static_cast<std::uint8_t>((sprite.pixels[x] + sprite.paletteBase) | flags);
    }
  }
  oam.lineReady = true;
}

void Ppu::ClearSpriteRecords() {
  oam.records = 0;
  oam.lineReady = false;
}

// Dots 256-340 of visible lines and dots 320-340 of the pre-render line; with rendering on,
// dots 256-319 go through FetchSpriteDots.
void Ppu::TailDot(std::uint32_t dot) {
  const bool on = IsEnabled();

  if (dot < 320) {
    // Rendering off: the sprite slots fetch nothing (FetchSpriteDots draws them otherwise).
    if (dot == 257) {
      if (hBlankHook.function) hBlankHook.Execute();
      ClearSpriteRecords();
    }
    ++phase;
    return;
  }

  switch (dot) {
    case 320:
      if (on) {
        if (oam.filled > Oam::LIMIT * 4) LoadExtendedSprites();
        PutQuietAddress(0x2000 | (regs.v & 0x0FFF));
      }
      if (hActiveHook.function) hActiveHook.Execute();
      ResetSpriteEvaluation();
      break;
    case 328:
      if (on) {
        LoadTile(0);
        PutQuietAddress(0x2000 | (regs.v & 0x0FFF));
      }
      break;
    case 336:
      if (on) PutQuietAddress(0x2000 | (regs.v & 0x0FFF));
      break;
    case 337:
      if (on) {
        bg.mask = bg.show[1];
        oam.mask = oam.show[1];
        if (scanline < 0 && model == PPU_RP2C02) {
          if (frameToggle) {
            burstPhase = (burstPhase + 2) % 3;
            cpu.SetFrameCycles(layout.frame - clocksPerDot);
            lineLength = LINE - 1;
          } else {
            burstPhase = (burstPhase + 1) % 3;
          }
        }
      }
      break;
    case 338:
      if (on) {
        PutQuietAddress(0x2000 | (regs.v & 0x0FFF));
      } else {
        bg.mask = bg.show[1];
        oam.mask = oam.show[1];
        if (scanline < 0 && model == PPU_RP2C02) burstPhase = (burstPhase + 1) % 3;
      }
      EndLine();
      return;
    default:
      if (on && dot > 320 && dot < 336) {
        FetchTileStep(dot & 7);
      }
      break;
  }
  ++phase;
}

// Dots from to to of one sprite slot (256 + 8i to 263 + 8i), in order, with phase following
// them for the board's view.
void Ppu::FetchSpriteDots(std::uint32_t from, std::uint32_t to) {
  const std::uint32_t start = from & ~7U;
  const std::uint32_t slot = (start - 256) >> 3;
  const std::uint8_t* entry = slot * 4 < oam.filled ? oam.buffer + slot * 4 : nullptr;
  phase = from;
  switch (from & 7) {
    case 0:
      PutQuietAddress(0x2000 | (regs.v & 0x0FFF));
      if (slot == 0) oam.latch = 0xFF;
      if (++phase == to) return;
      [[fallthrough]];
    case 1:
      if (slot == 0) {
        if (hBlankHook.function) hBlankHook.Execute();
        ClearSpriteRecords();
        regs.v = (regs.v & 0x7BE0) | (regs.t & 0x041F);
      }
      if (++phase == to) return;
      [[fallthrough]];
    case 2:
      PutQuietAddress(0x2000 | (regs.v & 0x0FFF));
      if (++phase == to) return;
      [[fallthrough]];
    case 3:
      if (++phase == to) return;
      [[fallthrough]];
    case 4:
      spriteAddress = entry ? SpriteAddress(entry) : (regs.ctrl[0] & 0x28) ? 0x1FF0 : 0x0FF0;
      PutAddress(spriteAddress);
      if (start == 312 && scanline == 238) regs.oamAddress = 0;
      if (++phase == to) return;
      [[fallthrough]];
    case 5:
      if (entry) spriteLow = chr.FetchPattern(spriteAddress);
      if (++phase == to) return;
      [[fallthrough]];
    case 6:
      PutAddress(spriteAddress | 8);
      if (++phase == to) return;
      [[fallthrough]];
    default:
      if (entry) {
        const std::uint32_t high = chr.FetchPattern(spriteAddress | 8);
        if (spriteLow | high) AddSpriteRecord(entry, spriteLow, high, slot == 0 && oam.spriteZeroInLine);
      }
      ++phase;
  }
}

// Whole sprite slots from phase to end (at most 320) when no board takes part in the fetches,
// as FetchSpriteDots runs them; the hook of dot 257 still runs at its dot, and should it let
// a board in, the rest goes dot by dot.
void Ppu::FetchQuietSlots(std::uint32_t end) {
  for (std::uint32_t start = phase; start + 8 <= end; start += 8) {
    const std::uint32_t slot = (start - 256) >> 3;
    if (slot == 0) {
      oam.latch = 0xFF;
      if (hBlankHook.function) {
        busAddress = 0x2000 | (regs.v & 0x0FFF);
        phase = start + 1;
        hBlankHook.Execute();
      }
      ClearSpriteRecords();
      regs.v = (regs.v & 0x7BE0) | (regs.t & 0x041F);
      if (!IsQuiet()) {
        busAddress = 0x2000 | (regs.v & 0x0FFF);
        FetchSpriteDots(start + 2, start + 8);
        continue;
      }
    }
    const std::uint8_t* const entry = slot * 4 < oam.filled ? oam.buffer + slot * 4 : nullptr;
    spriteAddress = entry ? SpriteAddress(entry) : (regs.ctrl[0] & 0x28) ? 0x1FF0 : 0x0FF0;
    if (start == 312 && scanline == 238) regs.oamAddress = 0;
    QuietRise(spriteAddress, start + 4);
    if (entry) {
      spriteLow = chr.FetchPattern(spriteAddress);
      const std::uint32_t high = chr.FetchPattern(spriteAddress | 8);
      if (spriteLow | high) AddSpriteRecord(entry, spriteLow, high, slot == 0 && oam.spriteZeroInLine);
    }
    busAddress = spriteAddress | 8;
    phase = start + 8;
  }
}

// Dots 320-336 when no board takes part in the fetches, as TailDot runs them: the first two
// tiles of the next line. The hook of dot 320 runs at its dot; should it let a board in, the
// rest goes dot by dot.
void Ppu::FetchQuietPrefetch() {
  if (oam.filled > Oam::LIMIT * 4) LoadExtendedSprites();
  busAddress = 0x2000 | (regs.v & 0x0FFF);
  if (hActiveHook.function) hActiveHook.Execute();
  ResetSpriteEvaluation();
  phase = 321;
  if (!IsQuiet()) return;
  const std::uint32_t base = (regs.ctrl[0] & CTRL0_BG_1000) ? 0x1000 : 0x0000;
  std::uint32_t v = regs.v;
  QuietRise(FetchQuietTile(v, base), 324);
  LoadTile(0);
  bg.pattern = FetchQuietTile(v, base);
  QuietRise(bg.pattern, 332);
  regs.v = v;
  busAddress = 0x2000 | (v & 0x0FFF);
  phase = 337;
}

void Ppu::EndLine() {
  bg.index = 8;
  if (scanline == 239) {
    scanline = 240;
    // The post-render line and any idle lines pass without activity.
    layout.lineBase += layout.idleLines * LINE;
    phase = PHASE_VBLANK_PENDING;
    return;
  }
  ++scanline;
  layout.lineBase += lineLength;
  lineLength = LINE;
  phase = 0;
}

// Dots 0-318 of the pre-render line: addresses on the bus only, nothing read or drawn.
void Ppu::PreRenderDot(std::uint32_t dot) {
  if (dot == 0) {
    regs.status = 0;
    scanline = -1;
    ClearSpriteRecords();
  }

  if (IsEnabled() && !(dot & 1)) {
    if (dot < 256) {
      const std::uint32_t base = (regs.ctrl[0] & CTRL0_BG_1000) ? 0x1000 : 0x0000;
      switch (dot & 7) {
        case 0:
          PutQuietAddress(0x2000 | (regs.v & 0x0FFF));
          break;
        case 2:
          PutQuietAddress(0x23C0 | (regs.v & 0x0C00) | (regs.v >> 4 & 0x38) | (regs.v >> 2 & 0x07));
          break;
        case 4:
          PutAddress(base);
          break;
        default:
          PutAddress(base | 8);
          break;
      }
    } else {
      const std::uint32_t dummy = (regs.ctrl[0] & 0x28) ? 0x1FF0 : 0x0FF0;
      switch (dot & 7) {
        case 0:
          if (dot == 304) regs.v = regs.t;
          PutQuietAddress(0x2000 | (regs.v & 0x0FFF));
          break;
        case 2:
          PutQuietAddress(0x2000 | (regs.v & 0x0FFF));
          break;
        case 4:
          PutAddress(dummy);
          break;
        default:
          PutAddress(dummy | 8);
          break;
      }
    }
  }

  if (phase == PHASE_PRE_RENDER_END) {
    layout.lineBase += LINE;
    phase = 320;
  } else {
    ++phase;
  }
}

// Background ----------------------------------------------------------------------------------

inline void Ppu::FetchName() {
  bg.name = nmt.FetchName(busAddress);
  bg.pattern = ((regs.ctrl[0] & CTRL0_BG_1000) ? 0x1000 : 0x0000) | regs.v >> 12 | bg.name << 4;
}

inline void Ppu::FetchAttribute() {
  bg.attribute = nmt.FetchName(busAddress) >> ((regs.v >> 4 & 0x4) | (regs.v & 0x2)) & 0x3;
}

inline void Ppu::FetchPatternLow() { bg.low = chr.FetchPattern(busAddress); }

inline void Ppu::FetchPatternHigh() { bg.high = chr.FetchPattern(busAddress); }

// Unpacks the fetched tile into eight ring entries at once: each byte of the word is one
// pixel's 2-bit value, and the opaque ones (non-zero) get the attribute times four added.
// No byte exceeds 15, so nothing carries into its neighbour.
inline void Ppu::LoadTile(std::uint32_t half) {
  const std::uint64_t pixels = tileBits[bg.low & 0xFF] | tileBits[bg.high & 0xFF] << 1;
  const std::uint64_t opaque = (pixels | pixels >> 1) & 0x0101010101010101ULL;
  const std::uint64_t ring = pixels + opaque * (bg.attribute << 2);
  std::memcpy(bg.ring + half, &ring, sizeof ring);
  std::memcpy(bg.ring + half + 16, &ring, sizeof ring);
}

// Sprites -------------------------------------------------------------------------------------

std::uint32_t Ppu::SpriteAddress(const std::uint8_t* entry) const {
  const std::uint32_t tile = entry[1];
  const std::uint32_t row = static_cast<std::uint32_t>(scanline - entry[0]) ^ ((entry[2] & 0x80) ? 0xF : 0x0);
  if (oam.height == 16) return (tile & 0xFE) * 16 + (tile & 1) * 0x1000 + (row & 8) * 2 + (row & 7);
  return ((regs.ctrl[0] & CTRL0_SP_1000) ? 0x1000 : 0x0000) + tile * 16 + (row & 7);
}

void Ppu::AddSpriteRecord(const std::uint8_t* entry, std::uint32_t low, std::uint32_t high, bool zero) {
  oam.lineReady = false;
  SpriteRecord& sprite = oam.output[oam.records++];
  const std::uint32_t attribute = entry[2];
  sprite.x = entry[3];
  sprite.behind = (attribute & 0x20) ? 0x3 : 0x0;
  sprite.zero = zero ? 0x3 : 0x0;
  sprite.paletteBase = static_cast<std::uint8_t>(16 + 4 * (attribute & 0x3));
  const bool flip = (attribute & 0x40) != 0;
  for (std::uint32_t i = 0; i < 8; ++i) {
    const std::uint32_t value = (low >> (7 - i) & 1) | (high >> (7 - i) & 1) << 1;
    sprite.pixels[flip ? 7 - i : i] = static_cast<std::uint8_t>(value);
  }
}

// Sprites beyond eight (sprite limit off) are fetched without showing on the bus.
void Ppu::LoadExtendedSprites() {
  for (std::uint32_t offset = Oam::LIMIT * 4; offset < oam.filled; offset += 4) {
    const std::uint8_t* entry = oam.buffer + offset;
    const std::uint32_t address = SpriteAddress(entry);
    const std::uint32_t low = chr.FetchPattern(address);
    const std::uint32_t high = chr.FetchPattern(address | 8);
    if (low | high) AddSpriteRecord(entry, low, high, false);
  }
}

void Ppu::ResetSpriteEvaluation() {
  oam.filled = 0;
  oam.index = 0;
  oam.spriteZeroInLine = false;
  oam.phase = 0;
  oam.latch = oam.ram[0];
}

inline void Ppu::EvaluateSprites() {
  switch (oam.phase) {
    case 1:
      EvaluateSpritesPhase1();
      break;
    case 2:
      EvaluateSpritesPhase2();
      break;
    case 3:
      EvaluateSpritesPhase3();
      break;
    case 4:
      EvaluateSpritesPhase4();
      break;
    case 5:
      EvaluateSpritesPhase5();
      break;
    case 6:
      EvaluateSpritesPhase6();
      break;
    case 7:
      EvaluateSpritesPhase7();
      break;
    case 8:
      EvaluateSpritesPhase8();
      break;
    case 9:
      EvaluateSpritesPhase9();
      break;
    default:
      EvaluateSpritesPhase0();
      break;
  }
}

inline void Ppu::EvaluateSpritesPhase0() {}

inline void Ppu::EvaluateSpritesPhase1() {
  ++oam.index;
  if (InRange(oam.latch)) {
    oam.buffer[oam.filled + 0] = static_cast<std::uint8_t>(oam.latch);
    oam.address = (oam.address + 1) & 0xFF;
    oam.phase = 2;
  } else if (oam.index == 64) {
    oam.address = 0;
    oam.phase = 9;
  } else {
    oam.address = oam.index == 2 ? 8 : (oam.address + 4) & 0xFF;
  }
}

inline void Ppu::EvaluateSpritesPhase2() {
  oam.buffer[oam.filled + 1] = static_cast<std::uint8_t>(oam.latch);
  oam.address = (oam.address + 1) & 0xFF;
  oam.phase = 3;
}

inline void Ppu::EvaluateSpritesPhase3() {
  oam.buffer[oam.filled + 2] = static_cast<std::uint8_t>(oam.latch);
  oam.address = (oam.address + 1) & 0xFF;
  oam.phase = 4;
}

inline void Ppu::EvaluateSpritesPhase4() {
  oam.buffer[oam.filled + 3] = static_cast<std::uint8_t>(oam.latch);
  oam.filled += 4;
  if (oam.index == 64) {
    oam.address = 0;
    oam.phase = 9;
    return;
  }
  oam.phase = oam.filled == oam.limit ? 5 : 1;
  oam.address = oam.index == 2 ? 8 : (oam.address + 1) & 0xFF;
  if (oam.index == 1) oam.spriteZeroInLine = true;
}

// The buffer is full: the search for a ninth sprite steps diagonally through the bytes.
inline void Ppu::EvaluateSpritesPhase5() {
  if (InRange(oam.latch)) {
    oam.address = (oam.address + 1) & 0xFF;
    regs.status |= STATUS_OVERFLOW;
    oam.phase = 6;
    return;
  }
  oam.address = ((oam.address + 1) & 0x3) | ((oam.address + 4) & 0xFC);
  if (oam.address <= 5) {
    oam.address &= 0xFC;
    oam.phase = 9;
  }
}

inline void Ppu::EvaluateSpritesPhase6() {
  oam.address = (oam.address + 1) & 0xFF;
  oam.phase = 7;
}

inline void Ppu::EvaluateSpritesPhase7() {
  oam.address = (oam.address + 1) & 0xFF;
  oam.phase = 8;
}

inline void Ppu::EvaluateSpritesPhase8() {
  const std::uint32_t old = oam.address;
  oam.address = (((old + 1) & 0xFF) + ((old & 0x3) == 0x2 ? 1 : 0)) & 0xFC;
  oam.phase = 9;
}

inline void Ppu::EvaluateSpritesPhase9() { oam.address = (oam.address + 4) & 0xFF; }

}  // namespace Core
}  // namespace Vud
