#pragma once
// Cartridge IRQ counters timed through the whole machine: a fixture program (board_irq.inc)
// writes the probe port right after the write that arms a counter and as the first instruction
// of each IRQ handler, and a test compares the stamps with what the counter's rule gives.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ZvrProgramRunner.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"

namespace ZvrTest {

// Writes to $4018 (decoded by none of the boards) stamp the CPU cycle and the picture unit's line.
class IrqProbe {
 public:
  struct Stamp {
    std::uint64_t cycle;    // CPU cycles since power-on
    std::uint32_t inFrame;  // CPU cycles into the frame
    int scanline;
  };

  explicit IrqProbe(Zvr::Test::ProgramRunner& runner) : machine(runner.machine) {
    machine.cpu.Map(ADDRESS).Set(this, &Peek, &Poke);
  }

  std::vector<Stamp> stamps;

 private:
  static constexpr std::uint32_t ADDRESS = 0x4018;

  static std::uint32_t Peek(void*, std::uint32_t address) { return address >> 8; }

  static void Poke(void* probe, std::uint32_t, std::uint32_t) {
    IrqProbe& self = *static_cast<IrqProbe*>(probe);
    Vud::Core::Machine& m = self.machine;
    m.ppu.Update();
    const std::uint32_t clock = m.cpu.GetClock();
    self.stamps.push_back({(m.cpu.GetTicks() + m.cpu.GetCycles()) / clock, m.cpu.GetCycles() / clock,
                           m.ppu.GetScanline()});
  }

  Vud::Core::Machine& machine;
};

// From the probe write that follows the arming write to the first write of the IRQ handler, on
// top of an even count of the counter's own cycles: the line rises two cycles after the
// signalling clock (the M2 timer's rule); the CPU looks at it on the next-to-last cycle of each
// instruction, which after the four-cycle stamp and the sled's NOPs are the odd cycles after
// the arming write, so one cycle more; then one cycle to end that instruction, seven of the
// interrupt sequence and four of the handler's stamp, less the four of the arming stamp.
constexpr std::int64_t ENTRY = 11;
// The CPU samples the line only between its two-cycle steps, and the counters' clocks fall half
// a cycle apart on alternate frames.
constexpr std::int64_t SAMPLING = 1;

// The stamps' distance for a CPU-cycle counter whose rule gives its IRQ count cycles after the
// arming write (count from 2), timed by TIME_IRQ on time or late. As for ENTRY, but with any
// count: on time the line is seen on the odd cycles after the arming write, late (a five-cycle
// stamp) on the even ones, and the late stamp comes one cycle further from the arming write.
constexpr std::int64_t SledDistance(std::int64_t count, bool late) {
  const std::int64_t due = count + 2;
  const std::int64_t seen = (due & 1) == (late ? 0 : 1) ? due : due + 1;
  return seen + 12 - (late ? 5 : 4);
}

enum : int { IN_FRAME = -1, LINE = -2 };

// from >= 0: CPU cycles from stamp from to stamp to; IN_FRAME: cycles into its frame of stamp
// to; LINE: the scanline of stamp to. Within slack.
struct IrqCheck {
  int from;
  std::size_t to;
  std::int64_t value;
  std::int64_t slack;
};

struct IrqTiming {
  const char* fixture;
  std::size_t stamps;  // arming writes and IRQs: no IRQ more than these
  std::vector<IrqCheck> checks;
};

// Runs the fixture to its verdict and checks its stamps.
inline void ExpectIrqTiming(const IrqTiming& timing, std::uint32_t maxFrames) {
  SCOPED_TRACE(timing.fixture);
  Zvr::Test::ProgramRunner runner(Zvr::Test::ProgramRunner::Fixture(timing.fixture));
  IrqProbe probe(runner);
  ASSERT_EQ(runner.RunUntilSet(Zvr::Test::ProgramRunner::VERDICT, maxFrames), 1u);
  ASSERT_EQ(probe.stamps.size(), timing.stamps);

  for (const IrqCheck& check : timing.checks) {
    SCOPED_TRACE(testing::Message() << "check " << check.from << " " << check.to);
    const IrqProbe::Stamp& to = probe.stamps[check.to];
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

}  // namespace ZvrTest
