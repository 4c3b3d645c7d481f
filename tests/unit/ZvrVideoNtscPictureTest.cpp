// The NTSC filter's output, pixel for pixel: a few screens (colour bars, noise over all 512
// colours, frames of the demo and of the MMC3 scanline program) through every depth and the
// three burst phases, at the neutral levels and at the ends of every level the filter has,
// with and without field merging. The CRCs were recorded from the first integer blit, which
// summed the kernels in 32 bits one lane at a time; a faster blit must draw the same pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ZvrProgramRunner.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrVideoFilterNtsc.hpp"
#include "core/ZvrVideoRenderer.hpp"

namespace {

using namespace Vud::Core::Video;

constexpr unsigned WIDTH = Renderer::FilterNtsc::WIDTH, HEIGHT = Screen::HEIGHT;

enum class Picture { BARS, NOISE, DEMO, MMC3 };

// The five levels run from -100 to 100 with 0 as neutral, and go to the renderer's setters
// unchanged.
struct Levels {
  int sharpness, resolution, bleed, artifacts, fringing;
  bool merge;
};

// One CRC covers all three burst phases of a case, chained in order, so it changes with the
// picture, the backdrop, the levels, the pixel format or the order of the phases.
struct Case {
  const char* name;
  Picture picture;
  Levels levels;
  unsigned depth;  // 32, 16 (5:6:5) or 15 (5:5:5)
  std::uint32_t crc;
};

const Levels NEUTRAL = {0, 0, 0, 0, 0, false};
const Levels HIGH = {100, 100, 100, 100, 100, false};
const Levels LOW = {-100, -100, -100, -100, -100, false};
const Levels MIXED = {100, -100, 100, -100, 100, true};
const Levels MIXED_OTHER = {-100, 100, -100, 100, -100, false};
const Levels MERGED = {30, -20, 50, 10, -40, true};

const Case cases[] = {
    {"bars_neutral_32", Picture::BARS, NEUTRAL, 32, 0xF8C212B6},
    {"noise_neutral_32", Picture::NOISE, NEUTRAL, 32, 0x5EED8D1B},
    {"noise_neutral_565", Picture::NOISE, NEUTRAL, 16, 0xE3EF6459},
    {"noise_neutral_555", Picture::NOISE, NEUTRAL, 15, 0xA06C9D36},
    {"noise_high_32", Picture::NOISE, HIGH, 32, 0xA2752952},
    {"noise_low_32", Picture::NOISE, LOW, 32, 0xD0533C31},
    {"noise_mixed_565", Picture::NOISE, MIXED, 16, 0x7ACDC6F9},
    {"noise_mixed_other_32", Picture::NOISE, MIXED_OTHER, 32, 0xFD963241},
    {"demo_neutral_32", Picture::DEMO, NEUTRAL, 32, 0xA8AD2D15},
    {"demo_merged_32", Picture::DEMO, MERGED, 32, 0xF0DE6DFE},
    {"demo_high_555", Picture::DEMO, HIGH, 15, 0xB4D4402E},
    {"mmc3_neutral_32", Picture::MMC3, NEUTRAL, 32, 0x1B6FB912},
    {"mmc3_low_565", Picture::MMC3, LOW, 16, 0x00108EFF},
};

// Returns the picture and also sets the backdrop that belongs to it; both feed the recorded CRCs.
// The program pictures keep the default 0x0F, while the bars and the noise choose another colour
// so that the row ends blend with something different.
std::unique_ptr<Screen> Draw(Picture picture, unsigned& backdrop) {
  auto screen = std::make_unique<Screen>();
  backdrop = 0x0F;
  switch (picture) {
    case Picture::BARS:
      for (unsigned y = 0; y < HEIGHT; ++y)
        for (unsigned x = 0; x < Screen::WIDTH; ++x) screen->At(x, y) = static_cast<std::uint16_t>((x / 3 * 7) & 0x1FF);
      backdrop = 0x21;
      break;
    case Picture::NOISE: {
      // The fixed seed and the 32-bit wraparound make the noise the same on every run. Shifting
      // right by 23 keeps the top nine bits, so each pixel is already within 0 to 511 without a
      // mask.
      std::uint32_t seed = 0x2545F491;
      for (std::uint16_t& pixel : screen->pixels) {
        seed = seed * 1664525u + 1013904223u;
        pixel = static_cast<std::uint16_t>(seed >> 23);
      }
      backdrop = 0x30;
      break;
    }
    case Picture::DEMO:
    case Picture::MMC3: {
      Zvr::Test::ProgramRunner runner(picture == Picture::DEMO
                                          ? Zvr::Test::ProgramRunner::Fixture("demo")
                                          : Zvr::Test::ProgramRunner::PublicProgram("boards/mmc3/4-scanline_timing.nes"));
      // The runner lives only in this block, so the screen is copied out after the 90th frame,
      // before the machine is destroyed.
      for (unsigned frame = 0; frame < 90; ++frame) runner.RunFrame();
      *screen = runner.machine.ppu.GetScreen();
      break;
    }
  }
  return screen;
}

RenderState State(unsigned depth) {
  RenderState state;
  state.filter = RenderState::FILTER_NTSC;
  state.width = WIDTH;
  state.height = HEIGHT;
  // Depths 15 and 16 both occupy 16-bit pixels; only the masks below tell the renderer which of
  // the two to pack.
  state.bits.count = depth == 32 ? 32 : 16;
  if (depth == 32)
    state.bits.mask = {0xFF0000, 0xFF00, 0xFF};
  else if (depth == 16)
    state.bits.mask = {0xF800, 0x7E0, 0x1F};
  else
    state.bits.mask = {0x7C00, 0x3E0, 0x1F};
  return state;
}

class VideoNtscPicture : public ::testing::TestWithParam<Case> {};

TEST_P(VideoNtscPicture, TheFilteredFramesAreTheRecordedOnes) {
  const Case& c = GetParam();
  unsigned backdrop = 0;
  const std::unique_ptr<Screen> screen = Draw(c.picture, backdrop);
  // Collects one bit for each value of the low five bits of a pixel. A program that failed to draw
  // would leave a single bit set and stop here, before its CRC is compared. Colours that differ
  // only above those five bits count as one.
  unsigned colors = 0;
  for (const std::uint16_t pixel : screen->pixels) colors |= 1u << (pixel & 0x1F);
  ASSERT_GE(__builtin_popcount(colors), 2) << "a picture, not a flat field";
  Renderer renderer;
  ASSERT_GE(renderer.SetState(State(c.depth)), 0);
  renderer.SetSharpness(c.levels.sharpness);
  renderer.SetColorResolution(c.levels.resolution);
  renderer.SetColorBleed(c.levels.bleed);
  renderer.SetColorArtifacts(c.levels.artifacts);
  renderer.SetColorFringing(c.levels.fringing);
  renderer.EnableFieldMerging(c.levels.merge);
  renderer.SetBackdrop(backdrop);
  // The pitch is exactly WIDTH pixels, 2408 bytes at 32 bits and 1204 otherwise, so rows have no
  // gaps and the CRC takes in nothing but drawn pixels.
  const unsigned bytes = c.depth == 32 ? 4 : 2;
  std::vector<std::uint8_t> pixels(std::size_t(WIDTH) * HEIGHT * bytes);
  Output output(pixels.data(), long(WIDTH * bytes));
  std::uint32_t crc = 0;
  // Each phase overwrites the same buffer, so its bytes must enter the CRC before the next Blit.
  for (std::uint32_t phase = 0; phase < 3; ++phase) {
    renderer.Blit(output, *screen, phase);
    crc = Vud::Core::Crc32::Compute(pixels.data(), pixels.size(), crc);
  }
  EXPECT_EQ(crc, c.crc) << c.name << std::hex << " drew 0x" << crc;
}

INSTANTIATE_TEST_SUITE_P(Pictures, VideoNtscPicture, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
