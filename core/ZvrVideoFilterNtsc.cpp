/*
 * Draws the picture through the vud_ntsc library, which blends neighbouring pixels as a composite
 * signal would. The constructor builds the library's table once and picks a blitter for the pixel
 * format; Blit then only calls through that pointer. BlitType walks the rows, moving the burst
 * phase on with each, and uses the narrow row routine when the table allows it.
 */
#include "core/ZvrVideoFilterNtsc.hpp"

namespace Vud {
namespace Core {
namespace Video {

// With field merging the mask is 0, so each picture starts at phase 0 whatever burst phase is
// passed in; otherwise the phase goes through unchanged.
Renderer::FilterNtsc::Lut::Lut(const Palette::Rgb* colors, int sharpness, int resolution, int bleed, int artifacts,
                               int fringing, bool fieldMerging)
    : mergeMask(fieldMerging ? 0 : 0xFFFFFFFF), narrow(false) {
  // The picture levels are in the palette already.
  vud_ntsc_setup_t setup = {};
  // The settings come in as percentages: 50 becomes 0.5.
  setup.sharpness = sharpness / 100.0;
  setup.resolution = resolution / 100.0;
  setup.artifacts = artifacts / 100.0;
  setup.fringing = fringing / 100.0;
  setup.bleed = bleed / 100.0;
  setup.merge_fields = fieldMerging;
  setup.palette = colors[0];
  vud_ntsc_init(&table, &setup);
  // Needs the finished table, so it follows vud_ntsc_init.
  narrow = Ntsc::FitsNarrowSums(table);
}

Renderer::FilterNtsc::FilterNtsc(const RenderState& renderState, const Palette::Rgb* colors, int sharpness,
                                 int resolution, int bleed, int artifacts, int fringing, bool fieldMerging)
    : Filter(renderState),
      path(GetPath(renderState)),
      lut(new Lut(colors, sharpness, resolution, bleed, artifacts, fringing, fieldMerging)) {}

// Accepts just the layouts GetPath has a blitter for: 8:8:8 in 32 bits, and 5:6:5 or 5:5:5 in 16.
bool Renderer::FilterNtsc::Check(const RenderState& renderState) {
  if (renderState.width != WIDTH || renderState.height != HEIGHT) return false;
  const RenderState::Bits& bits = renderState.bits;
  if (bits.count == 32) return bits.mask.r == 0xFF0000 && bits.mask.g == 0xFF00 && bits.mask.b == 0xFF;
  return bits.count == 16 && bits.mask.b == 0x1F &&
         ((bits.mask.g == 0x7E0 && bits.mask.r == 0xF800) || (bits.mask.g == 0x3E0 && bits.mask.r == 0x7C00));
}

// Relies on Check having passed: a 16-bit format whose green mask is not 0x7E0 is taken as 5:5:5.
Renderer::FilterNtsc::Path Renderer::FilterNtsc::GetPath(const RenderState& renderState) {
  if (renderState.bits.count == 32) return &FilterNtsc::BlitType<std::uint32_t, 32>;
  if (renderState.bits.mask.g == 0x7E0) return &FilterNtsc::BlitType<std::uint16_t, 16>;
  return &FilterNtsc::BlitType<std::uint16_t, 15>;
}

void Renderer::FilterNtsc::Blit(const Screen& screen, const Output& output, std::uint32_t burstPhase) {
  (this->*path)(screen, output, burstPhase);
}

template <typename Pixel, unsigned DEPTH>
void Renderer::FilterNtsc::BlitType(const Screen& screen, const Output& output, std::uint32_t burstPhase) const {
  // The row takes its first pixel when it is built, which leaves 255 of 256; in threes that makes
  // 85 groups.
  constexpr unsigned GROUPS = (Screen::WIDTH - 1) / vud_ntsc_in_chunk;
  std::uint32_t phase = burstPhase & lut->mergeMask;
  std::uint8_t* const top = static_cast<std::uint8_t*>(output.pixels);
  const std::uint16_t* source = screen.pixels;

  if (lut->narrow) {
    for (unsigned y = 0; y < HEIGHT; ++y, source += Screen::WIDTH) {
      Pixel* target = reinterpret_cast<Pixel*>(top + static_cast<long>(y) * output.pitch);
      Ntsc::NarrowRow<DEPTH>(lut->table, phase, source, Screen::WIDTH, backdrop, target);
      phase = (phase + 1) % vud_ntsc_burst_count;
    }
    return;
  }
  for (unsigned y = 0; y < HEIGHT; ++y, source += Screen::WIDTH) {
    Pixel* target = reinterpret_cast<Pixel*>(top + static_cast<long>(y) * output.pitch);
    // Two backdrop pixels lead into the row and three end it, as on the screen's border.
    Ntsc::Row row(lut->table, phase, backdrop, backdrop, source[0]);
    for (unsigned group = 0; group < GROUPS; ++group, target += vud_ntsc_out_chunk) {
      // Skips source[0], which the row already has.
      const std::uint16_t* in = source + 1 + group * vud_ntsc_in_chunk;
      row.Feed(in[0], in[1], in[2]);
      row.Emit<DEPTH>(target);
    }
    // The loop has moved target past the last full group, so this closing group ends the line.
    row.Feed(backdrop, backdrop, backdrop);
    row.Emit<DEPTH>(target);
    // Each line starts one burst phase after the line above, wrapping at the library's count.
    phase = (phase + 1) % vud_ntsc_burst_count;
  }
}

}  // namespace Video
}  // namespace Core
}  // namespace Vud
