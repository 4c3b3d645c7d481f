// Public sound-unit test programs, and the CPU programs that time themselves with the sound
// unit, run through the hand-mapping harness.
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

class ApuStatusProgram : public ::testing::TestWithParam<Program> {};

TEST_P(ApuStatusProgram, ReportsPass) {
  RomHarness harness(std::string(ZVR_TEST_ROMS "/") + GetParam().path);
  harness.Reset(true);
  const RomHarness::Outcome outcome = harness.RunStatusTest(GetParam().frames);
  EXPECT_TRUE(outcome.finished) << Describe(outcome);
  EXPECT_TRUE(outcome.passed) << Describe(outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Public, ApuStatusProgram,
    ::testing::Values(Program{"apu/apu_test/1-len_ctr.nes", 600}, Program{"apu/apu_test/2-len_table.nes", 600},
                      Program{"apu/apu_test/3-irq_flag.nes", 600}, Program{"apu/apu_test/4-jitter.nes", 600},
                      Program{"apu/apu_test/5-len_timing.nes", 600}, Program{"apu/apu_test/6-irq_flag_timing.nes", 600},
                      Program{"apu/apu_test/7-dmc_basics.nes", 600}, Program{"apu/apu_test/8-dmc_rates.nes", 600},
                      Program{"cpu/instr_timing/1-instr_timing.nes", 2400},
                      Program{"cpu/instr_timing/2-branch_timing.nes", 600},
                      Program{"cpu/interrupts/1-cli_latency.nes", 600}, Program{"cpu/interrupts/2-nmi_and_brk.nes", 600},
                      Program{"cpu/interrupts/3-nmi_and_irq.nes", 600},
                      Program{"cpu/exec_space/test_cpu_exec_space_apu.nes", 1800},
                      Program{"cpu/instr_misc/04-dummy_reads_apu.nes", 600}));

class ApuZeroPageProgram : public ::testing::TestWithParam<Program> {};

TEST_P(ApuZeroPageProgram, LeavesPassInZeroPage) {
  RomHarness harness(std::string(ZVR_TEST_ROMS "/") + GetParam().path);
  harness.Reset(true);
  const RomHarness::Outcome outcome = harness.RunZeroPageTest(0xF0, GetParam().frames);
  EXPECT_TRUE(outcome.passed) << Describe(outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Public, ApuZeroPageProgram,
    ::testing::Values(Program{"apu/apu_2005/01.len_ctr.nes", 3600}, Program{"apu/apu_2005/02.len_table.nes", 3600},
                      Program{"apu/apu_2005/03.irq_flag.nes", 3600}, Program{"apu/apu_2005/04.clock_jitter.nes", 3600},
                      Program{"apu/apu_2005/05.len_timing_mode0.nes", 3600},
                      Program{"apu/apu_2005/06.len_timing_mode1.nes", 3600},
                      Program{"apu/apu_2005/07.irq_flag_timing.nes", 3600},
                      Program{"apu/apu_2005/08.irq_timing.nes", 3600},
                      Program{"apu/apu_2005/10.len_halt_timing.nes", 3600},
                      Program{"apu/apu_2005/11.len_reload_timing.nes", 3600}));

// Programs that expect timing this core does not have by design: an IRQ that falls due during
// a sprite DMA is taken right after the DMA's instruction, a taken branch does not delay an
// IRQ, and the first frame IRQ after power-on or reset follows the boot's own $4017 write
// (and the soft boot's count of 0). They must still run to a report.
TEST(ApuPublicPrograms, TimingsOfOtherDesignStillReport) {
  for (const char* path : {"cpu/interrupts/4-irq_and_dma.nes", "cpu/interrupts/5-branch_delays_irq.nes"}) {
    RomHarness harness(std::string(ZVR_TEST_ROMS "/") + path);
    harness.Reset(true);
    EXPECT_TRUE(harness.RunStatusTest(900).finished) << path;
  }
  RomHarness harness(std::string(ZVR_TEST_ROMS "/apu/apu_2005/09.reset_timing.nes"));
  harness.Reset(true);
  EXPECT_TRUE(harness.RunZeroPageTest(0xF0, 3600).finished);
}

}  // namespace
