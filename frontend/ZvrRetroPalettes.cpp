#include "frontend/ZvrRetroPalettes.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vud {
namespace Retro {

namespace {

// How one television or capture renders the composite signal: the built-in tables differ
// only in these, so they are computed once instead of being stored.
struct Look {
  const char* name;
  double saturation;
  double hueDegrees;
  double brightness;
  double gamma;
};

constexpr Look looks[] = {
    {"cxa2025as", 1.05, 0.0, 0.0, 1.0},
    {"pal", 0.95, 0.0, 0.02, 1.0},
    {"composite-direct-qlx", 1.00, -3.0, 0.0, 1.1},
    {"pvm-style-d93-qlx", 0.90, 2.0, 0.03, 1.2},
    {"ntsc-hardware-qlx", 1.10, -5.0, -0.02, 1.0},
    {"vud-classic-qlx-fs", 1.15, 4.0, 0.0, 0.9},
};
constexpr unsigned NUM_LOOKS = sizeof(looks) / sizeof(looks[0]);

struct Table64 {
  unsigned char rgb[64][3];
};

unsigned char ToByte(double value, double gamma) {
  const double clamped = std::clamp(value, 0.0, 1.0);
  return static_cast<unsigned char>(std::lround(std::pow(clamped, gamma) * 255.0));
}

// The signal levels of the picture unit's luminance rows, low and high phase of the wave.
Table64 Compute(const Look& look) {
  static const double low[4] = {0.350, 0.518, 0.962, 1.550};
  static const double high[4] = {1.094, 1.506, 1.962, 1.962};
  static const double black = 0.518, white = 1.962;
  const double pi = 3.14159265358979323846;
  Table64 table{};
  for (unsigned color = 0; color < 64; ++color) {
    const unsigned hue = color & 15, row = color >> 4;
    double lo = low[row], hi = high[row];
    if (hue == 0)
      lo = hi;
    else if (hue == 13)
      hi = lo;
    else if (hue > 13)
      lo = hi = black;
    const double y = ((lo + hi) / 2 - black) / (white - black) + look.brightness;
    const double amplitude = (hue >= 1 && hue <= 12) ? (hi - lo) / 2 / (white - black) * look.saturation : 0.0;
    const double angle = (hue * 30.0 + 33.0 + look.hueDegrees) * pi / 180.0;
    const double i = amplitude * std::cos(angle), q = amplitude * std::sin(angle);
    table.rgb[color][0] = ToByte(y + 0.956 * i + 0.621 * q, look.gamma);
    table.rgb[color][1] = ToByte(y - 0.272 * i - 0.647 * q, look.gamma);
    table.rgb[color][2] = ToByte(y - 1.106 * i + 1.703 * q, look.gamma);
  }
  return table;
}

struct BuiltInTables {
  Table64 tables[NUM_LOOKS];
  unsigned char raw[512][3];

  BuiltInTables() {
    for (unsigned n = 0; n < NUM_LOOKS; ++n)
      tables[n] = Compute(looks[n]);
    for (unsigned i = 0; i < 512; ++i) {
      raw[i][0] = static_cast<unsigned char>((i & 15) * 17);
      raw[i][1] = static_cast<unsigned char>(((i >> 4) & 3) * 85);
      raw[i][2] = static_cast<unsigned char>(((i >> 6) * 255) / 7);
    }
  }
};

const BuiltInTables& Tables() {
  static const BuiltInTables tables;
  return tables;
}

}  // namespace

Palettes::Table Palettes::BuiltIn(const char* name) {
  for (unsigned n = 0; n < NUM_LOOKS; ++n) {
    if (std::strcmp(looks[n].name, name) == 0)
      return Tables().tables[n].rgb;
  }
  return nullptr;
}

Palettes::Table Palettes::Raw() { return Tables().raw; }

}  // namespace Retro
}  // namespace Vud
