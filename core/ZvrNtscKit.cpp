#include "core/ZvrNtscKit.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979323846;

// The model runs on a grid of 7 steps per master clock, so that both the input pixel (4 clocks)
// and the output pixel (12/7 clock) are whole numbers of steps.
enum : int {
  STEPS_PER_CLOCK = 7,
  PIXEL_STEPS = 4 * STEPS_PER_CLOCK,
  GROUP_STEPS = 3 * PIXEL_STEPS,
  SUBCARRIER_STEPS = 6 * STEPS_PER_CLOCK,
  OUTPUT_STEPS = GROUP_STEPS / 7,
  // The output block of a group shows the time from 8 clocks before the group to 4 clocks into
  // it, which centres the 602 pixels on the 256 of the picture. Responses must therefore die
  // out within 8 clocks before an input pixel.
  BLOCK_START = PIXEL_STEPS - GROUP_STEPS,
  LUMA_REACH = 6 * STEPS_PER_CLOCK,
  CHROMA_SPREAD_REACH = 3 * STEPS_PER_CLOCK,
  CHROMA_TAIL_STEPS = 8 * STEPS_PER_CLOCK
};

enum { Y, I, Q };

// A finite impulse response on the grid: taps[0] sits at step `first`.
struct Fir {
  int first = 0;
  std::vector<double> taps;

  double At(int step) const {
    const int index = step - first;
    return index >= 0 && index < static_cast<int>(taps.size()) ? taps[static_cast<unsigned>(index)] : 0.0;
  }

  static Fir Box(int length) {
    Fir fir;
    fir.first = -length / 2;
    fir.taps.assign(static_cast<unsigned>(length), 1.0 / length);
    return fir;
  }

  // Normalised over [-reach, reach]; a width of zero is no filter at all.
  static Fir Gaussian(double sigma, int reach) {
    if (sigma <= 0.0) return Box(1);
    Fir fir;
    fir.first = -reach;
    double sum = 0.0;
    for (int n = -reach; n <= reach; ++n) {
      fir.taps.push_back(std::exp(-0.5 * (n / sigma) * (n / sigma)));
      sum += fir.taps.back();
    }
    for (double& tap : fir.taps) tap /= sum;
    return fir;
  }

  // A one-sided decay: colour trails to the right, as behind a television's chroma filter.
  static Fir Tail(double tau, int length) {
    if (tau <= 0.0) return Box(1);
    Fir fir;
    double sum = 0.0;
    for (int n = 0; n < length; ++n) {
      fir.taps.push_back(std::exp(-n / tau));
      sum += fir.taps.back();
    }
    for (double& tap : fir.taps) tap /= sum;
    return fir;
  }

  Fir operator*(const Fir& other) const {
    Fir fir;
    fir.first = first + other.first;
    fir.taps.assign(taps.size() + other.taps.size() - 1, 0.0);
    for (unsigned a = 0; a < taps.size(); ++a)
      for (unsigned b = 0; b < other.taps.size(); ++b) fir.taps[a + b] += taps[a] * other.taps[b];
    return fir;
  }
};

double Clamp(double value, double low, double high) { return value < low ? low : value > high ? high : value; }

// How one pixel's Y, I and Q reach the decoded y, i and q of one output sample.
struct Response {
  double m[3][3];
};

using Responses = Response[vud_ntsc_burst_count][vud_ntsc_in_chunk][vud_ntsc_kernel_blocks][vud_ntsc_out_chunk];

class Model {
 public:
  explicit Model(const vud_ntsc_setup_t& setup);

  void Respond(Responses& responses) const;

 private:
  Fir luma;
  Fir chroma;
  double fringing;
  double artifacts;
};

Model::Model(const vud_ntsc_setup_t& setup) {
  const double resolution = Clamp(setup.resolution, -1.0, 1.0), sharpness = Clamp(setup.sharpness, -1.0, 1.0);
  const double bleed = Clamp(setup.bleed, -1.0, 1.0);

  // Luma: a low-pass whose width follows the resolution, sharpened by subtracting a wider one.
  const double sigma = STEPS_PER_CLOCK * (1.0 - 0.6 * resolution);
  const double peaking = 0.25 + 0.75 * sharpness;
  const Fir narrow = Fir::Gaussian(sigma, LUMA_REACH), wide = Fir::Gaussian(2.5 * sigma, LUMA_REACH);
  Fir lumaFilter = narrow;
  for (unsigned n = 0; n < lumaFilter.taps.size(); ++n)
    lumaFilter.taps[n] = (1.0 + peaking) * narrow.taps[n] - peaking * wide.taps[n];

  // Chroma: one subcarrier period of averaging removes the twice-subcarrier products of the
  // demodulator exactly; more bleed widens it and lengthens its trailing tail.
  const Fir chromaFilter = Fir::Box(SUBCARRIER_STEPS) *
                           Fir::Gaussian(STEPS_PER_CLOCK * (1.2 + 0.8 * bleed), CHROMA_SPREAD_REACH) *
                           Fir::Tail(STEPS_PER_CLOCK * 1.5 * (1.0 + bleed), CHROMA_TAIL_STEPS);

  // Each output pixel averages the signal over its own width.
  const Fir pixel = Fir::Box(OUTPUT_STEPS);
  luma = lumaFilter * pixel;
  chroma = chromaFilter * pixel;

  fringing = 0.5 * (1.0 + Clamp(setup.fringing, -1.0, 1.0));
  artifacts = 0.75 * (1.0 + Clamp(setup.artifacts, -1.0, 1.0));
}

void Model::Respond(Responses& responses) const {
  for (unsigned phase = 0; phase < vud_ntsc_burst_count; ++phase) {
    const double burst = 2.0 * PI * phase / vud_ntsc_burst_count;
    for (unsigned k = 0; k < vud_ntsc_in_chunk; ++k) {
      for (unsigned block = 0; block < vud_ntsc_kernel_blocks; ++block) {
        for (unsigned j = 0; j < vud_ntsc_out_chunk; ++j) {
          const int at = static_cast<int>(block) * GROUP_STEPS + BLOCK_START + static_cast<int>(j) * OUTPUT_STEPS +
                         OUTPUT_STEPS / 2;
          Response& r = responses[phase][k][block][j];
          r = {};
          for (int n = static_cast<int>(k) * PIXEL_STEPS; n < static_cast<int>(k + 1) * PIXEL_STEPS; ++n) {
            const double angle = 2.0 * PI * n / SUBCARRIER_STEPS + burst;
            const double c = std::cos(angle), s = std::sin(angle);
            const double hy = luma.At(at - n), hc = 2.0 * chroma.At(at - n);
            // Luma sees the whole luma and a part of the subcarrier.
            r.m[Y][Y] += hy;
            r.m[Y][I] += fringing * hy * c;
            r.m[Y][Q] += fringing * hy * s;
            // The demodulator sees the subcarrier and part of luma's detail.
            r.m[I][Y] += artifacts * hc * c;
            r.m[I][I] += hc * c * c;
            r.m[I][Q] += hc * c * s;
            r.m[Q][Y] += artifacts * hc * s;
            r.m[Q][I] += hc * s * c;
            r.m[Q][Q] += hc * s * s;
          }
        }
      }
    }
  }
}

// The colour of a palette entry in YIQ with the setup's picture levels applied.
class Encoder {
 public:
  explicit Encoder(const vud_ntsc_setup_t& setup);

  void Encode(const unsigned char* rgb, double (&yiq)[3]) const;
  void Decode(const double (&yiq)[3], double (&rgb)[3]) const;

 private:
  static constexpr double toYiq[3][3] = {
      {0.299, 0.587, 0.114}, {0.595716, -0.274453, -0.321263}, {0.211456, -0.522591, 0.311135}};

  double toRgb[3][3];
  double exponent, contrast, brightness, saturation, hueCos, hueSin;
};

Encoder::Encoder(const vud_ntsc_setup_t& setup)
    : exponent(1.0 - 0.5 * Clamp(setup.gamma, -1.0, 1.0)),
      contrast(1.0 + Clamp(setup.contrast, -1.0, 1.0)),
      brightness(0.5 * Clamp(setup.brightness, -1.0, 1.0)),
      saturation(1.0 + Clamp(setup.saturation, -1.0, 1.0)),
      hueCos(std::cos(PI * Clamp(setup.hue, -1.0, 1.0))),
      hueSin(std::sin(PI * Clamp(setup.hue, -1.0, 1.0))) {
  if (setup.decoder_matrix) {
    for (unsigned channel = 0; channel < 3; ++channel) {
      toRgb[channel][Y] = 1.0;
      toRgb[channel][I] = setup.decoder_matrix[2 * channel];
      toRgb[channel][Q] = setup.decoder_matrix[2 * channel + 1];
    }
    return;
  }
  // The exact inverse, so that a flat field decodes to the colour it was given.
  const auto& e = toYiq;
  const double det = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
                     e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                     e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
  for (unsigned row = 0; row < 3; ++row) {
    for (unsigned col = 0; col < 3; ++col) {
      const unsigned r0 = (col + 1) % 3, r1 = (col + 2) % 3, c0 = (row + 1) % 3, c1 = (row + 2) % 3;
      toRgb[row][col] = (e[r0][c0] * e[r1][c1] - e[r0][c1] * e[r1][c0]) / det;
    }
  }
}

void Encoder::Encode(const unsigned char* rgb, double (&yiq)[3]) const {
  double linear[3];
  for (unsigned channel = 0; channel < 3; ++channel) linear[channel] = std::pow(rgb[channel] / 255.0, exponent);
  double plain[3];
  for (unsigned row = 0; row < 3; ++row)
    plain[row] = toYiq[row][0] * linear[0] + toYiq[row][1] * linear[1] + toYiq[row][2] * linear[2];
  yiq[Y] = plain[Y] * contrast + brightness;
  yiq[I] = saturation * (plain[I] * hueCos - plain[Q] * hueSin);
  yiq[Q] = saturation * (plain[I] * hueSin + plain[Q] * hueCos);
}

void Encoder::Decode(const double (&yiq)[3], double (&rgb)[3]) const {
  for (unsigned channel = 0; channel < 3; ++channel)
    rgb[channel] = toRgb[channel][Y] * yiq[Y] + toRgb[channel][I] * yiq[I] + toRgb[channel][Q] * yiq[Q];
}

void Merge(Responses& responses) {
  Responses merged;
  for (unsigned phase = 0; phase < vud_ntsc_burst_count; ++phase) {
    const unsigned next = (phase + 1) % vud_ntsc_burst_count;
    for (unsigned k = 0; k < vud_ntsc_in_chunk; ++k)
      for (unsigned block = 0; block < vud_ntsc_kernel_blocks; ++block)
        for (unsigned j = 0; j < vud_ntsc_out_chunk; ++j)
          for (unsigned a = 0; a < 3; ++a)
            for (unsigned b = 0; b < 3; ++b)
              merged[phase][k][block][j].m[a][b] =
                  0.5 * (responses[phase][k][block][j].m[a][b] + responses[next][k][block][j].m[a][b]);
  }
  for (unsigned phase = 0; phase < vud_ntsc_burst_count; ++phase)
    for (unsigned k = 0; k < vud_ntsc_in_chunk; ++k)
      for (unsigned block = 0; block < vud_ntsc_kernel_blocks; ++block)
        for (unsigned j = 0; j < vud_ntsc_out_chunk; ++j) responses[phase][k][block][j] = merged[phase][k][block][j];
}

std::int16_t Fixed(double level) {
  const double value = Clamp(level * 255.0 * (1 << vud_ntsc_fraction_bits), -32767.0, 32767.0);
  return static_cast<std::int16_t>(std::lround(value));
}

}  // namespace

void vud_ntsc_init(vud_ntsc_t* table, const vud_ntsc_setup_t* setup) {
  if (!table || !setup || !setup->palette) return;
  Responses responses;
  const Model model(*setup);
  model.Respond(responses);
  if (setup->merge_fields) Merge(responses);

  const Encoder encoder(*setup);
  for (unsigned color = 0; color < vud_ntsc_palette_size; ++color) {
    double yiq[3];
    encoder.Encode(setup->palette + 3 * color, yiq);

    if (setup->palette_out) {
      double rgb[3];
      encoder.Decode(yiq, rgb);
      for (unsigned channel = 0; channel < 3; ++channel)
        setup->palette_out[3 * color + channel] =
            static_cast<unsigned char>(std::lround(Clamp(rgb[channel], 0.0, 1.0) * 255.0));
    }

    for (unsigned phase = 0; phase < vud_ntsc_burst_count; ++phase) {
      for (unsigned k = 0; k < vud_ntsc_in_chunk; ++k) {
        vud_ntsc_kernel_t& kernel = table->kernels[color][phase][k];
        for (unsigned block = 0; block < vud_ntsc_kernel_blocks; ++block) {
          for (unsigned j = 0; j < vud_ntsc_block_size; ++j) {
            double rgb[3] = {};
            if (j < vud_ntsc_out_chunk) {
              const Response& r = responses[phase][k][block][j];
              double decoded[3];
              for (unsigned a = 0; a < 3; ++a)
                decoded[a] = r.m[a][Y] * yiq[Y] + r.m[a][I] * yiq[I] + r.m[a][Q] * yiq[Q];
              encoder.Decode(decoded, rgb);
            }
            for (unsigned channel = 0; channel < 3; ++channel) kernel[block][channel][j] = Fixed(rgb[channel]);
          }
        }
      }
    }
  }
}

namespace Vud {
namespace Core {
namespace Ntsc {

bool FitsNarrowSums(const vud_ntsc_t& table) {
  constexpr unsigned CHANNELS = 3, BLOCK = vud_ntsc_block_size;
  for (unsigned phase = 0; phase < vud_ntsc_burst_count; ++phase) {
    // The silence before a row is a kernel of zeros, so 0 is among every lane's values.
    int highs[vud_ntsc_kernel_blocks][vud_ntsc_in_chunk][CHANNELS][BLOCK] = {};
    int lows[vud_ntsc_kernel_blocks][vud_ntsc_in_chunk][CHANNELS][BLOCK] = {};
    for (unsigned color = 0; color < vud_ntsc_palette_size; ++color) {
      for (unsigned k = 0; k < vud_ntsc_in_chunk; ++k) {
        const vud_ntsc_kernel_t& kernel = table.kernels[color][phase][k];
        for (unsigned block = 0; block < vud_ntsc_kernel_blocks; ++block) {
          for (unsigned ch = 0; ch < CHANNELS; ++ch) {
            for (unsigned j = 0; j < BLOCK; ++j) {
              highs[block][k][ch][j] = std::max<int>(highs[block][k][ch][j], kernel[block][ch][j]);
              lows[block][k][ch][j] = std::min<int>(lows[block][k][ch][j], kernel[block][ch][j]);
            }
          }
        }
      }
    }
    for (unsigned ch = 0; ch < CHANNELS; ++ch) {
      for (unsigned j = 0; j < BLOCK; ++j) {
        int high = 1 << (vud_ntsc_fraction_bits - 1), low = high;
        for (unsigned block = 0; block < vud_ntsc_kernel_blocks; ++block) {
          for (unsigned k = 0; k < vud_ntsc_in_chunk; ++k) {
            high += highs[block][k][ch][j];
            low += lows[block][k][ch][j];
          }
        }
        if (high > INT16_MAX || low < INT16_MIN) return false;
      }
    }
  }
  return true;
}

}  // namespace Ntsc
}  // namespace Core
}  // namespace Vud
