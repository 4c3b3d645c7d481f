/*
 * Owns the active filter and a set of pending-update bits, and draws each frame through that
 * filter. The setters just store a value and mark what it makes stale; the costly rebuilding waits
 * for the next Blit, so several changes between two frames cost one rebuild. SetState is the
 * exception and builds its filter at once, reading the palette and levels held at that moment. If
 * a build fails there is no filter, and Blit draws nothing until a later SetState succeeds.
 */
#include "core/ZvrVideoRenderer.hpp"

#include <new>

#include "core/ZvrLog.hpp"
#include "core/ZvrVideoFilterNone.hpp"
#include "core/ZvrVideoFilterNtsc.hpp"

namespace Vud {
namespace Core {
namespace Video {

namespace {

std::uint8_t TrailingZeros(std::uint32_t mask) {
  // A zero mask has no set bit to stop the loop below. A mask of 0xF800 gives 11.
  if (!mask) return 0;
  std::uint8_t shift = 0;
  while (!(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

Renderer::Filter::Format::Format(const RenderState& renderState)
    : rShift(TrailingZeros(renderState.bits.mask.r)),
      gShift(TrailingZeros(renderState.bits.mask.g)),
      bShift(TrailingZeros(renderState.bits.mask.b)),
      bpp(static_cast<std::uint8_t>(renderState.bits.count)) {
  // The maxima are declared ahead of the shifts and would be initialised first, so they are set
  // here, once the shifts are known. A red mask of 0xF800 gives a maximum of 31 and a shift of 11.
  r = renderState.bits.mask.r >> rShift;
  g = renderState.bits.mask.g >> gShift;
  b = renderState.bits.mask.b >> bShift;
}

void Renderer::Filter::Transform(const Palette::Rgb* colors, std::uint32_t (&words)[Screen::PALETTE]) const {
  // 64-bit products: a mask may span the whole word.
  const auto scale = [](std::uint8_t value, std::uint32_t maximum, std::uint8_t shift) {
    // Adding 127 rounds to the nearest step. A value of 128 in a five-bit channel gives (128 * 31
    // + 127) / 255 = 16, which a shift of 11 turns into 0x8000.
    return static_cast<std::uint32_t>(((value * std::uint64_t(maximum) + 127) / 255) << shift);
  };
  for (unsigned i = 0; i < Screen::PALETTE; ++i) {
    words[i] = scale(colors[i][0], format.r, format.rShift) | scale(colors[i][1], format.g, format.gShift) |
               scale(colors[i][2], format.b, format.bShift);
  }
}

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

Result Renderer::SetState(const RenderState& renderState) {
  // The test for a filter matters after a failed build: the stored state may still match the
  // request, yet the filter has to be made.
  if (filter && state.filter == renderState.filter && state.width == renderState.width &&
      state.height == renderState.height && filter->format.bpp == renderState.bits.count &&
      state.maskR == renderState.bits.mask.r && state.maskG == renderState.bits.mask.g &&
      state.maskB == renderState.bits.mask.b)
    return NothingToDo;

  // From here on, any failure leaves the renderer without a filter, and GetState reports NotReady.
  filter.reset();
  try {
    switch (renderState.filter) {
      case RenderState::FILTER_NONE:
        if (!FilterNone::Check(renderState)) return Unsupported;
        filter.reset(new FilterNone(renderState));
        break;
      case RenderState::FILTER_NTSC:
        if (!FilterNtsc::Check(renderState)) return Unsupported;
        filter.reset(new FilterNtsc(renderState, GetPalette(), state.sharpness, state.resolution, state.bleed,
                                    state.artifacts, state.fringing, state.fieldMerging != 0));
        break;
      default:
        return Unsupported;
    }
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  }

  // The stored format changes once the new filter exists, so a failed request leaves the previous
  // values in place.
  state.width = renderState.width;
  state.height = renderState.height;
  state.filter = static_cast<std::uint8_t>(renderState.filter);
  state.maskR = renderState.bits.mask.r;
  state.maskG = renderState.bits.mask.g;
  state.maskB = renderState.bits.mask.b;
  // The NTSC kernels were just built from the current palette; plain colours wait for the blit.
  state.update = renderState.filter == RenderState::FILTER_NTSC ? 0 : state.update | UPDATE_SCREEN_COLORS;
  return Success;
}

Result Renderer::GetState(RenderState& renderState) const {
  if (!filter) return NotReady;
  renderState.filter = state.filter;
  renderState.width = state.width;
  renderState.height = state.height;
  renderState.bits.mask.r = state.maskR;
  renderState.bits.mask.g = state.maskG;
  renderState.bits.mask.b = state.maskB;
  // State has no field for the pixel depth; the filter's format is the one place that keeps it.
  renderState.bits.count = filter->format.bpp;
  return Success;
}

Result Renderer::SetLevel(std::int8_t& level, int value, std::uint8_t updateBits) {
  // The range is checked before the value is narrowed, so the cast to eight bits cannot change it.
  if (value < MIN_LEVEL || value > MAX_LEVEL) return BadParameter;
  if (level == value) return NothingToDo;
  level = static_cast<std::int8_t>(value);
  state.update |= updateBits;
  return Success;
}

Result Renderer::SetHue(int value) {
  if (value < MIN_HUE || value > MAX_HUE) return BadParameter;
  if (state.hue == value) return NothingToDo;
  state.hue = static_cast<std::int8_t>(value);
  state.update |= UPDATE_COLORS;
  return Success;
}

Result Renderer::EnableBlend(bool on) {
  if (IsBlendEnabled() == on) return NothingToDo;
  state.blend = on;
  state.update |= UPDATE_BLEND;
  return Success;
}

// A change to a source that the current palette type does not use needs no rebuild. It is picked
// up later, because SetPaletteType marks the colours on every successful switch.
void Renderer::MarkColorsChangedIf(Result result, bool inUse) {
  if (result == Success && inUse) state.update |= UPDATE_COLORS;
}

Result Renderer::SetDecoder(const Decoder& decoder) {
  const Result result = palette.SetDecoder(decoder);
  MarkColorsChangedIf(result, palette.GetType() == PALETTE_YUV);
  return result;
}

const Decoder& Renderer::GetDecoder() const { return palette.GetDecoder(); }

Result Renderer::SetPaletteType(PaletteType type) {
  const Result result = palette.SetType(type);
  MarkColorsChangedIf(result, true);
  return result;
}

PaletteType Renderer::GetPaletteType() const { return palette.GetType(); }

Result Renderer::LoadCustomPalette(const Palette::Rgb* colors, bool emphasis) {
  const Result result = palette.LoadCustom(colors, emphasis);
  MarkColorsChangedIf(result, palette.GetType() == PALETTE_CUSTOM);
  return result;
}

Result Renderer::LoadCustomPaletteBytes(const void* bytes, unsigned long size) {
  const Result result = palette.LoadCustomBytes(bytes, size);
  MarkColorsChangedIf(result, palette.GetType() == PALETTE_CUSTOM);
  return result;
}

void Renderer::ResetCustomPalette() {
  MarkColorsChangedIf(palette.ResetCustom() ? Success : NothingToDo, palette.GetType() == PALETTE_CUSTOM);
}

unsigned Renderer::SaveCustomPalette(Palette::Rgb* colors, bool emphasis) const {
  return palette.SaveCustom(colors, emphasis);
}

const Palette::Rgb* Renderer::GetPalette() {
  if (state.update & UPDATE_PALETTE) {
    // Just the palette bit is cleared. The screen colours stay marked, so asking for the palette
    // between frames does not cost the next blit its update.
    state.update &= ~UPDATE_PALETTE;
    palette.Update(state.brightness, state.saturation, state.contrast, state.hue);
  }
  return palette.GetColors();
}

void Renderer::SetFieldMerging(std::uint8_t bits) {
  const bool merged = state.fieldMerging != 0;
  state.fieldMerging = bits;
  // The user's and the forced bit are merged into one on/off state, and the filter is rebuilt when
  // that state flips. Going from 1 to 3 changes nothing.
  if (merged != (bits != 0)) state.update |= UPDATE_FILTER;
}

void Renderer::EnableFieldMerging(bool on) {
  SetFieldMerging(on ? state.fieldMerging | FIELD_MERGING_USER : state.fieldMerging & ~FIELD_MERGING_USER);
}

void Renderer::EnableForcedFieldMerging(bool on) {
  SetFieldMerging(on ? state.fieldMerging | FIELD_MERGING_FORCED : state.fieldMerging & ~FIELD_MERGING_FORCED);
}

bool Renderer::UpdateFilter(Screen& screen) {
  // The NTSC filter has colours and levels built into its tables, so any pending bit rebuilds it.
  // A plain filter is rebuilt when the palette bit stands alone, as ClearFilterUpdateFlag leaves
  // it.
  if (state.filter == RenderState::FILTER_NTSC || state.update == UPDATE_PALETTE) {
    RenderState renderState;
    GetState(renderState);
    // The format must be read before this, as GetState needs the filter. Without the reset,
    // SetState would see an unchanged request and return early.
    filter.reset();
    SetState(renderState);
  }
  // A rebuilt plain filter asks for its screen colours too, so they are never left stale.
  if (filter && (state.update & UPDATE_SCREEN_COLORS)) filter->Transform(GetPalette(), screen.palette);
  // This also drops bits that need no work here, such as the blend's.
  state.update = 0;
  return filter != nullptr;
}

void Renderer::LogNoFilter() {
  Log() << "Renderer: the filter could not be rebuilt, no picture until a new render state\n";
}

void Renderer::Blit(Output& output, Screen& screen, std::uint32_t burstPhase) {
  if (!filter) return;
  if (state.update && !UpdateFilter(screen)) {
    LogNoFilter();
    return;
  }
  // The callback receives the output by reference and may fill in the buffer, so the pointer and
  // pitch are examined after it.
  if (Output::lockCallback && !Output::lockCallback(output)) return;

  const unsigned pixelBytes = filter->format.bpp / 8u;
  // Kept signed so that its negative can be compared with a bottom-up pitch. At 602 pixels of 32
  // bits a row takes 2408 bytes, so the pitch must be at least 2408 or at most -2408.
  const long rowBytes = static_cast<long>(state.width) * pixelBytes;
  const bool aligned = reinterpret_cast<std::uintptr_t>(output.pixels) % pixelBytes == 0 &&
                       output.pitch % static_cast<long>(pixelBytes) == 0;
  if (output.pixels && output.pitch && aligned && (output.pitch >= rowBytes || output.pitch <= -rowBytes)) {
    // Copied for every frame, because a rebuilt filter starts with backdrop 0.
    filter->backdrop = backdrop;
    filter->Blit(screen, output, burstPhase);
  }
  // Reached even when the buffer was unusable and nothing was drawn, so each accepted lock is
  // paired with an unlock.
  if (Output::unlockCallback) Output::unlockCallback(output);
}

}  // namespace Video
}  // namespace Core
}  // namespace Vud
