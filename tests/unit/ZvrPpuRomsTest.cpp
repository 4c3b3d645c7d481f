// Public picture-unit test programs, run through the hand-mapping harness.
#include <gtest/gtest.h>

#include "ZvrRomHarness.hpp"

namespace {

using Zvr::Test::RomHarness;

struct Program {
  const char* path;
  std::uint32_t frames;  // emulated time the program needs, with a margin
};

std::string Describe(const RomHarness::Outcome& outcome) {
  return "code " + std::to_string(outcome.code) + " after " + std::to_string(outcome.frames) + " frames: " + outcome.text;
}

class PpuStatusProgram : public ::testing::TestWithParam<Program> {};

TEST_P(PpuStatusProgram, ReportsPass) {
  RomHarness harness(std::string(ZVR_TEST_ROMS "/") + GetParam().path);
  harness.Reset(true);
  const RomHarness::Outcome outcome = harness.RunStatusTest(GetParam().frames);
  EXPECT_TRUE(outcome.finished) << Describe(outcome);
  EXPECT_TRUE(outcome.passed) << Describe(outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Public, PpuStatusProgram,
    ::testing::Values(Program{"ppu/vbl_nmi/01-vbl_basics.nes", 1800}, Program{"ppu/vbl_nmi/02-vbl_set_time.nes", 1800},
                      Program{"ppu/vbl_nmi/03-vbl_clear_time.nes", 1800}, Program{"ppu/vbl_nmi/04-nmi_control.nes", 1800},
                      Program{"ppu/vbl_nmi/05-nmi_timing.nes", 1800}, Program{"ppu/vbl_nmi/06-suppression.nes", 1800},
                      Program{"ppu/vbl_nmi/07-nmi_on_timing.nes", 1800}, Program{"ppu/vbl_nmi/08-nmi_off_timing.nes", 1800},
                      Program{"ppu/vbl_nmi/09-even_odd_frames.nes", 1800}, Program{"ppu/vbl_nmi/10-even_odd_timing.nes", 1800},
                      Program{"ppu/ppu_open_bus.nes", 1800}, Program{"ppu/test_ppu_read_buffer.nes", 7200},
                      Program{"ppu/oam_read.nes", 1800}, Program{"ppu/oam_stress.nes", 7200}));

struct ZeroPageProgram {
  const char* path;
  std::uint32_t address;
};

class PpuZeroPageProgram : public ::testing::TestWithParam<ZeroPageProgram> {};

TEST_P(PpuZeroPageProgram, LeavesPassInZeroPage) {
  RomHarness harness(std::string(ZVR_TEST_ROMS "/") + GetParam().path);
  harness.Reset(true);
  const RomHarness::Outcome outcome = harness.RunZeroPageTest(GetParam().address, 3600);
  EXPECT_TRUE(outcome.passed) << Describe(outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Public, PpuZeroPageProgram,
    ::testing::Values(ZeroPageProgram{"ppu/sprite_hit/01.basics.nes", 0xF8},
                      ZeroPageProgram{"ppu/sprite_hit/02.alignment.nes", 0xF8},
                      ZeroPageProgram{"ppu/sprite_hit/03.corners.nes", 0xF8},
                      ZeroPageProgram{"ppu/sprite_hit/04.flip.nes", 0xF8},
                      ZeroPageProgram{"ppu/sprite_hit/05.left_clip.nes", 0xF8},
                      ZeroPageProgram{"ppu/sprite_hit/06.right_edge.nes", 0xF8},
                      ZeroPageProgram{"ppu/sprite_hit/07.screen_bottom.nes", 0xF8},
                      ZeroPageProgram{"ppu/sprite_hit/08.double_height.nes", 0xF8},
                      ZeroPageProgram{"ppu/sprite_hit/09.timing_basics.nes", 0xF8},
                      ZeroPageProgram{"ppu/sprite_hit/10.timing_order.nes", 0xF8},
                      ZeroPageProgram{"ppu/sprite_hit/11.edge_timing.nes", 0xF8},
                      ZeroPageProgram{"ppu/ppu_2005/palette_ram.nes", 0xF0},
                      ZeroPageProgram{"ppu/ppu_2005/sprite_ram.nes", 0xF0},
                      ZeroPageProgram{"ppu/ppu_2005/vbl_clear_time.nes", 0xF0},
                      ZeroPageProgram{"ppu/ppu_2005/vram_access.nes", 0xF0}));

}  // namespace
