/*
 * Checks how a palette turns a type, a decoder, four level settings and optional custom bytes into
 * 512 RGB colours. An index is the emphasis (0-7) shifted left by six plus a colour number, whose
 * upper two bits are the row and lower four the column. Settings are made first, Update then
 * computes the colours and GetColors exposes them; Generated wraps that sequence and returns
 * packed words. Expected values come from the fixed tables through Word, from a byte pattern, or
 * from a neutral palette built beside the changed one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/ZvrVideoPalette.hpp"

namespace {

using namespace Vud::Core::Video;
using Rgb = Palette::Rgb;

constexpr unsigned COLORS = Palette::NUM_COLORS;

// Packs each colour as 0x00RRGGBB, so that whole palettes compare as vectors and a channel is
// reached by a shift of 16, 8 or 0. The colours are read as they stand, so Update comes first.
std::vector<std::uint32_t> Colors(const Palette& palette) {
  std::vector<std::uint32_t> words;
  for (unsigned i = 0; i < COLORS; ++i) {
    const Rgb& c = palette.GetColors()[i];
    words.push_back(std::uint32_t(c[0]) << 16 | c[1] << 8 | c[2]);
  }
  return words;
}

// Builds a fresh palette for each call, so no setting leaks from one comparison into the next.
// Results of 0 or more pass, because the default type and decoder are answered with NothingToDo
// instead of Success.
std::vector<std::uint32_t> Generated(PaletteType type, int brightness = 0, int saturation = 0, int contrast = 0,
                                     int hue = 0, DecoderPreset preset = DECODER_STANDARD) {
  Palette palette;
  EXPECT_GE(palette.SetType(type), 0);
  EXPECT_GE(palette.SetDecoder(Decoder(preset)), 0);
  palette.Update(brightness, saturation, contrast, hue);
  return Colors(palette);
}

// Expands a table code of three 3-bit levels, red on top, to 8 bits each. Adding 3 before the
// division by 7 rounds to nearest: level 3 gives (765 + 3) / 7 = 109 and level 7 gives 255, so
// octal 333 becomes 0x6D6D6D.
std::uint32_t Word(std::uint16_t code) {
  std::uint32_t word = 0;
  for (unsigned k = 0; k < 3; ++k) word = word << 8 | (((code >> (6 - 3 * k)) & 7) * 255 + 3) / 7;
  return word;
}

// A palette that no table holds, so that every colour of it can be traced.
std::vector<std::uint8_t> PatternColors(unsigned count) {
  std::vector<std::uint8_t> bytes(count * 3);
  // The cast wraps the sum at 256: byte 7 is 7 * 37 + 2 * 11 = 281, stored as 25.
  for (unsigned i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + i / 3 * 11);
  return bytes;
}

TEST(VideoPalette, EveryTypeAndDecoderPresetBuilds) {
  for (std::uint32_t type = PALETTE_YUV; type <= PALETTE_CUSTOM; ++type) {
    Palette palette;
    // A new palette already has the YUV type, so setting that one changes nothing; the other types
    // are real changes.
    EXPECT_EQ(palette.SetType(static_cast<PaletteType>(type)), type == PALETTE_YUV ? Vud::NothingToDo : Vud::Success);
    palette.Update(0, 0, 0, 0);
    const std::vector<std::uint32_t> colors = Colors(palette);
    // Some entries are rightly black, such as YUV columns 14 and 15 under all eight emphases (64
    // entries), so the bound asks for a majority of the 512 and not for all.
    EXPECT_GT(std::count_if(colors.begin(), colors.end(), [](std::uint32_t c) { return c != 0; }), 300) << type;
  }
  Palette palette;
  // A refused type must leave the former one in place.
  EXPECT_EQ(palette.SetType(static_cast<PaletteType>(7)), Vud::BadParameter);
  EXPECT_EQ(palette.GetType(), PALETTE_YUV);

  for (std::uint32_t preset = 0; preset <= 3; ++preset) {
    EXPECT_EQ(Generated(PALETTE_YUV, 0, 0, 0, 0, static_cast<DecoderPreset>(preset)).size(), COLORS);
  }
  // Preset 3 yields the standard axes, which is why the loop above can run up to it.
  EXPECT_TRUE(Decoder(static_cast<DecoderPreset>(3)) == Decoder(DECODER_STANDARD));
  EXPECT_TRUE(Decoder(DECODER_ALTERNATIVE) != Decoder(DECODER_STANDARD));
}

// Only the 64 entries without emphasis are compared here. With every level at 0 the colour
// processing has to be an identity, so even a rounding error of one in a channel fails.
TEST(VideoPalette, FixedTablesAtNeutralLevelsAreReproducedExactly) {
  const std::vector<std::uint32_t> pc10 = Generated(PALETTE_PC10);
  for (unsigned n = 0; n < 64; ++n) EXPECT_EQ(pc10[n], Word(Palette::pc10Palette[n])) << n;
  for (unsigned vs = 0; vs < Palette::NUM_VS_PALETTES; ++vs) {
    const std::vector<std::uint32_t> colors = Generated(static_cast<PaletteType>(PALETTE_VS1 + vs));
    for (unsigned n = 0; n < 64; ++n) EXPECT_EQ(colors[n], Word(Palette::vsPalette[vs][n])) << vs << " " << n;
  }
}

TEST(VideoPalette, ArcadeUnitsEmphasiseByDrivingAChannelToFull) {
  for (std::uint32_t type = PALETTE_PC10; type <= PALETTE_VS4; ++type) {
    const std::vector<std::uint32_t> colors = Generated(static_cast<PaletteType>(type));
    for (unsigned i = 64; i < COLORS; ++i) {
      // Bit 0 of the emphasis stands for red, bit 1 for green and bit 2 for blue. Emphasis 5, for
      // example, puts red and blue at 255 while green keeps the value of the table.
      const unsigned emphasis = i >> 6;
      const std::uint32_t base = type == PALETTE_PC10 ? Word(Palette::pc10Palette[i & 63])
                                                      : Word(Palette::vsPalette[type - PALETTE_VS1][i & 63]);
      for (unsigned channel = 0; channel < 3; ++channel) {
        const std::uint32_t shift = 16 - 8 * channel;
        const std::uint32_t expected = emphasis & (1u << channel) ? 255 : (base >> shift) & 0xFF;
        EXPECT_EQ((colors[i] >> shift) & 0xFF, expected) << type << " " << i << " " << channel;
      }
    }
  }
}

TEST(VideoPalette, TheFourVsTablesHoldTheSameColoursInTheirOwnOrder) {
  // Sorted copies compare the tables as sets that count repeats, so a colour that is missing or
  // doubled in one of them shows whatever its position.
  std::vector<std::uint16_t> first(Palette::vsPalette[0], Palette::vsPalette[0] + 64);
  std::sort(first.begin(), first.end());
  for (unsigned vs = 1; vs < Palette::NUM_VS_PALETTES; ++vs) {
    std::vector<std::uint16_t> table(Palette::vsPalette[vs], Palette::vsPalette[vs] + 64);
    std::sort(table.begin(), table.end());
    EXPECT_EQ(table, first) << vs;
    // The unsorted tables must differ, or two units would share one order.
    EXPECT_FALSE(std::equal(Palette::vsPalette[vs], Palette::vsPalette[vs] + 64, Palette::vsPalette[0])) << vs;
  }
}

TEST(VideoPalette, YuvColumnsFourteenAndFifteenAreBlackAndThirteenIsTheLowGrey) {
  for (unsigned preset = 0; preset <= 2; ++preset) {
    const std::vector<std::uint32_t> colors = Generated(PALETTE_YUV, 0, 0, 0, 0, static_cast<DecoderPreset>(preset));
    // The grey of column 13 by row: rows 0 and 1 end at black, rows 2 and 3 at 0x4F and 0xB8. The
    // same values must come from all three decoder presets, since a grey has no colour for the
    // axes to decode.
    const std::uint32_t lowGreys[4] = {0x000000, 0x000000, 0x4F4F4F, 0xB8B8B8};
    for (unsigned i = 0; i < COLORS; ++i) {
      const unsigned column = i & 15, row = (i >> 4) & 3;
      if (column >= 14) {
        EXPECT_EQ(colors[i], 0u) << i;
      }
      // Restricted to the entries without emphasis, because emphasis may change a grey. The black
      // of columns 14 and 15 is checked under all eight emphases.
      if (column == 13 && i < 64) {
        EXPECT_EQ(colors[i], lowGreys[row]) << i;
      }
    }
  }
}

TEST(VideoPalette, DecoderPresetsDifferWhereTheirAxesDo) {
  const std::vector<std::uint32_t> standard = Generated(PALETTE_YUV);
  const std::vector<std::uint32_t> alternative = Generated(PALETTE_YUV, 0, 0, 0, 0, DECODER_ALTERNATIVE);
  const std::vector<std::uint32_t> boosted = Generated(PALETTE_YUV, 0, 0, 0, 0, DECODER_STANDARD_BOOST_YELLOW);
  EXPECT_NE(standard, alternative);
  // Yellow is boosted only where U exceeds V (columns 5-10), and not at all in row 0.
  for (unsigned n = 0; n < 64; ++n) {
    const unsigned column = n & 15, row = n >> 4;
    const bool boostedColumn = row > 0 && column >= 5 && column <= 10;
    // Comparing two truth values tests both directions: the boosted columns must differ and all
    // others must stay identical.
    EXPECT_EQ(boosted[n] != standard[n], boostedColumn) << n;
  }
}

TEST(VideoPalette, HueRotatesEveryColourButNotTheGreys) {
  const std::vector<std::uint32_t> neutral = Generated(PALETTE_YUV);
  const std::vector<std::uint32_t> rotated = Generated(PALETTE_YUV, 0, 0, 0, 45);
  for (unsigned n = 0; n < 64; ++n) {
    const unsigned column = n & 15;
    if (column >= 1 && column <= 12) {
      EXPECT_NE(rotated[n], neutral[n]) << n;
    }
    // Column 0 and columns 13 to 15 carry no colour, so there is nothing for a rotation to move.
    if (column == 0 || column >= 13) {
      EXPECT_EQ(rotated[n], neutral[n]) << n;
    }
  }
  // Hue also acts on a fixed RGB table, and negative angles count.
  const std::vector<std::uint32_t> rgbRotated = Generated(PALETTE_PC10, 0, 0, 0, -45);
  EXPECT_NE(rgbRotated, Generated(PALETTE_PC10));
}

TEST(VideoPalette, FullBrightnessAddsHalfToEveryChannel) {
  for (PaletteType type : {PALETTE_YUV, PALETTE_PC10}) {
    const std::vector<std::uint32_t> neutral = Generated(type);
    const std::vector<std::uint32_t> bright = Generated(type, 100);
    unsigned saturated = 0;
    for (unsigned i = 0; i < COLORS; ++i) {
      for (unsigned shift = 0; shift <= 16; shift += 8) {
        const int before = (neutral[i] >> shift) & 0xFF, after = (bright[i] >> shift) & 0xFF;
        // The range keeps clipping out of the sum: full brightness adds 127.5, so 127 still ends
        // at 255 at most. The added half may round either way, hence 127 or 128. A channel at 0 is
        // left out, as it may already have been clipped there.
        if (before >= 1 && before <= 127) {
          EXPECT_TRUE(after - before == 127 || after - before == 128) << i;
        }
        saturated += after == 255;
      }
    }
    // The count runs over channels, 3 * 512 = 1536 in all, so more than a third of them must reach
    // 255.
    EXPECT_GT(saturated, COLORS);
  }
}

TEST(VideoPalette, DecoderValuesAreCheckedBeforeAnyIsTaken) {
  Palette palette;
  EXPECT_EQ(palette.SetDecoder(Decoder(DECODER_STANDARD)), Vud::NothingToDo);

  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // A NaN fails every ordered comparison, so a plain check for "too large" would let it through.
  // 2.001 lies just above the highest gain taken, 2.0, which is used further down.
  for (float gain : {nan, inf, -inf, 2.001f}) {
    Decoder decoder;
    decoder.axes[Decoder::GREEN].gain = gain;
    EXPECT_EQ(palette.SetDecoder(decoder), Vud::BadParameter) << gain;
  }
  Decoder wrongAngle;
  // Angles end at 359; a full turn is refused instead of being wrapped to 0.
  wrongAngle.axes[Decoder::BLUE].angle = 360;
  EXPECT_EQ(palette.SetDecoder(wrongAngle), Vud::BadParameter);
  // None of the refused decoders may have been stored, not even in part.
  EXPECT_TRUE(palette.GetDecoder() == Decoder(DECODER_STANDARD));

  // Extreme but finite gains are taken; every channel then ends at a limit.
  Decoder extreme;
  // There is no lower limit on a finite gain. Converting a float outside the integer's range is
  // undefined in C++, so such products have to be limited before they become bytes.
  for (Decoder::Axis& axis : extreme.axes) axis = {-3.0e38f, 359};
  extreme.axes[Decoder::RED].gain = 2.0f;
  EXPECT_EQ(palette.SetDecoder(extreme), Vud::Success);
  palette.Update(100, 100, 100, 45);
  // Index 0x16 is row 1, column 6, and the remainder is 0 for just the two limits, 0 and 255.
  EXPECT_EQ(palette.GetColors()[0x16][1] % 255, 0);
}

TEST(VideoPalette, CustomPaletteOf64GetsGeneratedEmphasis) {
  Palette palette;
  const std::vector<std::uint8_t> bytes = PatternColors(64);
  // The bytes are loaded before the type is chosen; the test with 512 colours does it the other
  // way round, so both orders have to work.
  ASSERT_EQ(palette.LoadCustomBytes(bytes.data(), bytes.size()), Vud::Success);
  EXPECT_FALSE(palette.HasCustomEmphasis());
  ASSERT_EQ(palette.SetType(PALETTE_CUSTOM), Vud::Success);
  palette.Update(0, 0, 0, 0);
  const Rgb* colors = palette.GetColors();
  for (unsigned n = 0; n < 64; ++n)
    for (unsigned k = 0; k < 3; ++k) EXPECT_NEAR(colors[n][k], bytes[n * 3 + k], 1) << n;
  unsigned changed = 0;
  for (unsigned i = 64; i < COLORS; ++i) changed += std::memcmp(colors[i], colors[i & 63], 3) != 0;
  // Seven emphases of 56 colours, the 64 without columns 14 and 15, make 392 entries that can
  // change. The bound is 352, which leaves room for colours that emphasis happens not to move.
  EXPECT_GT(changed, 7u * 56u * 9 / 10);
  // Columns 14 and 15 take no emphasis.
  for (unsigned i = 64; i < COLORS; ++i)
    if ((i & 15) >= 14) {
      EXPECT_EQ(std::memcmp(colors[i], colors[i & 63], 3), 0) << i;
    }
}

TEST(VideoPalette, CustomPaletteOf512KeepsItsEmphasisColours) {
  Palette palette;
  const std::vector<std::uint8_t> bytes = PatternColors(COLORS);
  ASSERT_EQ(palette.SetType(PALETTE_CUSTOM), Vud::Success);
  ASSERT_EQ(palette.LoadCustomBytes(bytes.data(), bytes.size()), Vud::Success);
  EXPECT_TRUE(palette.HasCustomEmphasis());
  palette.Update(0, 0, 0, 0);
  for (unsigned i = 0; i < COLORS; ++i)
    for (unsigned k = 0; k < 3; ++k) EXPECT_NEAR(palette.GetColors()[i][k], bytes[i * 3 + k], 1) << i;
}

TEST(VideoPalette, PaletteFilesOfOtherSizesAreRefused) {
  Palette palette;
  // One colour more than a full palette, so that the largest refused size, 513 * 3 = 1539, still
  // lies inside the buffer. The accepted sizes are 64 * 3 = 192 and 512 * 3 = 1536.
  const std::vector<std::uint8_t> bytes = PatternColors(COLORS + 1);
  for (std::size_t size :
       {std::size_t(0), std::size_t(3), std::size_t(191), std::size_t(193), std::size_t(1535), std::size_t(1539)})
    EXPECT_EQ(palette.LoadCustomBytes(bytes.data(), size), Vud::BadParameter) << size;
  // The size is a valid one, so the null pointer alone causes the refusal.
  EXPECT_EQ(palette.LoadCustomBytes(static_cast<const void*>(nullptr), 192), Vud::BadParameter);
  EXPECT_EQ(palette.LoadCustom(static_cast<const Rgb*>(nullptr), false), Vud::BadParameter);
  // Nothing was loaded: saving still gives the default colours.
  std::vector<std::uint8_t> saved(COLORS * 3);
  // Emphasis colours are asked for, but with none loaded only 64 are written and counted.
  EXPECT_EQ(palette.SaveCustom(reinterpret_cast<Rgb*>(saved.data()), true), 64u);
  for (unsigned n = 0; n < 64; ++n)
    EXPECT_EQ(std::uint32_t(saved[n * 3]) << 16 | saved[n * 3 + 1] << 8 | saved[n * 3 + 2],
              Word(Palette::pc10Palette[n]));
}

TEST(VideoPalette, SaveCustomReturnsTheCountItWrote) {
  Palette palette;
  EXPECT_EQ(palette.SaveCustom(nullptr, true), 0u);
  const std::vector<std::uint8_t> bytes = PatternColors(COLORS);
  ASSERT_EQ(palette.LoadCustomBytes(bytes.data(), bytes.size()), Vud::Success);

  // The filler shows where writing stopped: byte 192 is the first one after 64 colours.
  std::vector<std::uint8_t> saved(COLORS * 3, 0xAA);
  EXPECT_EQ(palette.SaveCustom(reinterpret_cast<Rgb*>(saved.data()), false), 64u);
  EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + 192, bytes.begin()));
  EXPECT_EQ(saved[192], 0xAA);

  // Saving returns the loaded bytes exactly, without the rounding that the colours from Update may
  // show.
  EXPECT_EQ(palette.SaveCustom(reinterpret_cast<Rgb*>(saved.data()), true), COLORS);
  EXPECT_EQ(saved, bytes);
}

TEST(VideoPalette, ResetCustomRestoresTheDefaultColoursWithoutEmphasis) {
  Palette palette;
  // The result tells whether anything was reset: false on a new palette, true after a load.
  EXPECT_FALSE(palette.ResetCustom());
  const std::vector<std::uint8_t> bytes = PatternColors(COLORS);
  ASSERT_EQ(palette.LoadCustomBytes(bytes.data(), bytes.size()), Vud::Success);
  EXPECT_TRUE(palette.ResetCustom());
  EXPECT_FALSE(palette.HasCustomEmphasis());
  std::vector<std::uint8_t> saved(COLORS * 3);
  EXPECT_EQ(palette.SaveCustom(reinterpret_cast<Rgb*>(saved.data()), true), 64u);
  EXPECT_EQ(std::uint32_t(saved[0]) << 16 | saved[1] << 8 | saved[2], Word(Palette::pc10Palette[0]));
  // Loading 64 colours after 512 drops the emphasis block.
  ASSERT_EQ(palette.LoadCustomBytes(bytes.data(), bytes.size()), Vud::Success);
  ASSERT_EQ(palette.LoadCustomBytes(bytes.data(), 192), Vud::Success);
  EXPECT_FALSE(palette.HasCustomEmphasis());
}

}  // namespace
