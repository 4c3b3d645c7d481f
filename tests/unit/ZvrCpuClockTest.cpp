// Models, clocks, boot counts and the frame loop: overshoot, rebase and overclocking.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "ZvrCpuHarness.hpp"
#include "core/ZvrState.hpp"

namespace Vud {
namespace Core {
namespace {

using Testing::TestBus;

struct ModelCase {
  CpuModel model;
  std::uint32_t clock;
  std::uint32_t frame;
  std::uint32_t base, divider, fps;
};

const ModelCase modelCases[] = {
    {CPU_RP2A03, 12, 357366, 236250000, 11, 60},
    {CPU_RP2A07, 16, 531960, 212813700, 8, 50},
    {CPU_DENDY, 15, 531960, 212813700, 8, 50},
};

TEST(CpuClock, ModelsTablesFramesAndBootCounts) {
  auto cpu = std::make_unique<Cpu>();
  TestBus bus(*cpu);
  for (const ModelCase& test : modelCases) {
    SCOPED_TRACE(::testing::Message() << "model " << test.model);
    cpu->SetModel(test.model);
    EXPECT_EQ(cpu->GetModel(), test.model);
    for (std::uint32_t n = 1; n <= 8; ++n) EXPECT_EQ(cpu->GetClock(n), n * test.clock);
    EXPECT_EQ(cpu->GetClockBase(), test.base);
    EXPECT_EQ(cpu->GetClockDivider(), test.divider);
    EXPECT_EQ(cpu->GetFps(), test.fps);

    cpu->Reset(true);
    bus.Install();
    EXPECT_EQ(cpu->GetFrameCycles(), test.frame);
    cpu->Boot(true);
    EXPECT_EQ(cpu->GetCycles(), 7 * test.clock);
    cpu->Reset(false);
    cpu->Boot(false);
    EXPECT_EQ(cpu->GetCycles(), 0U);
  }
}

TEST(CpuClock, HardBootWritesTheFrameCounterAndReadsTheResetVector) {
  auto cpu = std::make_unique<Cpu>();
  TestBus bus(*cpu);
  bus.memory[0xFFFC] = 0x34;
  bus.memory[0xFFFD] = 0x92;
  bus.memory[0x4017] = 0xFF;
  Testing::PowerOn(*cpu, bus);
  EXPECT_EQ(cpu->GetRegisters().pc, 0x9234);
  EXPECT_EQ(bus.memory[0x4017], 0x00);
  // 84 master clocks is not a whole number of CPU cycle pairs.
  EXPECT_TRUE(cpu->IsOddCycle());
}

TEST(CpuClock, TimeInWholeSeconds) {
  auto cpu = std::make_unique<Cpu>();
  // One second of NTSC CPU cycles, rounded up.
  const std::uint32_t second = (236250000U + 11 * 12 - 1) / (11 * 12);
  EXPECT_EQ(cpu->GetTime(second), 1U);
  EXPECT_EQ(cpu->GetTime(second - 1), 0U);
  EXPECT_EQ(cpu->GetTime(0), 0U);
  cpu->SetModel(CPU_RP2A07);
  EXPECT_EQ(cpu->GetTime(3 * 212813700U / 128U + 1), 3U);
}

class CpuFrame : public ::testing::Test {
 protected:
  CpuFrame() : cpu(std::make_unique<Cpu>()), bus(*cpu) { bus.logging = false; }

  std::unique_ptr<Cpu> cpu;
  TestBus bus;
};

TEST_F(CpuFrame, OvershootOfTheLastInstructionIsCarriedIntoTheNextFrame) {
  // One 5-cycle INC zp, then 4-cycle LDA zp,X: after the boot's 7 cycles and 7442 loads the
  // count stands 6 master clocks below the frame's length.
  std::uint32_t address = 0x8000;
  bus.memory[address++] = 0xE6;
  bus.memory[address++] = 0x00;
  for (int n = 0; n < 7443 + 10; ++n) {
    bus.memory[address++] = 0xB5;
    bus.memory[address++] = 0x00;
  }
  bus.memory[0xFFFC] = 0x00;
  bus.memory[0xFFFD] = 0x80;
  Testing::PowerOn(*cpu, bus);
  ASSERT_EQ(cpu->GetFrameCycles(), 357366U);
  cpu->ExecuteFrame(nullptr);
  EXPECT_EQ(cpu->GetCycles(), 357366U + 42U);
  EXPECT_EQ(cpu->GetRegisters().pc, 0x8002 + 7443 * 2);
  cpu->EndFrame();
  EXPECT_EQ(cpu->GetCycles(), 42U);
  EXPECT_EQ(cpu->GetTicks(), 357366U);
}

TEST_F(CpuFrame, PendingInterruptTimesAreRebased) {
  Testing::PowerOn(*cpu, bus);
  cpu->GetRam()[0x300] = 0x4C;  // JMP $0300
  cpu->GetRam()[0x301] = 0x00;
  cpu->GetRam()[0x302] = 0x03;
  cpu->SetRegisters({0x300, 0, 0, 0, 0xFD, 0x20});
  cpu->SetFrameCycles(1200);
  // An IRQ and an NMI requested near the end, due 10 and 1204 master clocks into the frame.
  cpu->ExecuteFrame(nullptr);
  cpu->DoIRQ(Cpu::IRQ_EXT, 10 - 18);
  cpu->DoNMI(1204 - 18);
  const std::uint32_t overshoot = cpu->GetCycles() - 1200;
  cpu->EndFrame();
  EXPECT_EQ(cpu->GetCycles(), overshoot);

  // The state shows the times: NMI due at 4, the IRQ (overdue) at 0.
  std::stringstream stream;
  State::Saver saver(&stream, false, false);
  cpu->SaveState(saver, ChunkId("CPU"), ChunkId("APU"));
  const std::string bytes = stream.str();
  const std::size_t frm = bytes.find("FRM");
  ASSERT_NE(frm, std::string::npos);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[frm + 8]), 0x09) << "NMI pending, cartridge line raised";
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[frm + 11]), 5) << "NMI at 4";
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[frm + 12]), 1) << "IRQ at 0";
}

TEST_F(CpuFrame, OverclockedInstructionsTakeNoTime) {
  // INC $10; JMP $0300 forever, on two CPUs, one of them overclocked.
  auto plain = std::make_unique<Cpu>();
  for (Cpu* c : {cpu.get(), plain.get()}) {
    c->Reset(true);
    const std::uint8_t program[] = {0xE6, 0x10, 0x4C, 0x00, 0x03};
    for (std::size_t n = 0; n < sizeof(program); ++n) c->GetRam()[0x300 + n] = program[n];
    c->SetRegisters({0x300, 0, 0, 0, 0xFD, 0x24});
  }
  cpu->ExecuteFrame(nullptr);
  plain->ExecuteFrame(nullptr);
  cpu->SetOverclocking(true, 8 * 12 * 100);
  cpu->EndFrame();
  plain->EndFrame();
  EXPECT_EQ(cpu->GetCycles(), plain->GetCycles());
  EXPECT_EQ(cpu->GetTicks(), plain->GetTicks());
  // 100 loops of 8 cycles, give or take the loop's phase.
  const int extra = static_cast<std::uint8_t>(cpu->GetRam()[0x10] - plain->GetRam()[0x10]);
  EXPECT_GE(extra, 99);
  EXPECT_LE(extra, 101);
}

}  // namespace
}  // namespace Core
}  // namespace Vud
