#pragma once
// Turns the picture unit's screen of 9-bit colour indices into the frontend's 16- or 32-bit
// pixels through a filter (a palette look-up, or the NTSC composite-video simulation), and
// rebuilds whatever a change of levels or palette made stale at the next blit.

#include <cstdint>
#include <memory>

#include "core/ZvrResult.hpp"
#include "core/ZvrVideoOutput.hpp"
#include "core/ZvrVideoPalette.hpp"
#include "core/ZvrVideoScreen.hpp"

namespace Vud {
namespace Core {
namespace Video {

// The output format that the frontend asks for.
struct RenderState {
  enum Filter : std::uint32_t { FILTER_NONE = 0, FILTER_NTSC = 1 };

  struct Bits {
    struct Mask {
      std::uint32_t r = 0, g = 0, b = 0;
    };
    Mask mask;
    std::uint32_t count = 0;  // bits per pixel: 16 or 32
  };

  Bits bits;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint32_t filter = FILTER_NONE;
};

class Renderer {
 public:
  using Palette = Video::Palette;
  using PaletteType = Video::PaletteType;
  class Filter;
  class FilterNone;
  class FilterNtsc;

  enum : std::int32_t { MIN_LEVEL = -100, MAX_LEVEL = 100, MIN_HUE = -45, MAX_HUE = 45 };

  // What must be rebuilt at the next blit.
  enum Update : std::uint8_t {
    UPDATE_PALETTE = 0x1,
    UPDATE_SCREEN_COLORS = 0x2,
    UPDATE_FILTER = 0x4,
    UPDATE_BLEND = 0x8,
    // What a change of the palette or its levels makes stale.
    UPDATE_COLORS = UPDATE_PALETTE | UPDATE_SCREEN_COLORS
  };

  enum FieldMerging : std::uint8_t { FIELD_MERGING_USER = 0x1, FIELD_MERGING_FORCED = 0x2 };

  struct State {
    std::uint16_t width = 0, height = 0;
    std::uint8_t filter = RenderState::FILTER_NONE;
    std::uint8_t update = UPDATE_PALETTE;
    std::uint8_t fieldMerging = 0;
    std::int8_t brightness = 0, saturation = 0, hue = 0, contrast = 0;
    std::int8_t sharpness = 0, resolution = 0, bleed = 0, artifacts = 0, fringing = 0;
    std::uint8_t blend = 1;          // stored and reported only
    std::int8_t cornerRounding = 0;  // stored and reported only
    std::uint32_t maskR = 0, maskG = 0, maskB = 0;
  };

  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  Result SetState(const RenderState& renderState);
  Result GetState(RenderState& renderState) const;

  // -4 out of range, 1 unchanged, 0 changed.
  Result SetBrightness(int value) { return SetLevel(state.brightness, value, UPDATE_COLORS); }
  Result SetSaturation(int value) { return SetLevel(state.saturation, value, UPDATE_COLORS); }
  Result SetContrast(int value) { return SetLevel(state.contrast, value, UPDATE_COLORS); }
  Result SetSharpness(int value) { return SetLevel(state.sharpness, value, UPDATE_FILTER); }
  Result SetColorResolution(int value) { return SetLevel(state.resolution, value, UPDATE_FILTER); }
  Result SetColorBleed(int value) { return SetLevel(state.bleed, value, UPDATE_FILTER); }
  Result SetColorArtifacts(int value) { return SetLevel(state.artifacts, value, UPDATE_FILTER); }
  Result SetColorFringing(int value) { return SetLevel(state.fringing, value, UPDATE_FILTER); }
  Result SetCornerRounding(int value) { return SetLevel(state.cornerRounding, value, UPDATE_BLEND); }
  Result SetHue(int value);
  Result EnableBlend(bool on);

  int GetBrightness() const { return state.brightness; }
  int GetSaturation() const { return state.saturation; }
  int GetContrast() const { return state.contrast; }
  int GetHue() const { return state.hue; }
  int GetSharpness() const { return state.sharpness; }
  int GetColorResolution() const { return state.resolution; }
  int GetColorBleed() const { return state.bleed; }
  int GetColorArtifacts() const { return state.artifacts; }
  int GetColorFringing() const { return state.fringing; }
  int GetCornerRounding() const { return state.cornerRounding; }
  bool IsBlendEnabled() const { return state.blend != 0; }

  Result SetDecoder(const Decoder& decoder);
  const Decoder& GetDecoder() const;

  Result SetPaletteType(PaletteType type);
  PaletteType GetPaletteType() const;
  Result LoadCustomPalette(const Palette::Rgb* colors, bool emphasis);
  // A palette file's bytes (192 or 1536).
  Result LoadCustomPaletteBytes(const void* bytes, unsigned long size);
  void ResetCustomPalette();
  unsigned SaveCustomPalette(Palette::Rgb* colors, bool emphasis) const;
  bool HasCustomEmphasis() const { return palette.HasCustomEmphasis(); }
  // The 512 RGB triples, regenerated first when they are stale.
  const Palette::Rgb* GetPalette();

  // Drops every pending rebuild but the palette's.
  void ClearFilterUpdateFlag() { state.update = UPDATE_PALETTE; }

  void EnableFieldMerging(bool on);
  void EnableForcedFieldMerging(bool on);
  bool IsFieldMergingEnabled() const { return state.fieldMerging & FIELD_MERGING_USER; }

  // The picture unit's palette entry 0, copied by the machine before each blit.
  void SetBackdrop(unsigned colorIndex) { backdrop = colorIndex & Screen::COLOR_BITS; }

  void Blit(Output& output, Screen& screen, std::uint32_t burstPhase);

 private:
  Result SetLevel(std::int8_t& level, int value, std::uint8_t updateBits);
  void SetFieldMerging(std::uint8_t bits);
  void MarkColorsChangedIf(Result result, bool inUse);
  bool UpdateFilter(Screen& screen);
  static void LogNoFilter();

  std::unique_ptr<Filter> filter;
  State state;
  Palette palette;
  unsigned backdrop = 0;
};

class Renderer::Filter {
 public:
  // Each channel's maximum (its mask shifted down to bit 0) and shift.
  struct Format {
    explicit Format(const RenderState& renderState);

    std::uint32_t r, g, b;
    std::uint8_t rShift, gShift, bShift;
    std::uint8_t bpp;
  };

  explicit Filter(const RenderState& renderState) : format(renderState) {}
  virtual ~Filter() = default;

  virtual void Blit(const Screen& screen, const Output& output, std::uint32_t burstPhase) = 0;
  // The 512 RGB triples into 512 output-format words.
  virtual void Transform(const Palette::Rgb* colors, std::uint32_t (&words)[Screen::PALETTE]) const;

  const Format format;
  unsigned backdrop = 0;
};

}  // namespace Video
}  // namespace Core
}  // namespace Vud
