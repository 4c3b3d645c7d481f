/*
 * Checks the ports through which a 6502 program prints to the host and ends it. A port is first
 * set at an address; it is linked, and counted by NumPorts, either at once, when the second
 * argument is true, or at the next Reset. The first tests work on a bare Cpu, the later ones run a
 * fixture program in a Console.
 */
#include <gtest/gtest.h>

#include "ZvrSaveStateHarness.hpp"
#include "core/ZvrHomebrew.hpp"

namespace Vud {
namespace Core {
namespace {

using Testing::Console;

TEST(Homebrew, PortsSetBeforeALoadAreLinkedAtReset) {
  Cpu cpu;
  Homebrew homebrew(cpu);
  EXPECT_EQ(homebrew.SetStdOutPort(0x6000, false), Success);
  EXPECT_EQ(homebrew.NumPorts(), 0u);
  EXPECT_EQ(homebrew.NumSetPorts(), 1u);
  EXPECT_EQ(homebrew.SetStdOutPort(0x6000, false), NothingToDo);
  cpu.Reset(true);
  homebrew.Reset();
  EXPECT_EQ(homebrew.NumPorts(), 1u);
  EXPECT_EQ(homebrew.SetStdOutPort(0x6000, true), NothingToDo);
  // Reads pass through to the port below.
  EXPECT_EQ(cpu.Peek(0x6000), 0x60u);
  EXPECT_EQ(homebrew.ClearStdOutPort(), Success);
  EXPECT_EQ(homebrew.NumPorts(), 0u);
  EXPECT_EQ(homebrew.NumSetPorts(), 0u);
}

TEST(Homebrew, ClearingAnUnlinkedPortKeepsTheOthers) {
  Cpu cpu;
  Homebrew homebrew(cpu);
  homebrew.SetExitPort(0x5002, false);
  homebrew.SetStdErrPort(0x5001, false);
  EXPECT_EQ(homebrew.ClearStdErrPort(), NothingToDo);
  // Nothing is linked, yet the exit port is still set: the object must be kept.
  EXPECT_EQ(homebrew.NumPorts(), 0u);
  EXPECT_EQ(homebrew.NumSetPorts(), 1u);
  EXPECT_EQ(homebrew.SetExitPort(0x5002, true), Success);
  EXPECT_EQ(homebrew.NumPorts(), 1u);
}

// EXPECT_EXIT calls Run in a child process, so the exit with code 3 ends that child and the test
// run goes on. Should three frames pass without an exit, Run returns and the test fails.
class HomebrewProgram : public ::testing::Test {
 protected:
  static void Run() {
    Console console = Console::FromFixture("states_debug");
    Machine& machine = *console.machine;
    machine.homebrew = new Homebrew(machine.cpu);
    machine.homebrew->SetStdOutPort(0x5000, false);
    machine.homebrew->SetStdErrPort(0x5001, false);
    machine.homebrew->SetExitPort(0x5002, false);
    // A soft reset relinks them.
    machine.Reset(false);
    for (int n = 0; n < 3; ++n) console.Frame();
  }
};

TEST_F(HomebrewProgram, WritesLinesAndExitsWithTheWrittenByte) {
  EXPECT_EXIT(Run(), ::testing::ExitedWithCode(3), "oops\n");
}

TEST(Homebrew, StdOutLinesAppear) {
  Console console = Console::FromFixture("states_debug");
  Machine& machine = *console.machine;
  machine.homebrew = new Homebrew(machine.cpu);
  // No exit port is set here, so the program's write to $5002 does not end the process before the
  // captured text is compared.
  machine.homebrew->SetStdOutPort(0x5000, true);
  machine.homebrew->SetStdErrPort(0x5001, true);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  console.Frame();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Hello\nWorld\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "oops\n");
}

}  // namespace
}  // namespace Core
}  // namespace Vud
