#pragma once
// Timing and picture geometry reported to the frontend.

#include <libretro.h>

namespace Vud {
namespace Retro {

struct Glue;

class Geometry {
 public:
  static double AspectRatio(const Glue& glue);
  static void Fill(const Glue& glue, retro_system_av_info& info);
};

}  // namespace Retro
}  // namespace Vud
