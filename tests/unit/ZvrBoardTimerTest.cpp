#include <gtest/gtest.h>

#include "ZvrCpuTestBus.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrTimer.hpp"

using Vud::Core::Cpu;
using Vud::Core::Testing::TestBus;

namespace {

// Counts its clocks; asks for an IRQ at one chosen clock.
struct CountingUnit {
  bool Clock() { return ++clocks == irqAt; }
  void Reset(bool hard) {
    clocks = 0;
    resets += hard ? 1 : 0;
  }

  std::uint32_t clocks = 0;
  std::uint32_t irqAt = 0;
  std::uint32_t resets = 0;
};

class M2Timer : public testing::Test {
protected:
  void SetUp() override {
    bus.LoadFixture("board_timer");
    cpu.Reset(true);
    bus.Install();
    bus.logging = false;
    cpu.Boot(true);
  }

  // Runs the CPU to at least the given master-clock stamp of the frame.
  void RunTo(std::uint32_t stamp) {
    cpu.SetFrameCycles(stamp);
    cpu.ExecuteFrame(nullptr);
  }

  Cpu cpu;
  TestBus bus{cpu};
};

TEST_F(M2Timer, ConnectedDivider1ClocksOncePerCpuCycle) {
  Vud::Core::Timer::M2<CountingUnit> timer(cpu);
  timer.Reset(true, true);
  const std::uint32_t start = cpu.GetCycles();
  RunTo(Cpu::FRAME_NTSC);
  timer.Update();
  // Clocked at every stamp 0, 12, 24, ... up to the CPU's count.
  const std::uint32_t cycle = cpu.GetClock();
  EXPECT_EQ(timer.GetUnit().clocks, cpu.GetCycles() / cycle + 1);
  EXPECT_GT(cpu.GetCycles() - start, 20000U * cycle);
  EXPECT_EQ(timer.GetUnit().resets, 1U);
}

TEST_F(M2Timer, DividerCountsInGroupsOfCycles) {
  Vud::Core::Timer::M2<CountingUnit, 4> timer(cpu);
  timer.Reset(true, true);
  RunTo(Cpu::FRAME_NTSC);
  timer.Update();
  EXPECT_EQ(timer.GetUnit().clocks, cpu.GetCycles() / cpu.GetClock(4) + 1);
}

TEST_F(M2Timer, DisconnectedTimerStillAdvancesSoNothingIsReplayed) {
  Vud::Core::Timer::M2<CountingUnit> timer(cpu);
  timer.Reset(false, false);
  RunTo(Cpu::FRAME_NTSC / 2);
  EXPECT_EQ(timer.GetUnit().clocks, 0U);
  timer.Connect(true);
  const std::uint32_t connectedAt = cpu.GetCycles();
  RunTo(Cpu::FRAME_NTSC);
  timer.Update();
  const std::uint32_t cycle = cpu.GetClock();
  const std::uint32_t expected = cpu.GetCycles() / cycle - connectedAt / cycle;
  EXPECT_EQ(timer.GetUnit().clocks, expected);
}

TEST_F(M2Timer, UnitAsksForTheIrqAndTheCpuTakesIt) {
  Vud::Core::Timer::M2<CountingUnit> timer(cpu);
  timer.Reset(true, true);
  timer.GetUnit().irqAt = 1000;
  RunTo(Cpu::FRAME_NTSC);
  EXPECT_EQ(cpu.GetIRQ() & Cpu::IRQ_EXT, Cpu::IRQ_EXT);
  EXPECT_NE(cpu.GetRam()[0x20], 0);  // the handler ran (and runs again: nothing acknowledges)
}

TEST_F(M2Timer, EndOfFrameRebasesTheStamp) {
  Vud::Core::Timer::M2<CountingUnit> timer(cpu);
  timer.Reset(true, true);
  RunTo(Cpu::FRAME_NTSC);
  const std::uint32_t cycle = cpu.GetClock();
  const std::uint32_t next = (cpu.GetCycles() / cycle + 1) * cycle;  // the first stamp not yet clocked
  cpu.EndFrame();
  timer.VSync();
  const std::uint32_t clocks = timer.GetUnit().clocks;
  RunTo(Cpu::FRAME_NTSC);
  timer.Update();
  const std::uint32_t rebased = next - Cpu::FRAME_NTSC;
  EXPECT_EQ(timer.GetUnit().clocks - clocks, (cpu.GetCycles() - rebased) / cycle + 1);
}

TEST_F(M2Timer, StampBelowTheFrameLengthBecomesZero) {
  Vud::Core::Timer::M2<CountingUnit> timer(cpu);
  timer.Reset(true, true);
  RunTo(1200);
  const std::uint32_t clocks = timer.GetUnit().clocks;
  cpu.SetFrameCycles(Cpu::FRAME_NTSC);
  timer.VSync();
  timer.Update();  // clocked again from stamp 0
  EXPECT_EQ(timer.GetUnit().clocks - clocks, cpu.GetCycles() / cpu.GetClock() + 1);
}

TEST_F(M2Timer, SharedUnitByReference) {
  CountingUnit unit;
  Vud::Core::Timer::M2<CountingUnit&, 4> timer(cpu, unit);
  timer.Reset(true, true);
  RunTo(Cpu::FRAME_NTSC / 4);
  EXPECT_GT(unit.clocks, 0U);
  EXPECT_EQ(&timer.GetUnit(), &unit);
}

}  // namespace
