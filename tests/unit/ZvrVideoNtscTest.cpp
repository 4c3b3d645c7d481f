/*
 * Checks the NTSC filter by comparing its outputs with each other or with simple arithmetic, with
 * no recorded pixels. The VideoNtsc tests draw whole frames through the Renderer and look at row
 * width, packing, pitch, burst phases, average colour and borders. The VideoNtscKit tests go below
 * it: they fill a kernel table with vud_ntsc_init, or by hand, and examine its flat colours and
 * the size of its sums. FitsNarrowSums has to hold for a table before NarrowRow is compared with
 * the 32-bit Row on it, which is why the last test asserts it first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/ZvrNtscKit.hpp"
#include "core/ZvrVideoFilterNtsc.hpp"
#include "core/ZvrVideoRenderer.hpp"

namespace {

using namespace Vud::Core::Video;

constexpr unsigned WIDTH = Renderer::FilterNtsc::WIDTH, HEIGHT = 240;

// The bit count alone does not settle a format: the two 16-bit states below differ only in their
// masks.
RenderState Ntsc(unsigned bits, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  RenderState state;
  state.filter = RenderState::FILTER_NTSC;
  state.width = WIDTH;
  state.height = HEIGHT;
  state.bits.count = bits;
  state.bits.mask = {r, g, b};
  return state;
}

const RenderState ntsc32 = Ntsc(32, 0xFF0000, 0xFF00, 0xFF);
const RenderState ntsc565 = Ntsc(16, 0xF800, 0x7E0, 0x1F);
const RenderState ntsc555 = Ntsc(16, 0x7C00, 0x3E0, 0x1F);

// Vertical bars of every colour, the same on every row.
std::unique_ptr<Screen> Bars() {
  // Bars are three pixels wide and step the colour by 7 modulo 512: bar 73 is colour 511 and bar
  // 74 wraps to 6. As rows are equal on input, any difference between rows on output comes from
  // the burst phase.
  auto screen = std::make_unique<Screen>();
  for (unsigned y = 0; y < Screen::HEIGHT; ++y)
    for (unsigned x = 0; x < Screen::WIDTH; ++x) screen->At(x, y) = static_cast<std::uint16_t>((x / 3 * 7) & 0x1FF);
  return screen;
}

// A new fixture is built for each test, so levels, backdrop and changes to the screen do not carry
// over to the next one. Within a test they do persist from one Draw to the next.
class VideoNtsc : public ::testing::Test {
 protected:
  // The fill is what a pixel still holds if Blit never writes it, and the pitch counts pixels here
  // but bytes in Output. SetState is checked with EXPECT because the ASSERT macros need a function
  // that returns void.
  template <typename Pixel>
  std::vector<Pixel> Draw(const RenderState& state, std::uint32_t burstPhase = 0, Pixel fill = Pixel(0x5A5A),
                          unsigned pitch = WIDTH) {
    EXPECT_GE(renderer.SetState(state), 0);
    std::vector<Pixel> pixels(std::size_t(pitch) * HEIGHT, fill);
    Output output(pixels.data(), long(pitch * sizeof(Pixel)));
    renderer.Blit(output, *screen, burstPhase);
    return pixels;
  }

  // Correct only for frames drawn at the default pitch, where row y starts at y * WIDTH.
  static std::vector<std::uint32_t> Row(const std::vector<std::uint32_t>& frame, unsigned y) {
    return std::vector<std::uint32_t>(frame.begin() + y * WIDTH, frame.begin() + (y + 1) * WIDTH);
  }

  Renderer renderer;
  std::unique_ptr<Screen> screen = Bars();
};

TEST_F(VideoNtsc, EveryRowIs602PixelsInEachFormat) {
  // 640 leaves 38 pixels after the 602 drawn ones on each row, enough to show a write past the end
  // of a row.
  constexpr unsigned PITCH = 640;
  // Each format is drawn twice over different fills. A pixel that Blit skipped would keep
  // 0x11111111 in one frame and 0x22222222 in the other, so equality proves that it was written.
  const std::vector<std::uint32_t> a32 = Draw<std::uint32_t>(ntsc32, 0, 0x11111111, PITCH);
  const std::vector<std::uint32_t> b32 = Draw<std::uint32_t>(ntsc32, 0, 0x22222222, PITCH);
  const std::vector<std::uint16_t> a16 = Draw<std::uint16_t>(ntsc565, 0, 0x1111, PITCH);
  const std::vector<std::uint16_t> b16 = Draw<std::uint16_t>(ntsc565, 0, 0x2222, PITCH);
  const std::vector<std::uint16_t> a15 = Draw<std::uint16_t>(ntsc555, 0, 0x1111, PITCH);
  const std::vector<std::uint16_t> b15 = Draw<std::uint16_t>(ntsc555, 0, 0x2222, PITCH);
  for (unsigned y = 0; y < HEIGHT; ++y) {
    for (unsigned x = 0; x < PITCH; ++x) {
      const unsigned i = y * PITCH + x;
      if (x < WIDTH) {
        ASSERT_EQ(a32[i], b32[i]) << x << "," << y;
        // The fill had bits set in the top byte, so zero here means that the whole word is stored
        // and not just its colour bits; the top bit of the 5:5:5 pixels is checked likewise.
        ASSERT_EQ(a32[i] >> 24, 0u);
        ASSERT_EQ(a16[i], b16[i]) << x << "," << y;
        ASSERT_EQ(a15[i], b15[i]) << x << "," << y;
        ASSERT_EQ(a15[i] >> 15, 0u);
      } else {
        ASSERT_EQ(a32[i], 0x11111111u) << x << "," << y;
        ASSERT_EQ(a16[i], 0x1111u) << x << "," << y;
        ASSERT_EQ(a15[i], 0x1111u) << x << "," << y;
      }
    }
  }
}

TEST_F(VideoNtsc, TheDepthsDifferOnlyInPacking) {
  const std::vector<std::uint32_t> wide = Draw<std::uint32_t>(ntsc32);
  const std::vector<std::uint16_t> rgb565 = Draw<std::uint16_t>(ntsc565);
  const std::vector<std::uint16_t> rgb555 = Draw<std::uint16_t>(ntsc555);
  for (unsigned i = 0; i < WIDTH * HEIGHT; ++i) {
    const unsigned r = (wide[i] >> 16) & 0xFF, g = (wide[i] >> 8) & 0xFF, b = wide[i] & 0xFF;
    // The narrow formats drop low bits without rounding or dithering. Red 200, green 100 and blue
    // 50 become 25, 25 and 6 in 5:6:5, which is 0xCB26; in 5:5:5 green loses one more bit and
    // becomes 12, giving 0x6586.
    ASSERT_EQ(rgb565[i], (r >> 3) << 11 | (g >> 2) << 5 | b >> 3) << i;
    ASSERT_EQ(rgb555[i], (r >> 3) << 10 | (g >> 3) << 5 | b >> 3) << i;
  }
}

TEST_F(VideoNtsc, ANegativePitchDrawsBottomUp) {
  const std::vector<std::uint32_t> reference = Draw<std::uint32_t>(ntsc32, 1);
  std::vector<std::uint32_t> flipped(std::size_t(WIDTH) * HEIGHT);
  // With a negative pitch the output must point at the start of the last row in memory, since each
  // following row lies 2408 bytes lower. Picture row 0 then lands in buffer row 239 and picture
  // row 239 in buffer row 0.
  Output output(&flipped[std::size_t(WIDTH) * (HEIGHT - 1)], -long(WIDTH * 4));
  renderer.Blit(output, *screen, 1);
  for (unsigned y = 0; y < HEIGHT; ++y) ASSERT_EQ(Row(flipped, HEIGHT - 1 - y), Row(reference, y)) << y;
}

TEST_F(VideoNtsc, EachBurstPhaseDrawsDifferentlyAndTheRowsStepThroughThem) {
  const std::vector<std::uint32_t> phases[3] = {Draw<std::uint32_t>(ntsc32, 0), Draw<std::uint32_t>(ntsc32, 1),
                                                Draw<std::uint32_t>(ntsc32, 2)};
  // All three pairs are compared, because two phases could match even though each differs from the
  // third.
  EXPECT_NE(phases[0], phases[1]);
  EXPECT_NE(phases[1], phases[2]);
  EXPECT_NE(phases[0], phases[2]);
  // Every row of the bars is alike, so row y of phase p is row 0 of phase (p + y) mod 3.
  for (unsigned p = 0; p < 3; ++p)
    for (unsigned y = 0; y < 6; ++y) EXPECT_EQ(Row(phases[p], y), Row(phases[(p + y) % 3], 0)) << p << " " << y;
  // Phase 3 wraps round to phase 0.
  EXPECT_EQ(Draw<std::uint32_t>(ntsc32, 3), phases[0]);
}

TEST_F(VideoNtsc, MergedFieldsAreIdenticalAndStillStepDownThePicture) {
  renderer.EnableFieldMerging(true);
  const std::vector<std::uint32_t> first = Draw<std::uint32_t>(ntsc32, 0);
  EXPECT_EQ(Draw<std::uint32_t>(ntsc32, 1), first);
  EXPECT_EQ(Draw<std::uint32_t>(ntsc32, 2), first);
  // Merging removes the change from frame to frame, not the one from row to row: neighbouring rows
  // still differ, and the pattern repeats after three.
  EXPECT_NE(Row(first, 0), Row(first, 1));
  EXPECT_NE(Row(first, 1), Row(first, 2));
  EXPECT_EQ(Row(first, 0), Row(first, 3));
}

TEST_F(VideoNtsc, AFlatFieldAveragesCloseToItsPaletteColour) {
  const Palette::Rgb* colors = renderer.GetPalette();
  // One colour a row, over as many frames as the palette needs.
  for (unsigned first = 0; first < Palette::NUM_COLORS; first += HEIGHT) {
    // Row y holds colour first + y. In the last frame the mask keeps the rows beyond the palette
    // within range, and the loop below leaves them unchecked.
    for (unsigned y = 0; y < HEIGHT; ++y)
      for (unsigned x = 0; x < Screen::WIDTH; ++x) screen->At(x, y) = static_cast<std::uint16_t>((first + y) & 0x1FF);
    const std::vector<std::uint32_t> frame = Draw<std::uint32_t>(ntsc32, first % 3);
    for (unsigned y = 0; y < HEIGHT && first + y < Palette::NUM_COLORS; ++y) {
      const unsigned color = first + y;
      // Whole groups of 7 output pixels from the middle of the row.
      long sums[3] = {};
      long count = 0;
      // Three input pixels make seven output pixels, so whole groups weigh each position in the
      // pattern equally. Columns 140 to 461 give 46 groups, 322 pixels, far enough from both ends
      // to keep the backdrop out of the average.
      for (unsigned x = 7 * 20; x < 7 * 66; ++x, ++count) {
        const std::uint32_t word = frame[y * WIDTH + x];
        sums[0] += (word >> 16) & 0xFF;
        sums[1] += (word >> 8) & 0xFF;
        sums[2] += word & 0xFF;
      }
      for (unsigned k = 0; k < 3; ++k) {
        // Adding half the count before dividing rounds to the nearest value instead of down.
        const int average = static_cast<int>((sums[k] + count / 2) / count), expected = colors[color][k];
        if (expected >= 32 && expected < 224) {
          EXPECT_NEAR(average, expected, 1) << color << " " << k;
        } else {
          // Near black and white the dot crawl is clipped, which lifts or lowers the average a little.
          EXPECT_NEAR(average, expected, 12) << color << " " << k;
          // Clipping can only pull the average towards the middle, so the wide tolerance applies
          // in one direction. An expected 10 allows 9 to 22, and an expected 250 allows 238 to
          // 251.
          EXPECT_LE(expected < 128 ? expected - average : average - expected, 1) << color << " " << k;
        }
      }
    }
  }
}

TEST_F(VideoNtsc, ABackdropThatIsNotBlackBlendsBothEndsOfEveryRow) {
  for (std::uint16_t& pixel : screen->pixels) pixel = 0x0F;
  renderer.SetBackdrop(0x0F);
  const std::vector<std::uint32_t> dark = Draw<std::uint32_t>(ntsc32);
  renderer.SetBackdrop(0x30);
  const std::vector<std::uint32_t> framed = Draw<std::uint32_t>(ntsc32);
  const auto green = [](std::uint32_t word) { return (word >> 8) & 0xFF; };
  // A step of 59 visits rows 0, 59, 118, 177 and 236, whose remainders by 3 are 0, 2, 1, 0 and 2,
  // so every burst phase gets its turn.
  for (unsigned y = 0; y < HEIGHT; y += 59) {
    EXPECT_EQ(green(dark[y * WIDTH]), 0u);
    EXPECT_GT(green(framed[y * WIDTH]), 128u) << y;
    EXPECT_GT(green(framed[y * WIDTH + WIDTH - 1]), 128u) << y;
    // The backdrop may reach only the ends: the middle pixel must not change with it.
    EXPECT_EQ(framed[y * WIDTH + WIDTH / 2], dark[y * WIDTH + WIDTH / 2]) << y;
  }
}

// Runs the kit on a fixed, colourful palette and returns what it writes to palette_out; the kernel
// table is discarded. A zeroed setup means neutral levels, and a null adjust leaves it so. As
// adjust is a plain function pointer, the lambdas passed in cannot capture anything.
std::vector<unsigned char> FlatColours(void (*adjust)(vud_ntsc_setup_t&)) {
  static std::vector<unsigned char> palette;
  if (palette.empty())
    for (unsigned i = 0; i < vud_ntsc_palette_size * 3; ++i)
      palette.push_back(static_cast<unsigned char>(i * 89 + i / 7));
  std::vector<unsigned char> flat(palette.size());
  vud_ntsc_setup_t setup = {};
  setup.palette = palette.data();
  setup.palette_out = flat.data();
  if (adjust) adjust(setup);
  auto table = std::make_unique<vud_ntsc_t>();
  vud_ntsc_init(table.get(), &setup);
  return flat;
}

long Sum(const std::vector<unsigned char>& bytes) {
  long sum = 0;
  for (unsigned char byte : bytes) sum += byte;
  return sum;
}

TEST(VideoNtscKit, TheFlatColoursAreThePaletteAtNeutralLevelsAndFollowTheLevels) {
  const std::vector<unsigned char> neutral = FlatColours(nullptr);
  // The decode and encode round trip may round, hence the tolerance of one step.
  for (unsigned i = 0; i < neutral.size(); ++i) ASSERT_NEAR(neutral[i], static_cast<unsigned char>(i * 89 + i / 7), 1);

  // Neighbouring channels may differ by one step for rounding, so grey here does not demand three
  // equal bytes.
  const auto greys = [](const std::vector<unsigned char>& flat) {
    for (unsigned i = 0; i < flat.size(); i += 3)
      if (std::abs(flat[i] - flat[i + 1]) > 1 || std::abs(flat[i + 1] - flat[i + 2]) > 1) return false;
    return true;
  };
  EXPECT_TRUE(greys(FlatColours([](vud_ntsc_setup_t& setup) { setup.saturation = -1.0; })));
  // Static, so that the lambda below can name it without a capture.
  static const float noColour[6] = {};
  EXPECT_TRUE(greys(FlatColours([](vud_ntsc_setup_t& setup) { setup.decoder_matrix = noColour; })));
  // Shows that the palette has colour to lose and that the grey check can fail; otherwise the two
  // checks above would prove nothing.
  EXPECT_FALSE(greys(FlatColours([](vud_ntsc_setup_t& setup) { setup.hue = 0.5; })));
  EXPECT_NE(FlatColours([](vud_ntsc_setup_t& setup) { setup.hue = 0.5; }), neutral);
  EXPECT_GT(Sum(FlatColours([](vud_ntsc_setup_t& setup) { setup.brightness = 0.5; })), Sum(neutral));
  EXPECT_GT(Sum(FlatColours([](vud_ntsc_setup_t& setup) { setup.gamma = 0.5; })), Sum(neutral));
  EXPECT_LT(Sum(FlatColours([](vud_ntsc_setup_t& setup) { setup.contrast = -0.5; })), Sum(neutral));
}

// Every colour a palette can hold decodes to a linear blend of its red, green and blue, so a
// palette of the eight corners of the colour cube reaches each kernel lane's extremes.
std::vector<unsigned char> CornerColours() {
  // The low three bits of i * 5 + i / 8 choose the channels. As 5 is odd, each run of eight
  // entries passes through all eight corners: entries 0 to 7 give 0, 5, 2, 7, 4, 1, 6 and 3, so
  // entry 1 has red and blue at 255 and green at 0.
  std::vector<unsigned char> palette;
  for (unsigned i = 0; i < vud_ntsc_palette_size; ++i)
    for (unsigned channel = 0; channel < 3; ++channel)
      palette.push_back(static_cast<unsigned char>(((i * 5 + i / 8) >> channel & 1) ? 255 : 0));
  return palette;
}

// These are the kit's own units, -1 to 1, where the renderer's setters take -100 to 100.
struct KitLevels {
  double sharpness, resolution, bleed, artifacts, fringing;
  int merge;
};

// Builds a kernel table from the palette, which must hold three bytes for each of the
// vud_ntsc_palette_size colours. Levels not listed in KitLevels, such as hue and gamma, stay at
// zero.
std::unique_ptr<vud_ntsc_t> Table(const std::vector<unsigned char>& palette, const KitLevels& levels) {
  vud_ntsc_setup_t setup = {};
  setup.sharpness = levels.sharpness;
  setup.resolution = levels.resolution;
  setup.bleed = levels.bleed;
  setup.artifacts = levels.artifacts;
  setup.fringing = levels.fringing;
  setup.merge_fields = levels.merge;
  setup.palette = palette.data();
  auto table = std::make_unique<vud_ntsc_t>();
  vud_ntsc_init(table.get(), &setup);
  return table;
}

TEST(VideoNtscKit, NoPaletteAtTheEndsOrInsideTheLevelsMakesASumThatLeavesSixteenBits) {
  const std::vector<unsigned char> corners = CornerColours();
  // The six bits of corner cover every combination of the five levels at either end, with and
  // without merging. Corner 37, binary 100101, has sharpness and bleed at 1, the other three at
  // -1, and merging on.
  for (unsigned corner = 0; corner < 64; ++corner) {
    const auto level = [corner](unsigned bit) { return (corner >> bit & 1) ? 1.0 : -1.0; };
    const KitLevels levels = {level(0), level(1), level(2), level(3), level(4), int(corner >> 5)};
    EXPECT_TRUE(Vud::Core::Ntsc::FitsNarrowSums(*Table(corners, levels))) << corner;
  }
  // And levels scattered between the ends, in the renderer's steps of 1/100.
  std::uint32_t seed = 7;
  const auto level = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The remainder by 201 runs from 0 to 200, so the level runs from -1.00 to 1.00 with both ends
    // included.
    return static_cast<int>(seed >> 16) % 201 / 100.0 - 1.0;
  };
  for (unsigned n = 0; n < 48; ++n) {
    // Braced initialisers are evaluated from left to right, so each level gets the same draw from
    // the sequence on every run.
    const KitLevels levels = {level(), level(), level(), level(), level(), int(n & 1)};
    EXPECT_TRUE(Vud::Core::Ntsc::FitsNarrowSums(*Table(corners, levels))) << n;
  }
}

TEST(VideoNtscKit, TheSixteenBitBoundStopsAtTheLastSumThatFits) {
  // Nine kernels meet in a sum, with the rounding half of 16 added: 9 x 3639 + 16 = 32767 is the
  // highest that fits, 9 x -3642 + 16 = -32762 the lowest of this step that does.
  const struct {
    int lane;  // 0-23: red, green and blue, eight lanes each
    std::int16_t value;
    bool fits;
  } cases[] = {{0, 3639, true},  {0, 3640, false}, {23, 3639, true},   {23, 3640, false},
               {9, -3642, true}, {9, -3643, false}, {17, -3642, true}, {17, -3643, false}};
  for (const auto& c : cases) {
    // make_unique zeroes the table, so the one lane filled below decides the answer alone. Lane 23
    // is blue, lane 7, and 9 x 3640 + 16 = 32776 is too high there. The rounding counts at the low
    // end too: 9 x -3642 is -32778, which fits only once 16 is added.
    auto table = std::make_unique<vud_ntsc_t>();
    // One colour and burst phase holds the extreme in every block of all three kernels.
    for (unsigned k = 0; k < vud_ntsc_in_chunk; ++k)
      for (unsigned block = 0; block < vud_ntsc_kernel_blocks; ++block)
        table->kernels[77][2][k][block][c.lane / 8][c.lane % 8] = c.value;
    EXPECT_EQ(Vud::Core::Ntsc::FitsNarrowSums(*table), c.fits) << c.lane << " " << c.value;
  }
}

template <unsigned DEPTH, typename Pixel>
void ExpectNarrowRowsLikeWide(const vud_ntsc_t& table, const std::vector<std::uint16_t>& rows, unsigned border,
                              const char* name) {
  constexpr unsigned IN = Screen::WIDTH, OUT = Vud::Core::Ntsc::OutWidth(IN);
  for (unsigned y = 0; y * IN < rows.size(); ++y) {
    const std::uint16_t* in = &rows[y * IN];
    const unsigned phase = y % vud_ntsc_burst_count;
    // The extra pixel at the end keeps its fill unless a row runs over, so an overrun by just one
    // of the two rows shows up as a difference.
    std::vector<Pixel> wide(OUT + 1, Pixel(0x5A5A)), narrow(OUT + 1, Pixel(0x5A5A));
    // The row starts with two border pixels and the first input pixel. The remaining 255 pixels
    // feed 85 groups of three, and a last group of border pixels completes the 86 groups, 86 * 7 =
    // 602 pixels.
    Vud::Core::Ntsc::Row row(table, phase, border, border, in[0]);
    for (unsigned group = 0; group < IN / 3; ++group) {
      const std::uint16_t* three = in + 1 + 3 * group;
      row.Feed(three[0], three[1], three[2]);
      row.Emit<DEPTH>(&wide[7 * group]);
    }
    row.Feed(border, border, border);
    row.Emit<DEPTH>(&wide[OUT - 7]);
    Vud::Core::Ntsc::NarrowRow<DEPTH>(table, phase, in, IN, border, narrow.data());
    ASSERT_EQ(narrow, wide) << name << " depth " << DEPTH << " row " << y;
  }
}

TEST(VideoNtscKit, SixteenBitLanesDrawThePixelsOfThirtyTwoBitSums) {
  // Rows of noise over all 512 colours, of flat colours, of the darkest next to the brightest,
  // through tables at the ends of the levels; the border takes each row's turn too.
  std::vector<std::uint16_t> rows;
  std::uint32_t seed = 12345;
  for (unsigned y = 0; y < 24; ++y) {
    for (unsigned x = 0; x < Screen::WIDTH; ++x) {
      seed = seed * 1103515245u + 12345u;
      const std::uint16_t noise = static_cast<std::uint16_t>(seed >> 16 & 0x1FF);
      // The last six rows alternate 0x0F and 0x30 in stripes of y - 17 pixels, from one pixel wide
      // in row 18 to six in row 23.
      rows.push_back(y < 12 ? noise : y < 18 ? std::uint16_t(y * 37) : std::uint16_t((x / (y - 17) & 1) ? 0x30 : 0x0F));
    }
  }
  const std::vector<unsigned char> corners = CornerColours();
  std::vector<unsigned char> spread;
  for (unsigned i = 0; i < vud_ntsc_palette_size * 3; ++i) spread.push_back(static_cast<unsigned char>(i * 89 + i / 7));
  const struct {
    const char* name;
    const std::vector<unsigned char>& palette;
    KitLevels levels;
  } tables[] = {{"neutral", spread, {0, 0, 0, 0, 0, 0}},
                {"high", corners, {1, 1, 1, 1, 1, 0}},
                {"low", corners, {-1, -1, -1, -1, -1, 0}},
                {"sharp_merged", corners, {1, -1, 1, -1, 1, 1}},
                {"soft", spread, {-1, 1, -1, 1, -1, 0}},
                {"between", spread, {0.3, -0.2, 0.5, 0.1, -0.4, 1}}};
  for (const auto& t : tables) {
    const std::unique_ptr<vud_ntsc_t> table = Table(t.palette, t.levels);
    // This is the precondition of NarrowRow: a table with larger sums could wrap in 16 bits, and
    // the comparison below would then say nothing about how the row is drawn.
    ASSERT_TRUE(Vud::Core::Ntsc::FitsNarrowSums(*table)) << t.name;
    for (const unsigned border : {0x0Fu, 0x30u, 0x1C5u}) {
      ExpectNarrowRowsLikeWide<32, std::uint32_t>(*table, rows, border, t.name);
      ExpectNarrowRowsLikeWide<16, std::uint16_t>(*table, rows, border, t.name);
      ExpectNarrowRowsLikeWide<15, std::uint16_t>(*table, rows, border, t.name);
    }
  }
}

}  // namespace
