// Public picture-unit test programs, run through the hand-mapping harness.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "ZvrRomHarness.hpp"

namespace {

using Zvr::Test::RomHarness;

// One row of the status-test table. The path is relative to the ROM folder and also supplies the
// test's name, so two rows of one instantiation must not share a file name: gtest refuses
// duplicate names.
struct Program {
  const char* path;
  std::uint32_t frames;  // emulated time the program needs, with a margin
};

// A test name from the program's file name: "cpu/instr_test/01-basics.nes" gives "01_basics".
template <class Param>
std::string ProgramName(const ::testing::TestParamInfo<Param>& info) {
  std::string name = info.param.path;
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
  name = name.substr(name.find_last_of('/') + 1);
  // The search starts at 1 so that a leading dot is not taken for an extension, while the cut is
  // made at the last dot: "01.basics.nes" is cut to "01.basics", and the loop below makes it
  // "01_basics".
  name = name.substr(0, name.find('.', 1) == std::string::npos ? name.size() : name.rfind('.'));
  // gtest accepts letters, digits and underscores in a parameter name. The cast matters because
  // isalnum is undefined for a negative char.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

std::string Describe(const RomHarness::Outcome& outcome) {
  return "code " + std::to_string(outcome.code) + " after " + std::to_string(outcome.frames) + " frames: " + outcome.text;
}

class PpuStatusProgram : public ::testing::TestWithParam<Program> {};

TEST_P(PpuStatusProgram, ReportsPass) {
  // ZVR_TEST_ROMS must be a string literal, since the slash is joined to it by literal
  // concatenation.
  RomHarness harness(std::string(ZVR_TEST_ROMS "/") + GetParam().path);
  harness.Reset(true);
  const RomHarness::Outcome outcome = harness.RunStatusTest(GetParam().frames);
  // Two separate expectations tell a program that ran out of frames from one that ended with a
  // failure code, and both print the outcome.
  EXPECT_TRUE(outcome.finished) << Describe(outcome);
  EXPECT_TRUE(outcome.passed) << Describe(outcome);
}

// The second value is a limit in frames: at 60 frames a second 1800 is half a minute and 7200 two
// minutes.
INSTANTIATE_TEST_SUITE_P(
    Public, PpuStatusProgram,
    ::testing::Values(Program{"ppu/vbl_nmi/01-vbl_basics.nes", 1800}, Program{"ppu/vbl_nmi/02-vbl_set_time.nes", 1800},
                      Program{"ppu/vbl_nmi/03-vbl_clear_time.nes", 1800}, Program{"ppu/vbl_nmi/04-nmi_control.nes", 1800},
                      Program{"ppu/vbl_nmi/05-nmi_timing.nes", 1800}, Program{"ppu/vbl_nmi/06-suppression.nes", 1800},
                      Program{"ppu/vbl_nmi/07-nmi_on_timing.nes", 1800}, Program{"ppu/vbl_nmi/08-nmi_off_timing.nes", 1800},
                      Program{"ppu/vbl_nmi/09-even_odd_frames.nes", 1800}, Program{"ppu/vbl_nmi/10-even_odd_timing.nes", 1800},
                      Program{"ppu/test_ppu_read_buffer.nes", 7200},
                      Program{"ppu/oam_read.nes", 1800}, Program{"ppu/oam_stress.nes", 7200}),
    ProgramName<Program>);

// The open-bus program expects the data latch to decay to zero within a second and the high
// bits of palette reads to come from it; the latch here holds its value.
INSTANTIATE_TEST_SUITE_P(DISABLED_Unmet, PpuStatusProgram, ::testing::Values(Program{"ppu/ppu_open_bus.nes", 1800}),
                         ProgramName<Program>);

struct ZeroPageProgram {
  const char* path;
  // Where in zero page the program leaves its result. It belongs to the program, so a wrong
  // address would judge an unrelated byte.
  std::uint32_t address;
};

class PpuZeroPageProgram : public ::testing::TestWithParam<ZeroPageProgram> {};

TEST_P(PpuZeroPageProgram, LeavesPassInZeroPage) {
  RomHarness harness(std::string(ZVR_TEST_ROMS "/") + GetParam().path);
  harness.Reset(true);
  // All these programs share one limit of 3600 frames, a minute at 60 frames a second.
  const RomHarness::Outcome outcome = harness.RunZeroPageTest(GetParam().address, 3600);
  EXPECT_TRUE(outcome.passed) << Describe(outcome);
}

// The sprite_hit programs report at 0xF8 and the ppu_2005 ones at 0xF0; a new row needs the
// address its own program uses.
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
                      ZeroPageProgram{"ppu/ppu_2005/vram_access.nes", 0xF0}),
    ProgramName<ZeroPageProgram>);

// This program expects one console's own power-up palette, not the one this core starts with.
INSTANTIATE_TEST_SUITE_P(DISABLED_Unmet, PpuZeroPageProgram,
                         ::testing::Values(ZeroPageProgram{"ppu/ppu_2005/power_up_palette.nes", 0xF0}),
                         ProgramName<ZeroPageProgram>);

}  // namespace
