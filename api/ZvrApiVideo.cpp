/*
 * Exposes picture settings by splitting them between the picture unit, which holds sprite limit
 * and overclocking, and the renderer, which holds filter, colour controls and palettes. A render
 * state has to be set before Blit can draw, and setting one also refreshes the colour mode when it
 * changed something. The nested palette handle works on the same machine and translates between
 * its own modes and the core's.
 */
#include "api/ZvrApiVideo.hpp"

#include "api/ZvrApiEmulator.hpp"
#include "core/ZvrMachine.hpp"

namespace Vud {
namespace Api {

Video::Video(Emulator& emulator) noexcept : machine(emulator.GetMachine()) {}

Result Video::EnableUnlimSprites(bool on) noexcept {
  // The lock is tested before the current value, so a locked machine answers NotReady even when
  // nothing would change.
  if (machine.tracker.IsLocked(true)) return NotReady;
  if (AreUnlimSpritesEnabled() == on) return NothingToDo;
  // The core's switch has the opposite sense: unlimited sprites on means the sprite limit off.
  machine.ppu.EnableSpriteLimit(!on);
  return Guard([&] {
    // Follows the change, so the tracker resyncs with the new sprite setting in place.
    machine.tracker.Resync(true);
    return Success;
  });
}

bool Video::AreUnlimSpritesEnabled() const noexcept { return !machine.ppu.HasSpriteLimit(); }

Result Video::EnableOverclocking(bool on) noexcept {
  if (machine.tracker.IsLocked(true)) return NotReady;
  if (IsOverclockingEnabled() == on) return NothingToDo;
  // Unlike the sprite switch, this one does not resync the tracker.
  machine.ppu.EnableOverclocking(on);
  return Success;
}

bool Video::IsOverclockingEnabled() const noexcept { return machine.ppu.IsOverclocking(); }

// These setters add no checks of their own; the range rules and the result come from the renderer.
Result Video::SetBrightness(int value) noexcept { return machine.renderer.SetBrightness(value); }
Result Video::SetSaturation(int value) noexcept { return machine.renderer.SetSaturation(value); }
Result Video::SetContrast(int value) noexcept { return machine.renderer.SetContrast(value); }
Result Video::SetSharpness(int value) noexcept { return machine.renderer.SetSharpness(value); }
Result Video::SetColorResolution(int value) noexcept { return machine.renderer.SetColorResolution(value); }
Result Video::SetColorBleed(int value) noexcept { return machine.renderer.SetColorBleed(value); }
Result Video::SetColorArtifacts(int value) noexcept { return machine.renderer.SetColorArtifacts(value); }
Result Video::SetColorFringing(int value) noexcept { return machine.renderer.SetColorFringing(value); }
Result Video::SetHue(int value) noexcept { return machine.renderer.SetHue(value); }
Result Video::SetBlend(bool on) noexcept { return machine.renderer.EnableBlend(on); }
Result Video::SetCornerRounding(int value) noexcept { return machine.renderer.SetCornerRounding(value); }

int Video::GetBrightness() const noexcept { return machine.renderer.GetBrightness(); }
int Video::GetSaturation() const noexcept { return machine.renderer.GetSaturation(); }
int Video::GetContrast() const noexcept { return machine.renderer.GetContrast(); }
int Video::GetSharpness() const noexcept { return machine.renderer.GetSharpness(); }
int Video::GetColorResolution() const noexcept { return machine.renderer.GetColorResolution(); }
int Video::GetColorBleed() const noexcept { return machine.renderer.GetColorBleed(); }
int Video::GetColorArtifacts() const noexcept { return machine.renderer.GetColorArtifacts(); }
int Video::GetColorFringing() const noexcept { return machine.renderer.GetColorFringing(); }
int Video::GetHue() const noexcept { return machine.renderer.GetHue(); }
int Video::GetCornerRounding() const noexcept { return machine.renderer.GetCornerRounding(); }
bool Video::GetBlend() const noexcept { return machine.renderer.IsBlendEnabled(); }

void Video::ClearFilterUpdateFlag() noexcept { machine.renderer.ClearFilterUpdateFlag(); }

void Video::EnableFieldMerging(bool on) noexcept { machine.renderer.EnableFieldMerging(on); }

bool Video::IsFieldMergingEnabled() const noexcept { return machine.renderer.IsFieldMergingEnabled(); }

Result Video::SetRenderState(const RenderState& state) noexcept {
  return Guard([&] {
    const Result result = machine.renderer.SetState(state);
    // A refused state returns before the colour mode is touched.
    if (Failed(result)) return result;
    // A new filter takes the palette of the current colour mode.
    if (result != NothingToDo) machine.UpdateColorMode();
    return result;
  });
}

Result Video::GetRenderState(RenderState& state) const noexcept { return machine.renderer.GetState(state); }

bool Video::HasFilter() const noexcept {
  RenderState probe;
  // The copied state is thrown away; only whether the renderer can supply one matters, and that is
  // taken as the sign of a filter.
  return Succeeded(machine.renderer.GetState(probe));
}

Result Video::Blit(Core::Video::Output& output) noexcept {
  // Stops a draw that comes before any successful SetRenderState.
  if (!HasFilter()) return NotReady;
  return Guard([&] {
    // The screen and the burst phase are both read from the picture unit at the time of the call,
    // so the output shows its present contents.
    machine.renderer.Blit(output, machine.ppu.GetScreen(), machine.ppu.GetBurstPhase());
    return Success;
  });
}

Result Video::SetDecoder(const Decoder& decoder) noexcept {
  return Guard([&] { return machine.renderer.SetDecoder(decoder); });
}

const Video::Decoder& Video::GetDecoder() const noexcept { return machine.renderer.GetDecoder(); }

// Holds its own reference to the machine, so it can be used without a Video object.
Video::Palette::Palette(Emulator& emulator) noexcept : machine(emulator.GetMachine()) {}

Result Video::Palette::SetMode(Mode mode) noexcept {
  // YUV is the starting value, so a mode that is neither RGB nor custom ends up as YUV.
  Core::Machine::ColorMode colorMode = Core::Machine::COLORMODE_YUV;
  if (mode == MODE_RGB)
    colorMode = Core::Machine::COLORMODE_RGB;
  else if (mode == MODE_CUSTOM)
    colorMode = Core::Machine::COLORMODE_CUSTOM;
  return Guard([&] {
    machine.UpdateColorMode(colorMode);
    return Success;
  });
}

Video::Palette::Mode Video::Palette::GetMode() const noexcept {
  switch (machine.GetColorMode()) {
    case Core::Machine::COLORMODE_CUSTOM:
      return MODE_CUSTOM;
    case Core::Machine::COLORMODE_RGB:
      return MODE_RGB;
    // Mirrors SetMode: whatever is neither custom nor RGB is reported as YUV.
    default:
      return MODE_YUV;
  }
}

Result Video::Palette::SetCustom(const unsigned char (*colors)[3], CustomType type) noexcept {
  // Only null can be caught here. The array's length is not passed, so the caller must supply as
  // many three-byte colours as the palette type calls for.
  if (!colors) return BadParameter;
  return Guard([&] { return machine.renderer.LoadCustomPalette(colors, type == EXT_PALETTE); });
}

unsigned Video::Palette::GetCustom(unsigned char (*colors)[3], CustomType type) const noexcept {
  // A null array gives 0 instead of an error, since the method returns a number and not a Result.
  if (!colors) return 0;
  return machine.renderer.SaveCustomPalette(colors, type == EXT_PALETTE);
}

void Video::Palette::ResetCustom() noexcept { machine.renderer.ResetCustomPalette(); }

Video::Palette::CustomType Video::Palette::GetCustomType() const noexcept {
  // The type is not stored in the handle but derived: a custom palette with its own emphasis
  // colours counts as the extended type.
  return machine.renderer.HasCustomEmphasis() ? EXT_PALETTE : STD_PALETTE;
}

// The declaration reads as a function returning a pointer to rows of three bytes. It hands out the
// renderer's pointer, not a copy, and the rows are read-only to the caller.
const unsigned char (*Video::Palette::GetColors() const noexcept)[3] { return machine.renderer.GetPalette(); }

}  // namespace Api
}  // namespace Vud
