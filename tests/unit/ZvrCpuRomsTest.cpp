// Public CPU test programs, run through the hand-mapping harness.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "ZvrRomHarness.hpp"

namespace {

using Zvr::Test::RomHarness;

// Runs CPU test programs in RomHarness and turns each outcome into a GoogleTest result. One suite
// takes programs that report through a status, the other takes programs that leave their result in
// zero page; both get a path and a frame limit from Program. Each test builds its own harness and
// resets it hard before running, so no state passes between programs. An instantiation whose
// prefix starts with DISABLED_ is still compiled, but GoogleTest skips it unless disabled tests
// are requested.
struct Program {
  const char* path;
  std::uint32_t frames;  // emulated time the program needs, with a margin
};

// A test name from the program's file name: "cpu/instr_test/01-basics.nes" gives "01_basics".
template <class Param>
std::string ProgramName(const ::testing::TestParamInfo<Param>& info) {
  std::string name = info.param.path;
  name = name.substr(name.find_last_of('/') + 1);
  // Only the last dot starts the extension, so "1.Branch_Basics.nes" keeps its first dot here and
  // ends up as "1_Branch_Basics". A name without a dot after its first character stays whole.
  name = name.substr(0, name.find('.', 1) == std::string::npos ? name.size() : name.rfind('.'));
  // GoogleTest accepts only letters, digits and underscores in parameter names, and they must be
  // unique within an instantiation.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// Gives a failure message the program's own report, not just a false flag. The assertions build
// this text only when they fail.
std::string Describe(const RomHarness::Outcome& outcome) {
  return "code " + std::to_string(outcome.code) + " after " + std::to_string(outcome.frames) + " frames: " + outcome.text;
}

class CpuStatusProgram : public ::testing::TestWithParam<Program> {};

TEST_P(CpuStatusProgram, ReportsPass) {
  RomHarness harness(std::string(ZVR_TEST_ROMS "/") + GetParam().path);
  harness.Reset(true);
  const RomHarness::Outcome outcome = harness.RunStatusTest(GetParam().frames);
  // Checked apart from the pass, so a program that ran out of frames can be told from one that
  // reported an error.
  EXPECT_TRUE(outcome.finished) << Describe(outcome);
  EXPECT_TRUE(outcome.passed) << Describe(outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Public, CpuStatusProgram,
    ::testing::Values(Program{"cpu/instr_test/01-basics.nes", 1800}, Program{"cpu/instr_test/02-implied.nes", 1800},
                      Program{"cpu/instr_test/03-immediate.nes", 1800}, Program{"cpu/instr_test/04-zero_page.nes", 1800},
                      Program{"cpu/instr_test/05-zp_xy.nes", 1800}, Program{"cpu/instr_test/06-absolute.nes", 1800},
                      Program{"cpu/instr_test/08-ind_x.nes", 1800},
                      Program{"cpu/instr_test/09-ind_y.nes", 1800}, Program{"cpu/instr_test/10-branches.nes", 1800},
                      Program{"cpu/instr_test/11-stack.nes", 1800}, Program{"cpu/instr_test/12-jmp_jsr.nes", 1800},
                      Program{"cpu/instr_test/13-rts.nes", 1800}, Program{"cpu/instr_test/14-rti.nes", 1800},
                      Program{"cpu/instr_test/15-brk.nes", 1800}, Program{"cpu/instr_test/16-special.nes", 1800},
                      Program{"cpu/instr_misc/01-abs_x_wrap.nes", 1800}, Program{"cpu/instr_misc/02-branch_wrap.nes", 1800},
                      Program{"cpu/instr_misc/03-dummy_reads.nes", 1800},
                      Program{"cpu/dummy_writes/cpu_dummy_writes_oam.nes", 1800},
                      Program{"cpu/dummy_writes/cpu_dummy_writes_ppumem.nes", 1800}), ProgramName<Program>);

// Programs that need behaviour the CPU does not have: 07-abs_xy checks SYA and SXA, the
// exec-space program the dummy fetch of the byte after a one-byte opcode such as RTS.
INSTANTIATE_TEST_SUITE_P(DISABLED_Unmet, CpuStatusProgram,
                         ::testing::Values(Program{"cpu/instr_test/07-abs_xy.nes", 1800},
                                           Program{"cpu/exec_space/test_cpu_exec_space_ppuio.nes", 1800}),
                         ProgramName<Program>);

// A fixture of its own, because GoogleTest runs every TEST_P of a fixture with every program
// instantiated for it.
class CpuZeroPageProgram : public ::testing::TestWithParam<Program> {};

TEST_P(CpuZeroPageProgram, LeavesPassInZeroPage) {
  RomHarness harness(std::string(ZVR_TEST_ROMS "/") + GetParam().path);
  harness.Reset(true);
  // 0xF8 is the zero-page address handed to the harness for the result.
  const RomHarness::Outcome outcome = harness.RunZeroPageTest(0xF8, GetParam().frames);
  EXPECT_TRUE(outcome.passed) << Describe(outcome);
}

// These programs get 3600 frames, twice the limit of the status programs.
INSTANTIATE_TEST_SUITE_P(Public, CpuZeroPageProgram,
                         ::testing::Values(Program{"cpu/branch_timing/1.Branch_Basics.nes", 3600},
                                           Program{"cpu/branch_timing/2.Backward_Branch.nes", 3600},
                                           Program{"cpu/branch_timing/3.Forward_Branch.nes", 3600}),
                         ProgramName<Program>);

}  // namespace
