#include <gtest/gtest.h>

#include "ZvrCpuHarness.hpp"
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
  cpu.EndFrame();  // which rebases the timer's stamp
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

namespace {

using Vud::Core::Ppu;

template <std::uint32_t Hold, std::uint32_t Delay>
using A12Timer = Vud::Core::Timer::A12<CountingUnit, Hold, Delay>;

// Rises and falls of A12 put straight on the timer, in picture-unit dots.
template <class Timer>
void Edge(Timer& timer, std::uint32_t dot, std::uint32_t clocksPerDot = 4) {
  Timer::Line_Signaled(&timer, 0x1000, dot * clocksPerDot);
  Timer::Line_Signaled(&timer, 0x0000, dot * clocksPerDot + clocksPerDot);
}

class A12Edges : public testing::Test {
protected:
  void SetUp() override {
    cpu.Reset(true);
    ppu.Reset(true, true);
  }

  Cpu cpu;
  Ppu ppu{cpu};
};

TEST_F(A12Edges, HoldWindowRestartsOnEveryRise) {
  A12Timer<16, 0> timer(cpu, ppu);
  timer.Reset(true);
  Edge(timer, 100);
  Edge(timer, 108);  // 8 dots later: inside the window
  Edge(timer, 120);  // 12 dots after the ignored one: the window restarted there
  EXPECT_EQ(timer.GetUnit().clocks, 1U);
  Edge(timer, 136);  // 16 dots after the last rise
  EXPECT_EQ(timer.GetUnit().clocks, 2U);
}

TEST_F(A12Edges, OnlyRisesCount) {
  A12Timer<0, 0> timer(cpu, ppu);
  timer.Reset(true);
  A12Timer<0, 0>::Line_Signaled(&timer, 0x1000, 10);
  A12Timer<0, 0>::Line_Signaled(&timer, 0x1FF0, 20);  // still high
  A12Timer<0, 0>::Line_Signaled(&timer, 0x0FF0, 30);
  A12Timer<0, 0>::Line_Signaled(&timer, 0x1000, 34);  // no filter: counted however soon
  EXPECT_EQ(timer.GetUnit().clocks, 2U);
}

TEST_F(A12Edges, EndOfFrameRebasesTheWindow) {
  A12Timer<16, 0> timer(cpu, ppu);
  timer.Reset(true);
  cpu.SetFrameCycles(1000);
  Edge(timer, 240);  // window until 960 + 64 = 1024 clocks
  timer.VSync();     // now until 24 in the next frame
  Edge(timer, 5);    // 20 clocks: inside
  EXPECT_EQ(timer.GetUnit().clocks, 1U);
  Edge(timer, 22);  // 88 clocks: 17 dots after the ignored rise
  EXPECT_EQ(timer.GetUnit().clocks, 2U);
}

// The cycle at which the CPU fetches its IRQ vector after an edge at a given stamp.
std::uint32_t IrqFetchAfterEdge(bool delayed) {
  Cpu cpu;
  Ppu ppu{cpu};
  Vud::Core::Testing::TestBus bus{cpu};
  bus.LoadFixture("board_nops");
  Vud::Core::Testing::PowerOn(cpu, bus);
  for (int i = 0; i < 4; ++i)
    Vud::Core::Testing::StepInstruction(cpu);  // past CLI, into the sled
  const std::uint32_t edge = cpu.GetCycles();
  if (delayed) {
    A12Timer<0, 2> timer(cpu, ppu);
    timer.GetUnit().irqAt = 1;
    A12Timer<0, 2>::Line_Signaled(&timer, 0x1000, edge);
  } else {
    A12Timer<0, 0> timer(cpu, ppu);
    timer.GetUnit().irqAt = 1;
    A12Timer<0, 0>::Line_Signaled(&timer, 0x1000, edge);
  }
  bus.log.clear();
  for (int i = 0; i < 20; ++i)
    Vud::Core::Testing::StepInstruction(cpu);
  for (const Vud::Core::Testing::BusAccess& access : bus.log) {
    if (access.address == 0xFFFE)
      return access.cycle - edge;
  }
  return 0;
}

TEST(A12Delay, IrqComesTwoCpuCyclesLater) {
  const std::uint32_t prompt = IrqFetchAfterEdge(false);
  const std::uint32_t delayed = IrqFetchAfterEdge(true);
  ASSERT_NE(prompt, 0U);
  ASSERT_NE(delayed, 0U);
  // Two CPU cycles later: one two-cycle instruction later.
  EXPECT_EQ(delayed, prompt + 2 * 12);
}

}  // namespace
