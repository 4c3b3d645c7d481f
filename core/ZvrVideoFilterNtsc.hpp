#pragma once
// The NTSC filter: the screen through a composite-video model at 602 x 240, with colour
// fringes and a dot crawl that follows the burst phase of each frame.

#include <cstdint>
#include <memory>

#include "core/ZvrNtscKit.hpp"
#include "core/ZvrVideoRenderer.hpp"

namespace Vud {
namespace Core {
namespace Video {

class Renderer::FilterNtsc : public Renderer::Filter {
 public:
  enum : unsigned { WIDTH = Ntsc::OutWidth(Screen::WIDTH), HEIGHT = Screen::HEIGHT };

  // The levels run from -100 to 100.
  FilterNtsc(const RenderState& renderState, const Palette::Rgb* colors, int sharpness, int resolution, int bleed,
             int artifacts, int fringing, bool fieldMerging);

  static bool Check(const RenderState& renderState);

  void Blit(const Screen& screen, const Output& output, std::uint32_t burstPhase) override;

 private:
  using Path = void (FilterNtsc::*)(const Screen&, const Output&, std::uint32_t) const;

  struct Lut {
    Lut(const Palette::Rgb* colors, int sharpness, int resolution, int bleed, int artifacts, int fringing,
        bool fieldMerging);

    vud_ntsc_t table;
    // Clears the burst phase when the fields are merged.
    std::uint32_t mergeMask;
    // Every row's sums fit 16-bit lanes, as they do at the ends of the levels and wherever
    // the tests looked between them; else the rows are summed in 32 bits, as exactly.
    bool narrow;
  };

  template <typename Pixel, unsigned DEPTH>
  void BlitType(const Screen& screen, const Output& output, std::uint32_t burstPhase) const;

  static Path GetPath(const RenderState& renderState);

  const Path path;
  const std::unique_ptr<const Lut> lut;
};

}  // namespace Video
}  // namespace Core
}  // namespace Vud
