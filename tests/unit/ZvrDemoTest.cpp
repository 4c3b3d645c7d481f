// The project's demo program through the program harness: its picture moves (the landscape
// scrolls one pixel a frame, the balls bounce), it is drawn in many colours, its title's
// colours change, and its tune sounds all through the run. Its last frame is also written as
// a picture a person can look at (under the build folder).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ZvrPngWriter.hpp"
#include "ZvrProgramRunner.hpp"
#include "ZvrRomHarness.hpp"
#include "core/ZvrApu.hpp"
#include "core/ZvrSoundOutput.hpp"
#include "core/ZvrVideoOutput.hpp"
#include "core/ZvrVideoRenderer.hpp"
#include "core/ZvrVideoScreen.hpp"

namespace {

using Vud::Core::Video::Screen;
using Zvr::Test::ProgramRunner;
using Zvr::Test::RomHarness;

constexpr std::uint32_t SAMPLE_RATE = 48000;
constexpr std::uint32_t FRAME_SAMPLES = SAMPLE_RATE / 60;
constexpr std::uint32_t SECONDS = 3;
constexpr std::uint32_t FRAMES = SECONDS * 60;

// Where the demo draws its scene, in pixels.
constexpr unsigned HILLS_TOP = 128, HILLS_BOTTOM = 160;
constexpr unsigned TITLE_TOP = 48, TITLE_HEIGHT = 16;
// The sky, the hills and their rim: no ball is drawn in these colours.
const std::set<std::uint16_t> landscapeColours = {0x01, 0x0B, 0x1A, 0x2A};

using Picture = std::vector<std::uint16_t>;

Picture Copy(const Screen& screen) { return Picture(screen.pixels, screen.pixels + Screen::PIXELS); }

std::uint16_t At(const Picture& picture, unsigned x, unsigned y) { return picture[y * Screen::WIDTH + x]; }

class DemoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    run = new Run;
    RomHarness harness(ZVR_FIXTURE_DIR "/demo.vud");
    ASSERT_EQ(harness.GetCpu().GetApu().SetSampleRate(SAMPLE_RATE), Vud::Success);
    harness.Reset(true);
    std::vector<std::int16_t> frameSamples(FRAME_SAMPLES);
    for (std::uint32_t n = 0; n < FRAMES; ++n) {
      Vud::Core::Sound::Output output;
      output.samples[0] = frameSamples.data();
      output.length[0] = FRAME_SAMPLES;
      harness.RunFrame(&output);
      run->samples.insert(run->samples.end(), frameSamples.begin(), frameSamples.end());
      run->pictures.push_back(Copy(harness.GetPpu().GetScreen()));
    }
    WritePicture(harness);
  }

  static void TearDownTestSuite() {
    delete run;
    run = nullptr;
  }

  static void WritePicture(RomHarness& harness) {
    using namespace Vud::Core::Video;
    RenderState state;
    state.width = Screen::WIDTH;
    state.height = Screen::HEIGHT;
    state.bits.count = 32;
    state.bits.mask = {0xFF0000, 0xFF00, 0xFF};
    Renderer renderer;
    ASSERT_EQ(renderer.SetState(state), Vud::Success);
    std::vector<std::uint32_t> pixels(Screen::PIXELS);
    Output output(pixels.data(), long(Screen::WIDTH) * 4);
    renderer.SetBackdrop(harness.GetPpu().GetBackdrop());
    renderer.Blit(output, harness.GetPpu().GetScreen(), harness.GetPpu().GetBurstPhase());
    const std::string folder = ZVR_FIXTURE_DIR "/../demo";
    std::filesystem::create_directories(folder);
    Zvr::Tools::WritePngXrgb(folder + "/demo.png", pixels.data(), Screen::WIDTH, Screen::HEIGHT, Screen::WIDTH);
  }

  struct Run {
    std::vector<Picture> pictures;  // one per frame
    std::vector<std::int16_t> samples;
  };
  static Run* run;
};

DemoTest::Run* DemoTest::run = nullptr;

bool Flat(const Picture& picture) {
  return std::all_of(picture.begin(), picture.end(), [&](std::uint16_t p) { return p == picture.front(); });
}

TEST_F(DemoTest, EveryFrameDiffersFromTheOneBeforeOnceTheSceneIsDrawn) {
  // The screen stays blank while the program fills both name tables.
  const auto shown = std::find_if(run->pictures.begin(), run->pictures.end(), [](const Picture& p) { return !Flat(p); });
  ASSERT_LT(shown - run->pictures.begin(), 15);
  for (auto picture = shown + 1; picture != run->pictures.end(); ++picture)
    EXPECT_TRUE(*picture != *(picture - 1)) << "frame " << picture - run->pictures.begin();
}

TEST_F(DemoTest, PictureIsDrawnInManyColours) {
  const Picture& last = run->pictures.back();
  const std::set<std::uint16_t> colours(last.begin(), last.end());
  EXPECT_GE(colours.size(), 12u);
  for (std::uint16_t colour : colours) EXPECT_EQ(colour & Screen::EMPHASIS_BITS, 0) << std::hex << colour;
}

TEST_F(DemoTest, HillsScrollOnePixelLeftEachFrame) {
  // Pixels where a ball covers the hills in either frame are left out.
  for (std::size_t n = 60; n < run->pictures.size(); n += 30) {
    const Picture& before = run->pictures[n - 1];
    const Picture& after = run->pictures[n];
    unsigned compared = 0;
    for (unsigned y = HILLS_TOP; y < HILLS_BOTTOM; ++y) {
      for (unsigned x = 0; x + 1 < Screen::WIDTH; ++x) {
        const std::uint16_t was = At(before, x + 1, y), is = At(after, x, y);
        if (!landscapeColours.count(was) || !landscapeColours.count(is)) continue;
        ASSERT_EQ(is, was) << "frame " << n << " at " << x << "," << y;
        ++compared;
      }
    }
    EXPECT_GT(compared, 6000u) << "frame " << n;
  }
}

TEST_F(DemoTest, TitleColoursChange) {
  std::set<std::uint16_t> seen;
  for (std::size_t n = 60; n < run->pictures.size(); ++n) {
    // The title scrolls with the landscape: look along its whole band.
    const Picture& picture = run->pictures[n];
    for (unsigned y = TITLE_TOP; y < TITLE_TOP + TITLE_HEIGHT; ++y)
      for (unsigned x = 0; x < Screen::WIDTH; ++x)
        if (!landscapeColours.count(At(picture, x, y))) seen.insert(At(picture, x, y));
  }
  // Twelve hues in three shades walk by; the balls add at most twelve colours of their own.
  EXPECT_GE(seen.size(), 30u);
}

TEST_F(DemoTest, TuneSoundsInEveryHalfSecond) {
  constexpr std::size_t window = SAMPLE_RATE / 2;
  ASSERT_EQ(run->samples.size(), std::size_t(FRAMES) * FRAME_SAMPLES);
  for (std::size_t start = 0; start + window <= run->samples.size(); start += window) {
    double energy = 0;
    for (std::size_t n = start; n < start + window; ++n) energy += double(run->samples[n]) * run->samples[n];
    const double rms = std::sqrt(energy / window);
    EXPECT_GT(rms, 500.0) << "half second from sample " << start;
    const auto [low, high] = std::minmax_element(run->samples.begin() + start, run->samples.begin() + start + window);
    EXPECT_LT(*high, 32767) << "clipped";
    EXPECT_GT(*low, -32767) << "clipped";
  }
}

// The demo built for the UxROM and MMC3 boards (the speed figures' game images) draws the plain
// board's frames; on the MMC3, with one split IRQ a frame counted by the counter's A12 clock.
TEST(DemoBoards, DrawTheSameFramesAsThePlainBoard) {
  ProgramRunner plain(ProgramRunner::Fixture("demo"));
  ProgramRunner uxrom(ProgramRunner::Fixture("demo_uxrom"));
  ProgramRunner mmc3(ProgramRunner::Fixture("demo_mmc3"));
  EXPECT_EQ(uxrom.BoardName(), "UxROM (non-standard)");
  EXPECT_EQ(mmc3.BoardName(), "TxROM (non-standard)");
  constexpr std::uint32_t SPLITS = 0x07FF;
  std::uint32_t splitFrames = 0;
  for (std::uint32_t frame = 0; frame < FRAMES; ++frame) {
    const std::uint8_t splits = mmc3.Ram(SPLITS);
    plain.RunFrame();
    uxrom.RunFrame();
    mmc3.RunFrame();
    const Picture expected = Copy(plain.machine.ppu.GetScreen());
    ASSERT_EQ(Copy(uxrom.machine.ppu.GetScreen()), expected) << "UxROM, frame " << frame;
    ASSERT_EQ(Copy(mmc3.machine.ppu.GetScreen()), expected) << "MMC3, frame " << frame;
    // Once the scene shows, every frame takes one split.
    if (splits == 0 && mmc3.Ram(SPLITS) == 0) continue;
    ASSERT_EQ(mmc3.Ram(SPLITS), std::uint8_t(splits + 1)) << "frame " << frame;
    ++splitFrames;
  }
  EXPECT_GT(splitFrames, FRAMES - 30);
}

}  // namespace
