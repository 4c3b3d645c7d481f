/*
 * Checks the renderer from its settings to the pixels it writes: which formats it accepts, how
 * levels and palettes reach the output, and how it treats the caller's memory. The fixture keeps
 * one renderer, one screen of known indices and counters fed by the lock and unlock callbacks.
 * Draw sets a format, blits the screen into a new buffer and returns it, so most tests compare two
 * such buffers. Settings take effect at the next blit, so each change is followed by another draw.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/ZvrVideoFilterNtsc.hpp"
#include "core/ZvrVideoRenderer.hpp"

namespace {

using namespace Vud::Core::Video;

// A width of 0 picks the one that fits the filter, 602 for NTSC and 256 otherwise. The refusal
// cases pass a width of their own to pair a filter with the wrong size.
RenderState Format(unsigned bits, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                   RenderState::Filter filter = RenderState::FILTER_NONE, unsigned width = 0) {
  RenderState state;
  state.filter = filter;
  state.width = static_cast<std::uint16_t>(width ? width : filter == RenderState::FILTER_NTSC ? 602 : 256);
  state.height = 240;
  state.bits.count = bits;
  state.bits.mask = {r, g, b};
  return state;
}

const RenderState plain32 = Format(32, 0xFF0000, 0xFF00, 0xFF);
const RenderState plain565 = Format(16, 0xF800, 0x7E0, 0x1F);

// Every pixel a different index, so that a misplaced row or colour shows.
std::unique_ptr<Screen> Pattern() {
  auto screen = std::make_unique<Screen>();
  // Since 7 is odd, the 256 pixels of a row get 256 different indices. The term i / 256 moves each
  // row by one more: rows start at 0, 257, 2 and so on, where without it every second row would be
  // the same.
  for (unsigned i = 0; i < Screen::PIXELS; ++i)
    screen->pixels[i] = static_cast<std::uint16_t>((i * 7 + i / 256) & 0x1FF);
  return screen;
}

// Counts what the callbacks see during a blit; grant is the answer the lock callback gives.
struct Calls {
  unsigned locks = 0, unlocks = 0;
  bool grant = true;
};

class VideoRenderer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callbacks belong to the Output class and not to one object, so the counters travel
    // through the data pointer and the lambdas capture nothing.
    Output::lockCallback.Set(
        [](void* data, Output&) {
          Calls& calls = *static_cast<Calls*>(data);
          ++calls.locks;
          return calls.grant;
        },
        &calls);
    Output::unlockCallback.Set([](void* data, Output&) { ++static_cast<Calls*>(data)->unlocks; }, &calls);
  }
  // GoogleTest builds a new fixture for each test. Callbacks left in place would keep pointing at
  // the counters of a destroyed one.
  void TearDown() override {
    Output::lockCallback.Unset();
    Output::unlockCallback.Unset();
  }

  template <typename Pixel>
  std::vector<Pixel> Draw(const RenderState& state, std::uint32_t burstPhase = 0) {
    // Drawing twice in the same format is answered with NothingToDo, so 0 or more passes.
    EXPECT_GE(renderer.SetState(state), 0);
    std::vector<Pixel> pixels(std::size_t(state.width) * state.height, Pixel(0xABCD));
    // The pitch is in bytes: 256 pixels of 16 bits make 512, and 602 of 32 bits make 2408.
    Output output(pixels.data(), long(state.width * sizeof(Pixel)));
    renderer.Blit(output, *screen, burstPhase);
    return pixels;
  }

  Calls calls;
  Renderer renderer;
  std::unique_ptr<Screen> screen = Pattern();
};

TEST_F(VideoRenderer, SetStateReportsWhatItDid) {
  EXPECT_EQ(renderer.GetState(*std::make_unique<RenderState>()), Vud::NotReady);
  EXPECT_EQ(renderer.SetState(plain32), Vud::Success);
  EXPECT_EQ(renderer.SetState(plain32), Vud::NothingToDo);
  RenderState state;
  ASSERT_EQ(renderer.GetState(state), Vud::Success);
  EXPECT_EQ(state.bits.count, 32u);
  EXPECT_EQ(state.bits.mask.g, 0xFF00u);
  EXPECT_EQ(state.width, 256);
  EXPECT_EQ(state.filter, RenderState::FILTER_NONE);
  EXPECT_EQ(renderer.SetState(plain565), Vud::Success);

  struct Refused {
    RenderState state;
    const char* why;
  };
  // Each of these differs from an accepted format in one respect, so the reason for the refusal is
  // clear.
  RenderState filter2 = plain32, narrow = plain32,
              ntsc24 = Format(24, 0xFF0000, 0xFF00, 0xFF, RenderState::FILTER_NTSC);
  filter2.filter = 2;
  narrow.width = 255;
  const Refused refused[] = {
      {filter2, "unknown filter"},
      {narrow, "plain filter at 255 wide"},
      {Format(24, 0xFF0000, 0xFF00, 0xFF), "plain filter at 24 bits"},
      {ntsc24, "NTSC at 24 bits"},
      {Format(32, 0xFF, 0xFF00, 0xFF0000, RenderState::FILTER_NTSC), "NTSC with swapped masks"},
      {Format(16, 0x1F, 0x7E0, 0xF800, RenderState::FILTER_NTSC), "NTSC 16 bits with swapped masks"},
      {Format(32, 0xFF0000, 0xFF00, 0xFF, RenderState::FILTER_NONE, 602), "plain filter at NTSC width"},
      {Format(32, 0xFF0000, 0xFF00, 0xFF, RenderState::FILTER_NTSC, 256), "NTSC at plain width"},
  };
  for (const Refused& test : refused) {
    // Success, not NothingToDo, is required although the same format was set one round earlier:
    // the refusal in between has dropped it. It also makes sure that NotReady below comes from
    // this round's refusal.
    ASSERT_EQ(renderer.SetState(plain32), Vud::Success);
    EXPECT_EQ(renderer.SetState(test.state), Vud::Unsupported) << test.why;
    EXPECT_EQ(renderer.GetState(state), Vud::NotReady) << test.why;
  }

  // Without a filter a blit neither locks nor draws.
  std::vector<std::uint32_t> pixels(256 * 240, 0x12345678);
  // The output itself is valid, 256 pixels of 4 bytes a row, so only the filter lost in the last
  // refusal keeps the blit from drawing.
  Output output(pixels.data(), 1024);
  renderer.Blit(output, *screen, 0);
  EXPECT_EQ(calls.locks, 0u);
  EXPECT_EQ(calls.unlocks, 0u);
  EXPECT_EQ(pixels[1000], 0x12345678u);
}

TEST_F(VideoRenderer, LevelsAreCheckedAndReportChanges) {
  using Setter = Vud::Result (Renderer::*)(int);
  const Setter levels[] = {&Renderer::SetBrightness,     &Renderer::SetSaturation,      &Renderer::SetContrast,
                           &Renderer::SetSharpness,      &Renderer::SetColorResolution, &Renderer::SetColorBleed,
                           &Renderer::SetColorArtifacts, &Renderer::SetColorFringing,   &Renderer::SetCornerRounding};
  // The order matters, as each result depends on the value before: 0 is the starting level, both
  // ends of the range are accepted, and a repeated 100 changes nothing. The refused values must
  // not be stored either, or 0 would count as a change.
  for (Setter set : levels) {
    EXPECT_EQ((renderer.*set)(-101), Vud::BadParameter);
    EXPECT_EQ((renderer.*set)(101), Vud::BadParameter);
    EXPECT_EQ((renderer.*set)(0), Vud::NothingToDo);
    EXPECT_EQ((renderer.*set)(-100), Vud::Success);
    EXPECT_EQ((renderer.*set)(100), Vud::Success);
    EXPECT_EQ((renderer.*set)(100), Vud::NothingToDo);
  }
  EXPECT_EQ(renderer.GetColorFringing(), 100);
  // Hue has a range of its own, -45 to 45, and is therefore not in the list above.
  EXPECT_EQ(renderer.SetHue(46), Vud::BadParameter);
  EXPECT_EQ(renderer.SetHue(-46), Vud::BadParameter);
  EXPECT_EQ(renderer.SetHue(-45), Vud::Success);
  EXPECT_EQ(renderer.SetHue(-45), Vud::NothingToDo);
  // Blending is on from the start, so switching it off is the change.
  EXPECT_EQ(renderer.EnableBlend(true), Vud::NothingToDo);
  EXPECT_EQ(renderer.EnableBlend(false), Vud::Success);
  EXPECT_EQ(renderer.SetPaletteType(PALETTE_YUV), Vud::NothingToDo);
  EXPECT_EQ(renderer.SetPaletteType(PALETTE_VS2), Vud::Success);
  EXPECT_EQ(renderer.SetDecoder(Decoder(DECODER_STANDARD)), Vud::NothingToDo);
}

TEST_F(VideoRenderer, OutputEqualsTheTransformedPalette) {
  const std::vector<std::uint32_t> wide = Draw<std::uint32_t>(plain32);
  // This pointer is read again after the later draws, which works because they change the pixel
  // format and not the colours.
  const Palette::Rgb* colors = renderer.GetPalette();
  for (unsigned i = 0; i < Screen::PIXELS; ++i) {
    const Palette::Rgb& c = colors[screen->pixels[i]];
    ASSERT_EQ(wide[i], std::uint32_t(c[0]) << 16 | c[1] << 8 | c[2]) << i;
  }

  struct Masks {
    std::uint32_t r, g, b;
  };
  // The plain filter takes any masks, also swapped, narrow or split ones.
  const Masks masks16[] = {
      {0xF800, 0x7E0, 0x1F}, {0x7C00, 0x3E0, 0x1F}, {0x1F, 0x7E0, 0xF800}, {0xF000, 0x0F00, 0x00F0}};
  for (const Masks& m : masks16) {
    const std::vector<std::uint16_t> narrow = Draw<std::uint16_t>(Format(16, m.r, m.g, m.b));
    // A step of 97 shares no factor with the row width of 256, so the samples wander over all
    // columns instead of staying in a few.
    for (unsigned i = 0; i < Screen::PIXELS; i += 97) {
      const Palette::Rgb& c = colors[screen->pixels[i]];
      std::uint32_t expected = 0;
      for (unsigned k = 0; k < 3; ++k) {
        const std::uint32_t mask = k == 0 ? m.r : k == 1 ? m.g : m.b;
        unsigned shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        // Scales the byte to the width of the mask, rounding to nearest. With mask 0x7E0 the shift
        // is 5 and the maximum 63, so 200 becomes (12600 + 127) / 255 = 49 and is stored as 0x620.
        expected |= ((c[k] * (mask >> shift) + 127) / 255) << shift;
      }
      ASSERT_EQ(narrow[i], expected) << i;
    }
  }
  // A mask of the whole word scales each byte to 32 bits without overflowing.
  const std::vector<std::uint32_t> full = Draw<std::uint32_t>(Format(32, 0xFFFFFFFF, 0, 0));
  // The 32-bit maximum is 255 * 0x01010101, so the scaling is exact: 0x80 becomes 0x80808080. The
  // empty masks for green and blue must add nothing.
  for (unsigned i = 0; i < 256; ++i) ASSERT_EQ(full[i], colors[screen->pixels[i]][0] * 0x01010101u) << i;
}

TEST_F(VideoRenderer, PitchPlacesTheRowsAndANegativeOneDrawsBottomUp) {
  const std::vector<std::uint32_t> reference = Draw<std::uint32_t>(plain32);

  std::vector<std::uint32_t> bottomUp(256 * 240, 7);
  // With a negative pitch the pointer names the first pixel of the last row in memory. Row 0 lands
  // there and row y lands in row 239 - y, so the buffer is filled exactly.
  Output flipped(&bottomUp[256 * 239], -1024);
  renderer.Blit(flipped, *screen, 0);
  for (unsigned y = 0; y < 240; ++y)
    ASSERT_EQ(std::memcmp(&bottomUp[(239 - y) * 256], &reference[y * 256], 1024), 0) << y;

  constexpr unsigned STRIDE = 300;
  std::vector<std::uint32_t> spaced(STRIDE * 240, 7);
  // Each row takes 1200 bytes, of which 1024 are drawn.
  Output gaps(spaced.data(), STRIDE * 4);
  renderer.Blit(gaps, *screen, 0);
  for (unsigned y = 0; y < 240; ++y) {
    ASSERT_EQ(std::memcmp(&spaced[y * STRIDE], &reference[y * 256], 1024), 0) << y;
    // The 44 words between the rows belong to the caller and must keep their filler.
    for (unsigned x = 256; x < STRIDE; ++x) ASSERT_EQ(spaced[y * STRIDE + x], 7u);
  }
}

TEST_F(VideoRenderer, LockAndUnlockBracketEveryBlit) {
  ASSERT_EQ(renderer.SetState(plain32), Vud::Success);
  std::vector<std::uint32_t> pixels(256 * 240, 7);

  // One output and what a blit should make of it: unlocks counts the unlock calls expected, drawn
  // tells whether pixels change.
  struct Case {
    void* pixels;
    long pitch;
    bool grant;
    unsigned unlocks;
    bool drawn;
    const char* what;
  };
  // An unlock follows a granted lock even if the output then proves unusable, and a refused lock
  // gets none. A row needs 256 * 4 = 1024 bytes, so a pitch of 600 is too short in either
  // direction.
  const Case cases[] = {
      {pixels.data(), 1024, true, 1, true, "a plain frame"},
      {pixels.data(), 1024, false, 0, false, "a refused lock"},
      {nullptr, 1024, true, 1, false, "no pixels"},
      {pixels.data(), 0, true, 1, false, "no pitch"},
      {pixels.data(), 600, true, 1, false, "a pitch shorter than a row"},
      {pixels.data(), -600, true, 1, false, "a negative pitch shorter than a row"},
      {reinterpret_cast<std::uint8_t*>(pixels.data()) + 2, 1024, true, 1, false, "misaligned pixels"},
  };
  for (const Case& test : cases) {
    std::fill(pixels.begin(), pixels.end(), 7u);
    // Assigning keeps the object at its address, which the callbacks hold.
    calls = Calls();
    calls.grant = test.grant;
    Output output(test.pixels, test.pitch);
    renderer.Blit(output, *screen, 0);
    EXPECT_EQ(calls.locks, 1u) << test.what;
    EXPECT_EQ(calls.unlocks, test.unlocks) << test.what;
    // Pixel 300 lies in the second row, so the pitch has to be right as well for it to be drawn.
    EXPECT_EQ(pixels[300] != 7u, test.drawn) << test.what;
  }

  // Without callbacks the frame is drawn all the same.
  TearDown();
  std::fill(pixels.begin(), pixels.end(), 7u);
  Output output(pixels.data(), 1024);
  renderer.Blit(output, *screen, 0);
  EXPECT_NE(pixels[300], 7u);
}

TEST_F(VideoRenderer, ChangesReachTheScreenColoursAtTheNextBlit) {
  const std::vector<std::uint32_t> before = Draw<std::uint32_t>(plain32);
  // The blit stores the finished output words in the screen's own palette; this copy shows when
  // they are replaced.
  const std::vector<std::uint32_t> words(screen->palette, screen->palette + Screen::PALETTE);

  ASSERT_EQ(renderer.SetBrightness(50), Vud::Success);
  // Setting a level only takes note of it. The words stay as they were until the next blit.
  EXPECT_TRUE(std::equal(words.begin(), words.end(), screen->palette));
  const std::vector<std::uint32_t> brighter = Draw<std::uint32_t>(plain32);
  EXPECT_NE(brighter, before);
  EXPECT_FALSE(std::equal(words.begin(), words.end(), screen->palette));

  // A new decoder changes nothing while a fixed table is in use.
  ASSERT_EQ(renderer.SetPaletteType(PALETTE_PC10), Vud::Success);
  const std::vector<std::uint32_t> pc10 = Draw<std::uint32_t>(plain32);
  EXPECT_NE(pc10, brighter);
  ASSERT_EQ(renderer.SetDecoder(Decoder(DECODER_ALTERNATIVE)), Vud::Success);
  // The decoder has been accepted and kept, yet it plays no part while colours come from a table.
  EXPECT_EQ(Draw<std::uint32_t>(plain32), pc10);
  ASSERT_EQ(renderer.SetPaletteType(PALETTE_YUV), Vud::Success);
  // Brightness is still 50, so the decoder chosen in the meantime is the only difference from the
  // earlier YUV picture.
  EXPECT_NE(Draw<std::uint32_t>(plain32), brighter);

  // A custom palette shows once it is loaded and in use.
  std::vector<std::uint8_t> grey(192, 0x80);
  ASSERT_EQ(renderer.SetPaletteType(PALETTE_CUSTOM), Vud::Success);
  ASSERT_EQ(renderer.LoadCustomPaletteBytes(grey.data(), grey.size()), Vud::Success);
  const std::vector<std::uint32_t> custom = Draw<std::uint32_t>(plain32);
  // Brightness 100 adds half of 255, so 50 adds 63.75, and 128 + 63.75 rounds to 192 = 0xC0. Pixel
  // 5 has index 35, which carries no emphasis.
  EXPECT_EQ(custom[5], 0xC0C0C0u);  // 0x80 at brightness 50
  EXPECT_EQ(renderer.LoadCustomPaletteBytes(grey.data(), 100), Vud::BadParameter);
  renderer.ResetCustomPalette();
  // The custom type stays in use after the reset and shows the default colours.
  EXPECT_NE(Draw<std::uint32_t>(plain32), custom);
}

TEST_F(VideoRenderer, NtscLevelsAndFieldMergingRebuildTheFilterAtTheNextBlit) {
  const RenderState ntsc = Format(32, 0xFF0000, 0xFF00, 0xFF, RenderState::FILTER_NTSC);
  const std::vector<std::uint32_t> neutral = Draw<std::uint32_t>(ntsc);

  using Setter = Vud::Result (Renderer::*)(int);
  const Setter levels[] = {&Renderer::SetSharpness,      &Renderer::SetColorResolution, &Renderer::SetColorBleed,
                           &Renderer::SetColorArtifacts, &Renderer::SetColorFringing,   &Renderer::SetBrightness,
                           &Renderer::SetSaturation,     &Renderer::SetContrast,        &Renderer::SetHue};
  for (Setter set : levels) {
    // 40 fits every setter in the list, including hue with its limit of 45. Going back to 0 must
    // give the first picture bit for bit, so a rebuilt filter may keep nothing of the earlier
    // level.
    ASSERT_EQ((renderer.*set)(40), Vud::Success);
    EXPECT_NE(Draw<std::uint32_t>(ntsc), neutral);
    ASSERT_EQ((renderer.*set)(0), Vud::Success);
    EXPECT_EQ(Draw<std::uint32_t>(ntsc), neutral);
  }

  // Without merging, the burst phase changes the picture; with merging, forced or chosen, all
  // phases tested give the same one.
  EXPECT_NE(Draw<std::uint32_t>(ntsc, 1), neutral);
  renderer.EnableForcedFieldMerging(true);
  EXPECT_EQ(Draw<std::uint32_t>(ntsc, 1), Draw<std::uint32_t>(ntsc, 0));
  // Merging is chosen while it is still forced, and the force is lifted afterwards. The choice has
  // to survive that, so the two switches are kept apart.
  renderer.EnableFieldMerging(true);
  renderer.EnableForcedFieldMerging(false);
  EXPECT_TRUE(renderer.IsFieldMergingEnabled());
  EXPECT_EQ(Draw<std::uint32_t>(ntsc, 2), Draw<std::uint32_t>(ntsc, 0));
  renderer.EnableFieldMerging(false);
  // With both switches off and phase 0, the very first picture must come back.
  EXPECT_EQ(Draw<std::uint32_t>(ntsc), neutral);
}

}  // namespace
