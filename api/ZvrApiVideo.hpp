#pragma once
// The video handle of the frontend API: sprite limit and overclocking of the picture unit, and
// the renderer's levels, output format, decoder and palettes.

#include "core/ZvrResult.hpp"
#include "core/ZvrVideoOutput.hpp"
#include "core/ZvrVideoPalette.hpp"
#include "core/ZvrVideoRenderer.hpp"

namespace Vud {
namespace Core {
class Machine;
}  // namespace Core

namespace Api {

class Emulator;

class Video {
 public:
  using RenderState = Core::Video::RenderState;
  using Decoder = Core::Video::Decoder;

  class Palette {
   public:
    enum Mode : std::uint32_t { MODE_YUV = 0, MODE_RGB = 1, MODE_CUSTOM = 2 };
    enum CustomType : std::uint32_t { STD_PALETTE = 64, EXT_PALETTE = 512 };

    explicit Palette(Emulator& emulator) noexcept;

    // 1 selects RGB, 2 custom, anything else YUV.
    Result SetMode(Mode mode) noexcept;
    Mode GetMode() const noexcept;
    static Mode GetDefaultMode() noexcept { return MODE_YUV; }

    // 64 triples, and with EXT_PALETTE the 448 emphasis triples behind them.
    Result SetCustom(const unsigned char (*colors)[3], CustomType type = STD_PALETTE) noexcept;
    // Returns the number of triples copied.
    unsigned GetCustom(unsigned char (*colors)[3], CustomType type) const noexcept;
    void ResetCustom() noexcept;
    CustomType GetCustomType() const noexcept;
    // The 512 output colours.
    const unsigned char (*GetColors() const noexcept)[3];

   private:
    Core::Machine& machine;
  };

  explicit Video(Emulator& emulator) noexcept;

  // -3 while rewinding; 1 when unchanged.
  Result EnableUnlimSprites(bool on) noexcept;
  bool AreUnlimSpritesEnabled() const noexcept;
  Result EnableOverclocking(bool on) noexcept;
  bool IsOverclockingEnabled() const noexcept;

  // Levels -100..100 (hue -45..45): -4 out of range, 1 unchanged, 0 changed.
  Result SetBrightness(int value) noexcept;
  Result SetSaturation(int value) noexcept;
  Result SetContrast(int value) noexcept;
  Result SetSharpness(int value) noexcept;
  Result SetColorResolution(int value) noexcept;
  Result SetColorBleed(int value) noexcept;
  Result SetColorArtifacts(int value) noexcept;
  Result SetColorFringing(int value) noexcept;
  Result SetHue(int value) noexcept;
  Result SetBlend(bool on) noexcept;
  Result SetCornerRounding(int value) noexcept;

  int GetBrightness() const noexcept;
  int GetSaturation() const noexcept;
  int GetContrast() const noexcept;
  int GetSharpness() const noexcept;
  int GetColorResolution() const noexcept;
  int GetColorBleed() const noexcept;
  int GetColorArtifacts() const noexcept;
  int GetColorFringing() const noexcept;
  int GetHue() const noexcept;
  int GetCornerRounding() const noexcept;
  bool GetBlend() const noexcept;

  void ClearFilterUpdateFlag() noexcept;
  void EnableFieldMerging(bool on) noexcept;
  bool IsFieldMergingEnabled() const noexcept;

  // -8 for a format the filter cannot draw (no filter is left then), 1 when unchanged.
  Result SetRenderState(const RenderState& state) noexcept;
  // -3 without a filter.
  Result GetRenderState(RenderState& state) const noexcept;
  Result Blit(Core::Video::Output& output) noexcept;

  // -4 for an angle above 359 or a gain above 2; 1 when unchanged.
  Result SetDecoder(const Decoder& decoder) noexcept;
  const Decoder& GetDecoder() const noexcept;

 private:
  bool HasFilter() const noexcept;

  Core::Machine& machine;
};

}  // namespace Api
}  // namespace Vud
