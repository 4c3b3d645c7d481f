#pragma once
// The fourteen core options: their English and Turkish definitions, their registration with
// the frontend and the pass that applies the chosen values to the glue and the emulator.

#include <libretro.h>

namespace Vud {
namespace Retro {

struct Glue;

class Options {
 public:
  enum : unsigned { COUNT = 14, LANGUAGE_SLOTS = 19 };

  // Through the option interface when the frontend has version 1 or more, else as variables.
  static void Register(const Glue& glue);
  // The picture's geometry is the caller's to announce: at load through the av info, in a
  // frame through the environment.
  static void Apply(Glue& glue);
};

}  // namespace Retro
}  // namespace Vud
