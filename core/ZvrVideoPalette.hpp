#pragma once
// The renderer's 512-colour RGB palette (colour 0-63 + 64 x emphasis 0-7): generated from a
// model of the console's composite signal, or derived from a fixed arcade table or a custom
// table, with the user's picture levels applied.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {
namespace Video {

enum DecoderPreset : std::uint32_t { DECODER_STANDARD = 0, DECODER_ALTERNATIVE = 1, DECODER_STANDARD_BOOST_YELLOW = 2 };

// How a television turns U and V back into red, green and blue.
struct Decoder {
  enum { RED, GREEN, BLUE, NUM_AXES };
  enum : std::uint32_t { MAX_ANGLE = 359 };
  static constexpr float MAX_GAIN = 2.0f;

  struct Axis {
    float gain;
    std::uint32_t angle;  // degrees
  };

  Decoder(DecoderPreset preset = DECODER_STANDARD);

  bool operator==(const Decoder& other) const;
  bool operator!=(const Decoder& other) const { return !(*this == other); }

  Axis axes[NUM_AXES];
  bool boostYellow;
};

enum PaletteType : std::uint32_t {
  PALETTE_YUV = 0,
  PALETTE_PC10 = 1,
  PALETTE_VS1 = 2,
  PALETTE_VS2 = 3,
  PALETTE_VS3 = 4,
  PALETTE_VS4 = 5,
  PALETTE_CUSTOM = 6
};

class Palette {
 public:
  enum : unsigned { NUM_BASE_COLORS = 64, NUM_EMPHASIS_COLORS = 448, NUM_COLORS = 512, NUM_VS_PALETTES = 4 };
  using Rgb = std::uint8_t[3];

  Palette();
  ~Palette();
  Palette(const Palette&) = delete;
  Palette& operator=(const Palette&) = delete;

  // The four levels are the renderer's signed percentages, hue in degrees.
  void Update(int brightness, int saturation, int contrast, int hue);

  Result SetType(PaletteType type);
  PaletteType GetType() const { return type; }

  Result SetDecoder(const Decoder& decoder);
  const Decoder& GetDecoder() const { return decoder; }

  // 64 base colours, and with emphasis the 448 emphasis colours after them.
  Result LoadCustom(const Rgb* colors, bool emphasis);
  // A palette file's bytes: 64 (192 bytes) or 512 (1536 bytes) RGB triples.
  Result LoadCustomBytes(const void* bytes, std::size_t size);
  // Returns the number of colours written.
  unsigned SaveCustom(Rgb* colors, bool emphasis) const;
  bool ResetCustom();
  bool HasCustomEmphasis() const;

  const Rgb* GetColors() const { return colors; }

  static const std::uint16_t pc10Palette[NUM_BASE_COLORS];
  static const std::uint16_t vsPalette[NUM_VS_PALETTES][NUM_BASE_COLORS];

 private:
  struct Custom {
    Custom();
    // True asks for the emphasis block, false drops it; false only when it cannot be made.
    bool EnableEmphasis(bool enable);

    Rgb base[NUM_BASE_COLORS];
    std::unique_ptr<Rgb[]> emphasis;
  };

  struct Yuv {
    double y, u, v;
  };

  void Generate(int brightness, int saturation, int contrast, int hue);
  void Build(int brightness, int saturation, int contrast, int hue);
  static void GenerateEmphasis(unsigned emphasis, double level, Yuv& color);
  static void Store(const double (&rgb)[3], Rgb& out);
  static void Expand(std::uint16_t code, Rgb& out);

  PaletteType type = PALETTE_YUV;
  std::unique_ptr<Custom> custom;
  Decoder decoder;
  Rgb colors[NUM_COLORS] = {};
};

}  // namespace Video
}  // namespace Core
}  // namespace Vud
