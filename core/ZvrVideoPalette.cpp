/*
 * Fills the 512-entry RGB table from one of two sources: a model of the composite signal, or a
 * table of ready-made base colours that is split into luminance and chroma and put back together.
 * The setters and loaders change just the source data and report through a Result; the finished
 * colours stay as they were until Update runs, so a successful change has to be followed by it.
 * Both routes apply emphasis first, then the user's levels, and end in Store, which limits each
 * channel to a byte. The custom table is allocated on first need and has to exist before the
 * custom type is selected.
 */
#include "core/ZvrVideoPalette.hpp"

#include <cmath>
#include <cstring>
#include <new>

namespace Vud {
namespace Core {
namespace Video {

namespace {

constexpr double PI = 3.14159265358979323846;

double Radians(double degrees) { return degrees * (PI / 180.0); }

// Luminance of rows 0-3 at the low and high half of the colour wave.
struct Levels {
  // On this scale 0 is black and 1 is full white. Row 0 dips below black, so its column 13 comes
  // out negative and Store turns it into 0.
  static constexpr double low[4] = {-0.12, 0.00, 0.31, 0.72};
  // Rows 2 and 3 share a high level, so their column 0 is the same white. Row 3 is paler because
  // its low level is higher: half the swing is 0.14 against 0.345.
  static constexpr double high[4] = {0.40, 0.68, 1.00, 1.00};
};

// Columns 14 and 15 carry no signal; column 13 is the row's low level without colour.
enum : unsigned { COLUMN_GREY_LOW = 13, COLUMN_FIRST_BLACK = 14 };

}  // namespace

// Each three-digit octal code holds the red, green and blue level (0-7) of one colour.
const std::uint16_t Palette::pc10Palette[NUM_BASE_COLORS] = {
    0333, 0014, 0006, 0326, 0403, 0503, 0510, 0420, 0320, 0120, 0031, 0040, 0022, 0000, 0000, 0000,
    0555, 0036, 0027, 0407, 0507, 0704, 0700, 0630, 0430, 0140, 0040, 0053, 0044, 0111, 0000, 0000,
    0777, 0357, 0447, 0637, 0707, 0737, 0740, 0750, 0660, 0360, 0070, 0276, 0077, 0222, 0000, 0000,
    0777, 0567, 0657, 0757, 0747, 0755, 0764, 0772, 0773, 0572, 0473, 0276, 0467, 0444, 0000, 0000};

// Indexed by each RP2C04 model's own colour numbers.
const std::uint16_t Palette::vsPalette[NUM_VS_PALETTES][NUM_BASE_COLORS] = {
    {0755, 0637, 0700, 0447, 0044, 0120, 0222, 0704, 0777, 0333, 0750, 0503, 0403, 0660, 0320, 0777,
     0357, 0653, 0310, 0360, 0467, 0657, 0764, 0027, 0760, 0276, 0000, 0200, 0666, 0444, 0707, 0014,
     0003, 0567, 0757, 0070, 0077, 0022, 0053, 0507, 0000, 0420, 0747, 0510, 0407, 0006, 0740, 0000,
     0000, 0140, 0555, 0031, 0572, 0326, 0770, 0630, 0020, 0036, 0040, 0111, 0773, 0737, 0430, 0473},
    {0000, 0750, 0430, 0572, 0473, 0737, 0044, 0567, 0700, 0407, 0773, 0747, 0777, 0637, 0467, 0040,
     0020, 0357, 0510, 0666, 0053, 0360, 0200, 0447, 0222, 0707, 0003, 0276, 0657, 0320, 0000, 0326,
     0403, 0764, 0740, 0757, 0036, 0310, 0555, 0006, 0507, 0760, 0333, 0120, 0027, 0000, 0660, 0777,
     0653, 0111, 0070, 0630, 0022, 0014, 0704, 0140, 0000, 0077, 0420, 0770, 0755, 0503, 0031, 0444},
    {0507, 0737, 0473, 0555, 0040, 0777, 0567, 0120, 0014, 0000, 0764, 0320, 0704, 0666, 0653, 0467,
     0447, 0044, 0503, 0027, 0140, 0430, 0630, 0053, 0333, 0326, 0000, 0006, 0700, 0510, 0747, 0755,
     0637, 0020, 0003, 0770, 0111, 0750, 0740, 0777, 0360, 0403, 0357, 0707, 0036, 0444, 0000, 0310,
     0077, 0200, 0572, 0757, 0420, 0070, 0660, 0222, 0031, 0000, 0657, 0773, 0407, 0276, 0760, 0022},
    {0430, 0326, 0044, 0660, 0000, 0755, 0014, 0630, 0555, 0310, 0070, 0003, 0764, 0770, 0040, 0572,
     0737, 0200, 0027, 0747, 0000, 0222, 0510, 0740, 0653, 0053, 0447, 0140, 0403, 0000, 0473, 0357,
     0503, 0031, 0420, 0006, 0407, 0507, 0333, 0704, 0022, 0666, 0036, 0020, 0111, 0773, 0444, 0707,
     0757, 0777, 0320, 0700, 0760, 0276, 0777, 0467, 0000, 0750, 0637, 0567, 0360, 0657, 0077, 0120}};

// The yellow boost shares the standard axes and differs by the flag alone, which Generate reads.
Decoder::Decoder(DecoderPreset preset) : boostYellow(preset == DECODER_STANDARD_BOOST_YELLOW) {
  if (preset == DECODER_ALTERNATIVE) {
    axes[RED] = {0.78f, 105};
    axes[GREEN] = {0.33f, 236};
    axes[BLUE] = {1.0f, 0};
  } else {
    axes[RED] = {0.570f, 105};
    axes[GREEN] = {0.351f, 251};
    axes[BLUE] = {1.015f, 15};
  }
}

// Gains are compared exactly. A NaN gain equals nothing, so SetDecoder goes on to its finiteness
// check instead of reporting that nothing changed.
bool Decoder::operator==(const Decoder& other) const {
  for (unsigned i = 0; i < NUM_AXES; ++i) {
    if (axes[i].angle != other.axes[i].angle || axes[i].gain != other.axes[i].gain) return false;
  }
  return boostYellow == other.boostYellow;
}

// Starting from the PC10 colours gives the custom type a usable picture before anything is loaded.
// With no emphasis block yet, Build models the emphasis itself.
Palette::Custom::Custom() {
  for (unsigned i = 0; i < NUM_BASE_COLORS; ++i) Expand(pc10Palette[i], base[i]);
}

// An existing block is kept with its contents when emphasis is asked for again. A new one starts
// black, and the caller is expected to fill it.
bool Palette::Custom::EnableEmphasis(bool enable) {
  if (!enable) {
    emphasis.reset();
  } else if (!emphasis) {
    emphasis.reset(new (std::nothrow) Rgb[NUM_EMPHASIS_COLORS]);
    if (!emphasis) return false;
    std::memset(emphasis.get(), 0, sizeof(Rgb) * NUM_EMPHASIS_COLORS);
  }
  return true;
}

Palette::Palette() = default;
Palette::~Palette() = default;

void Palette::Expand(std::uint16_t code, Rgb& out) {
  for (unsigned k = 0; k < 3; ++k) {
    const unsigned level = (code >> (6 - 3 * k)) & 7;
    // Adding 3, half of 7 rounded down, rounds to the nearest byte. Code 0326 has levels 3, 2 and
    // 6, which become 109, 73 and 219.
    out[k] = static_cast<std::uint8_t>((level * 255 + 3) / 7);
  }
}

void Palette::Store(const double (&rgb)[3], Rgb& out) {
  for (unsigned k = 0; k < 3; ++k) {
    // Limited while still a float, so that no out-of-range value is ever converted.
    const double value = rgb[k] * 255.0 + 0.5;
    // The negated test also sends NaN to 0, which a plain "value <= 0" would let through to the
    // conversion.
    out[k] = !(value > 0.0) ? 0 : value >= 255.0 ? 255 : static_cast<std::uint8_t>(value);
  }
}

void Palette::Update(int brightness, int saturation, int contrast, int hue) {
  if (type == PALETTE_YUV)
    Generate(brightness, saturation, contrast, hue);
  else
    Build(brightness, saturation, contrast, hue);
}

Result Palette::SetType(PaletteType newType) {
  if (newType > PALETTE_CUSTOM) return BadParameter;
  if (newType == type) return NothingToDo;
  // Build uses the custom table without a null check, so it must exist before the type changes. If
  // the allocation fails, the old type stays in force.
  if (newType == PALETTE_CUSTOM && !custom) {
    custom.reset(new (std::nothrow) Custom);
    if (!custom) return OutOfMemory;
  }
  type = newType;
  return Success;
}

Result Palette::SetDecoder(const Decoder& newDecoder) {
  if (newDecoder == decoder) return NothingToDo;
  // Every axis is checked before the copy, so a rejected decoder leaves the current one whole.
  // Angles are unsigned and need no lower bound.
  for (const Decoder::Axis& axis : newDecoder.axes) {
    if (axis.angle > Decoder::MAX_ANGLE || !std::isfinite(axis.gain) || axis.gain > Decoder::MAX_GAIN)
      return BadParameter;
  }
  decoder = newDecoder;
  return Success;
}

Result Palette::LoadCustom(const Rgb* newColors, bool emphasis) {
  if (!newColors) return BadParameter;
  if (!custom) {
    custom.reset(new (std::nothrow) Custom);
    if (!custom) return OutOfMemory;
  }
  // Both allocations come before the copies, so running out of memory leaves previously loaded
  // colours intact. Loading without emphasis drops an older emphasis block, which would not match
  // the new base colours.
  if (!custom->EnableEmphasis(emphasis)) return OutOfMemory;
  std::memcpy(custom->base, newColors, sizeof(custom->base));
  if (emphasis) std::memcpy(custom->emphasis.get(), newColors + NUM_BASE_COLORS, sizeof(Rgb) * NUM_EMPHASIS_COLORS);
  return Success;
}

Result Palette::LoadCustomBytes(const void* bytes, std::size_t size) {
  if (!bytes) return BadParameter;
  if (size == sizeof(Rgb) * NUM_BASE_COLORS) return LoadCustom(static_cast<const Rgb*>(bytes), false);
  if (size == sizeof(Rgb) * NUM_COLORS) return LoadCustom(static_cast<const Rgb*>(bytes), true);
  return BadParameter;
}

// The target needs room for 512 colours if emphasis is asked for and a block exists, else for 64.
// Without a custom table the PC10 colours are written, the same ones a new table would start with.
unsigned Palette::SaveCustom(Rgb* target, bool emphasis) const {
  if (!target) return 0;
  if (custom) {
    std::memcpy(target, custom->base, sizeof(custom->base));
  } else {
    for (unsigned i = 0; i < NUM_BASE_COLORS; ++i) Expand(pc10Palette[i], target[i]);
  }
  if (!emphasis || !HasCustomEmphasis()) return NUM_BASE_COLORS;
  std::memcpy(target + NUM_BASE_COLORS, custom->emphasis.get(), sizeof(Rgb) * NUM_EMPHASIS_COLORS);
  return NUM_COLORS;
}

// The table is reset in place, not freed, because the custom type may still be selected and Build
// would then read it.
bool Palette::ResetCustom() {
  if (!custom) return false;
  custom->EnableEmphasis(false);
  for (unsigned i = 0; i < NUM_BASE_COLORS; ++i) Expand(pc10Palette[i], custom->base[i]);
  return true;
}

bool Palette::HasCustomEmphasis() const { return custom && custom->emphasis; }

// Changes the colour in place for emphasis 1 to 7; the callers leave out 0. The level is the high
// one of the colour's row, or the low one for column 13.
void Palette::GenerateEmphasis(unsigned emphasis, double level, Yuv& color) {
  // With all three bits set the colour is darkened without a tint: a luminance of 1.0 drops to
  // about 0.809.
  if (emphasis == 7) {
    color.y = color.y * 0.8972087 - 0.088460694;
    return;
  }
  // The hue that each emphasis combination pulls towards, in steps of 30 degrees.
  static const unsigned tints[8] = {0, 6, 10, 8, 2, 4, 0, 0};
  // The pull grows with the level. At level 1.0 it is about 0.142, and half of that comes off the
  // luminance.
  double s = level * 0.103005 + 0.0391419;
  color.y -= s * 0.5;
  // Two bits together tint less but darken more: at level 1.0 the pull falls to about 0.085 while
  // the total loss of luminance rises to about 0.156.
  if (emphasis == 3 || emphasis == 5 || emphasis == 6) {
    s *= 0.6;
    color.y -= s;
  }
  // Emphasis 1 has tint 6 and so pulls towards 75 degrees, halfway between the phases of columns 5
  // and 6 in Generate.
  const double angle = Radians((2.0 * tints[emphasis] - 7.0) * 15.0);
  color.u += s * std::sin(angle);
  color.v += s * std::cos(angle);
}

void Palette::Generate(int brightness, int saturation, int contrast, int hue) {
  for (unsigned i = 0; i < NUM_COLORS; ++i) {
    // Index 86 (0x56), for example, is column 6 of row 1 with emphasis 1.
    const unsigned column = i & 0xF, row = (i >> 4) & 3, emphasis = i >> 6;
    double high = 0.0, low = 0.0;
    if (column == 0) {
      high = low = Levels::high[row];
    } else if (column < COLUMN_GREY_LOW) {
      high = Levels::high[row];
      low = Levels::low[row];
    } else if (column == COLUMN_GREY_LOW) {
      high = low = Levels::low[row];
    }

    // The signal swings between the two levels, so their mean is the luminance and half their
    // difference the strength of the colour. Equal levels give a grey.
    const double amplitude = (high - low) / 2.0;
    const double phase = Radians((static_cast<double>(column) - 3.0) * 30.0);
    Yuv color = {(high + low) / 2.0, amplitude * std::sin(phase), amplitude * std::cos(phase)};

    if (emphasis && column < COLUMN_FIRST_BLACK) GenerateEmphasis(emphasis, high, color);

    // The tiny threshold keeps rounding noise from counting as yellow. The boost grows with the
    // row: none in row 0, while in row 3 the gap between u and v becomes 2.5 times as wide and
    // their sum stays the same.
    if (decoder.boostYellow && color.u - color.v > 2.220446049250313e-16) {
      const double d = row * 0.25 * (color.u - color.v);
      color.u += d;
      color.v -= d;
    }

    // Contrast scales from black, and brightness shifts by at most half the full range either way.
    const double y = color.y * (contrast + 100) / 100.0 + brightness / 200.0;
    const double u = color.u * (saturation + 100) / 100.0;
    const double v = color.v * (saturation + 100) / 100.0;

    double rgb[3];
    for (unsigned k = 0; k < Decoder::NUM_AXES; ++k) {
      // The sum below is largest when a colour's phase matches the channel's axis. Standard red at
      // hue 0 sits at 105 - 33 = 72 degrees, between column 5 (60) and column 6 (90).
      const double angle = Radians(static_cast<double>(decoder.axes[k].angle) - hue - 33.0);
      const double gain = 2.0 * decoder.axes[k].gain;
      rgb[k] = y + u * gain * std::sin(angle) + v * gain * std::cos(angle);
    }
    Store(rgb, colors[i]);
  }
}

void Palette::Build(int brightness, int saturation, int contrast, int hue) {
  const bool fixedTable = type != PALETTE_CUSTOM;
  // At hue 0 these angles give the usual YIQ inverse: for red, 1.14 * sin 57 = 0.956 and 1.14 *
  // cos 57 = 0.621. Neutral levels therefore return the source colour almost unchanged, and hue
  // turns all three axes together.
  const double redAngle = Radians(57.0 - hue), greenAngle = Radians(203.0 - hue), blueAngle = Radians(-33.0 - hue);

  for (unsigned emphasis = 0; emphasis < 8; ++emphasis) {
    for (unsigned n = 0; n < NUM_BASE_COLORS; ++n) {
      Rgb source;
      // The custom emphasis block starts at emphasis 1, hence the subtraction: colour 5 under
      // emphasis 2 is entry 69. Types 2 to 5 select arcade tables 0 to 3.
      if (type == PALETTE_PC10)
        Expand(pc10Palette[n], source);
      else if (fixedTable)
        Expand(vsPalette[type - PALETTE_VS1][n], source);
      else if (emphasis && custom->emphasis)
        std::memcpy(source, custom->emphasis[(emphasis - 1) * NUM_BASE_COLORS + n], sizeof(source));
      else
        std::memcpy(source, custom->base[n], sizeof(source));

      double r = source[0] / 255.0, g = source[1] / 255.0, b = source[2] / 255.0;
      // The RGB picture units emphasise by driving a channel to full.
      if (fixedTable && emphasis) {
        // With all three bits set, every entry becomes white before the levels apply, even the
        // black ones.
        if (emphasis & 1) r = 1.0;
        if (emphasis & 2) g = 1.0;
        if (emphasis & 4) b = 1.0;
      }

      Yuv color = {0.299 * r + 0.587 * g + 0.114 * b, 0.596 * r - 0.275 * g - 0.321 * b,
                   0.212 * r - 0.523 * g + 0.311 * b};

      const unsigned column = n & 0xF, row = n >> 4;
      // Emphasis is modelled just for a custom palette that brings no emphasis colours; the other
      // sources already include it. Columns 14 and 15 are left as loaded.
      if (!fixedTable && emphasis && !custom->emphasis && column < COLUMN_FIRST_BLACK)
        GenerateEmphasis(emphasis, column == COLUMN_GREY_LOW ? Levels::low[row] : Levels::high[row], color);

      const double y = color.y * (contrast + 100) / 100.0 + brightness / 200.0;
      const double i = color.u * (saturation + 100) / 100.0;
      const double q = color.v * (saturation + 100) / 100.0;

      const double rgb[3] = {y + 1.14 * (i * std::sin(redAngle) + q * std::cos(redAngle)),
                             y + 0.702 * (i * std::sin(greenAngle) + q * std::cos(greenAngle)),
                             y + 2.03 * (i * std::sin(blueAngle) + q * std::cos(blueAngle))};
      Store(rgb, colors[emphasis * NUM_BASE_COLORS + n]);
    }
  }
}

}  // namespace Video
}  // namespace Core
}  // namespace Vud
