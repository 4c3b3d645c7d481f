// The IRQ counters of the bootleg and small makers' boards, timed through the whole machine: each
// fixture program arms its counter as the board's description sets it up and stamps, through a
// probe port, the write that armed it and the entry of every IRQ handler.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ZvrProgramRunner.hpp"
#include "ZvrSaveStateHarness.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"

namespace ZvrTest {
namespace {

using Zvr::Test::ProgramRunner;

// Writes to $4018 (decoded by none of the boards) stamp the CPU cycle and the picture unit's line.
class Probe {
 public:
  struct Stamp {
    std::uint64_t cycle;    // CPU cycles since power-on
    std::uint32_t inFrame;  // CPU cycles into the frame
    int scanline;
  };

  explicit Probe(ProgramRunner& runner) : machine(runner.machine) {
    machine.cpu.Map(ADDRESS).Set(this, &Peek, &Poke);
  }

  std::vector<Stamp> stamps;

 private:
  static constexpr std::uint32_t ADDRESS = 0x4018;

  static std::uint32_t Peek(void*, std::uint32_t address) { return address >> 8; }

  static void Poke(void* probe, std::uint32_t, std::uint32_t) {
    Probe& self = *static_cast<Probe*>(probe);
    Vud::Core::Machine& m = self.machine;
    m.ppu.Update();
    const std::uint32_t clock = m.cpu.GetClock();
    self.stamps.push_back({(m.cpu.GetTicks() + m.cpu.GetCycles()) / clock, m.cpu.GetCycles() / clock,
                           m.ppu.GetScanline()});
  }

  Vud::Core::Machine& machine;
};

// From the probe write that follows the arming write to the first write of the IRQ handler, on
// top of the counter's own cycles: the IRQ two cycles after the signalling clock, 1.5 cycles to
// be seen, the end of the NOP it fell in, the seven-cycle interrupt sequence.
constexpr std::int64_t ENTRY = 11;
// The CPU samples the line only between its two-cycle steps, and the counters' clocks fall half
// a cycle apart on alternate frames.
constexpr std::int64_t SAMPLING = 1;

enum : int { IN_FRAME = -1, LINE = -2 };

// from >= 0: CPU cycles from stamp from to stamp to; IN_FRAME: cycles into its frame of stamp
// to; LINE: the scanline of stamp to. Within slack.
struct Check {
  int from;
  std::size_t to;
  std::int64_t value;
  std::int64_t slack;
};

struct Timing {
  const char* fixture;
  std::size_t stamps;  // arming writes and IRQs: no IRQ more than these
  std::vector<Check> checks;
};

const Timing timings[] = {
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
};

TEST(BoardIrqCountersTest, FirstAndNextIrqComeWhenTheCountersSay) {
  for (const Timing& timing : timings) {
    SCOPED_TRACE(timing.fixture);
    ProgramRunner runner(ProgramRunner::Fixture(timing.fixture));
    Probe probe(runner);
    ASSERT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 30), 1u);
    ASSERT_EQ(probe.stamps.size(), timing.stamps);

    for (const Check& check : timing.checks) {
      SCOPED_TRACE(testing::Message() << "check " << check.from << " " << check.to);
      const Probe::Stamp& to = probe.stamps[check.to];
      std::int64_t value;
      if (check.from == IN_FRAME)
        value = to.inFrame;
      else if (check.from == LINE)
        value = to.scanline;
      else
        value = static_cast<std::int64_t>(to.cycle - probe.stamps[static_cast<std::size_t>(check.from)].cycle);
      EXPECT_NEAR(static_cast<double>(value), static_cast<double>(check.value), static_cast<double>(check.slack));
    }
  }
}

// Saved while a counter runs, the state gives the same next frames: nothing the counters need
// was left out of it.
TEST(BoardIrqCountersTest, StatesTakenWhileCountingReplayTheSameFrames) {
  for (const Timing& timing : timings) {
    SCOPED_TRACE(timing.fixture);
    Vud::Core::Testing::Console console = Vud::Core::Testing::Console::FromFixture(timing.fixture);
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
