// Every frame of a few programs over ten seconds of play, chained into one CRC of the picture
// unit's screen per program: the demo, a screen of 64 sprites, the MMC5 split screen and the
// MMC3 scanline timing program. The values were recorded from the dot-by-dot picture unit;
// any later change to how frames are drawn must give the very same pixels in every frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZvrProgramRunner.hpp"
#include "core/ZvrCrc32.hpp"

namespace {

using Zvr::Test::ProgramRunner;

struct ProgramFrames {
  const char* name;
  const char* image;
  bool fixture;  // else a public program
  std::uint32_t crc;
};

constexpr std::uint32_t FRAMES = 600;

const ProgramFrames programs[] = {
    {"demo", "demo", true, 0x13EBA4C7},
    {"sprites", "ppu_render", true, 0x79E41287},
    {"mmc5_split", "mmc5_split", true, 0x4E1D44C6},
    {"mmc3_scanline_timing", "boards/mmc3/4-scanline_timing.nes", false, 0xA3E7DDB9},
};

class VideoFrames : public ::testing::TestWithParam<ProgramFrames> {};

TEST_P(VideoFrames, EveryFrameDrawsTheRecordedPicture) {
  const ProgramFrames& program = GetParam();
  ProgramRunner runner(program.fixture ? ProgramRunner::Fixture(program.image)
                                       : ProgramRunner::PublicProgram(program.image));
  const Vud::Core::Video::Screen& screen = runner.machine.ppu.GetScreen();
  std::uint32_t crc = 0;
  for (std::uint32_t frame = 0; frame < FRAMES; ++frame) {
    runner.RunFrame();
    crc = Vud::Core::Crc32::Compute(screen.pixels, sizeof screen.pixels, crc);
  }
  EXPECT_EQ(crc, program.crc) << program.name << std::hex << " drew 0x" << crc;
}

INSTANTIATE_TEST_SUITE_P(Programs, VideoFrames, ::testing::ValuesIn(programs),
                         [](const ::testing::TestParamInfo<ProgramFrames>& info) { return info.param.name; });

}  // namespace
