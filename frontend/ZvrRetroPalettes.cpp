#include "frontend/ZvrRetroPalettes.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/ZvrVideoPalette.hpp"

namespace Vud {
namespace Retro {

namespace {

// Chromaticity of a colour.
struct Xy {
  double x, y;
};

// The screen a look is meant for: its phosphors' primaries and its white.
struct Screen {
  Xy red, green, blue, white;
};

constexpr Screen SRGB = {{0.640, 0.330}, {0.300, 0.600}, {0.150, 0.060}, {0.3127, 0.3290}};
constexpr Screen SMPTE_C = {{0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}, {0.3127, 0.3290}};
constexpr Screen SMPTE_C_D93 = {{0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}, {0.2848, 0.2932}};
constexpr Screen EBU = {{0.640, 0.330}, {0.290, 0.600}, {0.150, 0.060}, {0.3127, 0.3290}};
constexpr Screen FCC_1953 = {{0.670, 0.330}, {0.210, 0.710}, {0.140, 0.080}, {0.3101, 0.3162}};

// How one television or monitor turns the console's composite signal into colour. The
// decoder axes are those of its data sheet: angle from the B-Y axis and gain relative to B-Y.
struct Look {
  const char* name;
  double redAngle, redGain, greenAngle, greenGain;
  // The black level the set expects above blanking (7.5 IRE on North American sets); the
  // console's black sits at blanking, so such a set darkens the whole picture.
  double setup;
  double saturation;
  const Screen* screen;
};

constexpr Look looks[] = {
    // The consumer RGB decoder in its North American mode: red and green axes pushed away
    // from the broadcast ones, red amplified, as sets of the console's time had it.
    {"cxa2025as", 112.0, 0.83, 252.0, 0.30, 0.0, 1.0, &SMPTE_C},
    // The European decoder: the broadcast axes on the EBU phosphors; the line alternation
    // cancels phase errors, so it has no hue control.
    {"pal", 90.0, 0.561, 235.8, 0.346, 0.0, 1.0, &EBU},
    // The broadcast axes, the signal taken as it comes and shown on today's screen.
    {"composite-direct-qlx", 90.0, 0.561, 235.8, 0.346, 0.0, 1.0, &SRGB},
    // A studio monitor: broadcast axes, SMPTE-C phosphors and its 9300 K white.
    {"pvm-style-d93-qlx", 90.0, 0.561, 235.8, 0.346, 0.0, 1.0, &SMPTE_C_D93},
    // A North American set of the first colour standard: its phosphors, illuminant C and
    // the 7.5 IRE set-up the console does not send.
    {"ntsc-hardware-qlx", 90.0, 0.561, 235.8, 0.346, 0.075, 1.0, &FCC_1953},
    // The same consumer decoder in its Japanese mode on a 9300 K set, colour turned up full.
    {"vud-classic-qlx-fs", 95.0, 0.78, 240.0, 0.30, 0.0, 1.2, &SMPTE_C_D93},
};
constexpr unsigned NUM_LOOKS = sizeof(looks) / sizeof(looks[0]);

// The core's YUV decoder measures its axes from B-Y turned by the hue of its standard
// preset, and gives gains as half of the B-Y multiplier; the data sheets' B-Y gain is
// the broadcast 2.03.
constexpr double CORE_REFERENCE_ANGLE = 15.0;
constexpr double BROADCAST_BLUE_GAIN = 2.03;

struct Matrix {
  double m[3][3];

  Matrix operator*(const Matrix& other) const {
    Matrix product{};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k)
          product.m[r][c] += m[r][k] * other.m[k][c];
    return product;
  }

  void Apply(const double (&in)[3], double (&out)[3]) const {
    for (int r = 0; r < 3; ++r)
      out[r] = m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2];
  }

  Matrix Inverse() const {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix inverse{};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
        inverse.m[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
      }
    return inverse;
  }
};

// Linear RGB of the screen to CIE XYZ, its white at luminance 1.
Matrix ToXyz(const Screen& screen) {
  const Xy primaries[3] = {screen.red, screen.green, screen.blue};
  Matrix chroma{};
  for (int c = 0; c < 3; ++c) {
    chroma.m[0][c] = primaries[c].x / primaries[c].y;
    chroma.m[1][c] = 1.0;
    chroma.m[2][c] = (1.0 - primaries[c].x - primaries[c].y) / primaries[c].y;
  }
  const double white[3] = {screen.white.x / screen.white.y, 1.0,
                           (1.0 - screen.white.x - screen.white.y) / screen.white.y};
  double scale[3];
  chroma.Inverse().Apply(white, scale);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      chroma.m[r][c] *= scale[c];
  return chroma;
}

// The colours as the look's screen shows them, seen on a standard screen: a white other
// than the standard one stays visible, scaled so that it just reaches full.
void ShowOn(const Screen& screen, unsigned char (&rgb)[64][3]) {
  constexpr double GAMMA = 2.2;
  const Matrix convert = ToXyz(SRGB).Inverse() * ToXyz(screen);
  const double one[3] = {1.0, 1.0, 1.0};
  double white[3];
  convert.Apply(one, white);
  const double peak = std::max({white[0], white[1], white[2]});
  for (auto& colour : rgb) {
    double linear[3], shown[3];
    for (int k = 0; k < 3; ++k)
      linear[k] = std::pow(colour[k] / 255.0, GAMMA);
    convert.Apply(linear, shown);
    for (int k = 0; k < 3; ++k) {
      const double level = std::pow(std::clamp(shown[k] / peak, 0.0, 1.0), 1.0 / GAMMA);
      colour[k] = static_cast<unsigned char>(std::lround(level * 255.0));
    }
  }
}

struct Table64 {
  unsigned char rgb[64][3];
};

// The core's own YUV decoder makes the colours, so that every look runs round the colour
// wheel the way the console's signal does.
Table64 Compute(const Look& look) {
  Core::Video::Decoder decoder(Core::Video::DECODER_STANDARD);
  const auto axis = [](double angle, double gain) {
    return Core::Video::Decoder::Axis{static_cast<float>(gain * BROADCAST_BLUE_GAIN / 2.0),
                                      static_cast<std::uint32_t>(std::lround(angle + CORE_REFERENCE_ANGLE)) % 360};
  };
  decoder.axes[Core::Video::Decoder::RED] = axis(look.redAngle, look.redGain);
  decoder.axes[Core::Video::Decoder::GREEN] = axis(look.greenAngle, look.greenGain);
  decoder.axes[Core::Video::Decoder::BLUE] = axis(0.0, 1.0);

  // The set-up as the decoder's contrast and brightness: black moved down to the set's black.
  const double gain = 1.0 / (1.0 - look.setup);
  const int contrast = static_cast<int>(std::lround((gain - 1.0) * 100.0));
  const int brightness = static_cast<int>(std::lround(-look.setup * gain * 200.0));
  const int saturation = static_cast<int>(std::lround((look.saturation * gain - 1.0) * 100.0));

  Core::Video::Palette palette;
  palette.SetDecoder(decoder);
  palette.Update(brightness, saturation, contrast, 0);
  Table64 table;
  std::memcpy(table.rgb, palette.GetColors(), sizeof(table.rgb));
  ShowOn(*look.screen, table.rgb);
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
