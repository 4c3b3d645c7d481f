#include "frontend/ZvrRetroGeometry.hpp"

#include <cstring>

#include "frontend/ZvrRetroGlue.hpp"

namespace Vud {
namespace Retro {

double Geometry::AspectRatio(const Glue& glue) {
  const double height = glue.overscanV ? 224.0 : 240.0;
  const double ntscWidth = glue.overscanH ? 274.2857142857143 : 292.57142857142856;
  const double palWidth = glue.overscanH ? 332.6853487345974 : 354.8643719835706;
  switch (glue.aspectRatioMode) {
    case Glue::ASPECT_NTSC:
      return ntscWidth / height;
    case Glue::ASPECT_PAL:
      return palWidth / height;
    case Glue::ASPECT_4_3:
      return 4.0 / 3.0;
    default:
      return (glue.isPal ? palWidth : ntscWidth) / height;
  }
}

void Geometry::Fill(const Glue& glue, retro_system_av_info& info) {
  std::memset(&info, 0, sizeof(info));
  info.timing.fps = glue.isPal ? 50.0 : 60.0;
  info.timing.sample_rate = 48000.0;
  info.geometry.base_width = glue.overscanH ? 240 : 256;
  info.geometry.base_height = glue.overscanV ? 224 : 240;
  info.geometry.max_width = Glue::MAX_WIDTH;
  info.geometry.max_height = Glue::HEIGHT;
  info.geometry.aspect_ratio = static_cast<float>(AspectRatio(glue));
}

}  // namespace Retro
}  // namespace Vud
