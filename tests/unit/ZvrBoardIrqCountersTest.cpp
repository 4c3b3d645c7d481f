// The IRQ counters of the bootleg and small makers' boards, timed through the whole machine: each
// fixture program arms its counter as the board's description sets it up and stamps, through a
// probe port, the write that armed it and the entry of every IRQ handler (ZvrIrqProbeHarness).

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "ZvrIrqProbeHarness.hpp"
#include "ZvrProgramRunner.hpp"
#include "ZvrSaveStateHarness.hpp"

namespace ZvrTest {
namespace {

using Zvr::Test::ProgramRunner;

const IrqTiming timings[] = {
    // Up from 0x0010 to the wrap, then down from 0x0010 to 0.
    {"cony", 4, {{0, 1, 0xFFF0 + ENTRY, SAMPLING}, {2, 3, 0x10 + ENTRY, SAMPLING}}},
    {"btl_smb3", 2, {{0, 1, 0x10 + ENTRY, SAMPLING}}},
    {"btl_smb2a", 2, {{0, 1, 0x1000 + ENTRY, SAMPLING}}},
    // Enabled mid-frame, then 4096 cycles into each following frame.
    {"btl_smb2b",
     4,
     {{0, 1, 0x1000 + ENTRY, SAMPLING}, {IN_FRAME, 2, 0x1000 + ENTRY + 4, SAMPLING},
      {IN_FRAME, 3, 0x1000 + ENTRY + 4, SAMPLING}}},
    {"btl_smb2c", 2, {{0, 1, 0x1000 + ENTRY, SAMPLING}}},
    // Up at count 0x6000, and again 0x8000 later.
    {"btl_mariobaby", 3, {{0, 1, 0x6000 + ENTRY, SAMPLING}, {1, 2, 0x8000, SAMPLING}}},
    // Two prescaler wraps after the enable, between one and two periods of 114 cycles; then two
    // whole periods.
    {"btl_shuiguanpipe", 3, {{0, 1, 171 + ENTRY, 58}, {1, 2, 228, SAMPLING}}},
    {"ffe_f8", 2, {{0, 1, 0x100 + ENTRY, SAMPLING}}},
    // A12 counters, armed in the vertical blank: the pre-render line gives the first edge.
    {"btl_dragonninja", 1, {{LINE, 0, 2, 0}}},
    {"futuremedia", 1, {{LINE, 0, 1, 0}}},
    {"hosenkan", 2, {{LINE, 0, 7, 0}, {LINE, 1, 16, 0}}},
    // $E6 to $EE; the acknowledging write steps back by 8.
    {"unl_tf1201", 2, {{LINE, 0, 6, 0}, {LINE, 1, 14, 0}}},
    // A latch of 7 from a zero count: the eighth edge, then every eighth.
    {"unl_mk2", 2, {{LINE, 0, 6, 0}, {LINE, 1, 14, 0}}},
    // The VRC counter in cycle mode from a latch of 0.
    {"unl_worldhero", 3, {{0, 1, 0x100 + ENTRY, SAMPLING}, {1, 2, 0x100, SAMPLING}}},
};

TEST(BoardIrqCountersTest, FirstAndNextIrqComeWhenTheCountersSay) {
  for (const IrqTiming& timing : timings) ExpectIrqTiming(timing, 30);
}

// The programs of the families without a counter of their own (or with the MMC3's).
const char* const programs[] = {"btl_superbros11", "gouder_37017", "camerica_bf9097", "fujiya",
                                "fukutake_sbx",    "btl_b2708",    "caltron_mc6in1",  "cne_psb",
                                "dreamtech_d01",   "hengedianzi",  "hes",             "inl_nsf"};

TEST(BoardIrqCountersTest, EveryFamilysProgramPasses) {
  for (const char* name : programs) {
    SCOPED_TRACE(name);
    ProgramRunner runner(ProgramRunner::Fixture(name));
    EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 30), 1u);
  }
}

// Saved while a counter runs, the state gives the same next frames: nothing the counters need
// was left out of it.
TEST(BoardIrqCountersTest, StatesTakenWhileCountingReplayTheSameFrames) {
  std::vector<const char*> names(std::begin(programs), std::end(programs));
  for (const IrqTiming& timing : timings) names.push_back(timing.fixture);
  for (const char* name : names) {
    SCOPED_TRACE(name);
    Vud::Core::Testing::Console console = Vud::Core::Testing::Console::FromFixture(name);
    for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(console.Frame(), Vud::Success);
    const std::string saved = console.Save();

    std::vector<std::uint32_t> first;
    for (int frame = 0; frame < 4; ++frame) {
      ASSERT_EQ(console.Frame(), Vud::Success);
      first.push_back(console.RamHash() ^ console.PictureHash());
    }
    ASSERT_TRUE(console.Load(saved));
    console.step -= 4;
    for (int frame = 0; frame < 4; ++frame) {
      ASSERT_EQ(console.Frame(), Vud::Success);
      EXPECT_EQ(console.RamHash() ^ console.PictureHash(), first[static_cast<std::size_t>(frame)]) << frame;
    }
  }
}

}  // namespace
}  // namespace ZvrTest
