/*
 * Drives a table of cheat codes on a bare Cpu and inside a running machine. The address is a
 * code's key, and indexes follow ascending address order. Codes in the RAM mirrors are written
 * into RAM by BeginFrame, while higher ones change what a read of their address returns. A CPU
 * reset drops the ports behind the higher codes, so the table's own Reset has to follow it.
 */
#include <gtest/gtest.h>

#include "ZvrSaveStateHarness.hpp"
#include "core/ZvrCheats.hpp"

namespace Vud {
namespace Core {
namespace {

using Testing::Console;

TEST(Cheats, SetCodeResults) {
  Cpu cpu;
  Cheats cheats(cpu);
  EXPECT_EQ(cheats.SetCode(0x0010, 1, 0, false, false), Success);
  EXPECT_EQ(cheats.SetCode(0x0010, 1, 0, false, false), NothingToDo);
  // The compare value does not count while it is not used.
  EXPECT_EQ(cheats.SetCode(0x0010, 1, 9, false, false), NothingToDo);
  EXPECT_EQ(cheats.SetCode(0x0010, 2, 0, false, false), ReplacedWarning);
  // Switching the compare on counts as a change although address and value stay the same; from
  // here on the compare value counts too, so the 5 in the next call replaces the code again.
  EXPECT_EQ(cheats.SetCode(0x0010, 2, 0, true, false), ReplacedWarning);
  EXPECT_EQ(cheats.SetCode(0x0010, 2, 5, true, false), ReplacedWarning);
  EXPECT_EQ(cheats.NumCodes(), 1u);
}

TEST(Cheats, IndexOrderAndDeletion) {
  Cpu cpu;
  Cheats cheats(cpu);
  // The codes go in from high to low, so the ascending order expected below can only come from the
  // table.
  cheats.SetCode(0x8000, 3, 0, false, false);
  cheats.SetCode(0x0300, 2, 0, false, false);
  cheats.SetCode(0x0010, 1, 0, false, false);
  const std::uint16_t expected[] = {0x0010, 0x0300, 0x8000};
  for (std::uint32_t i = 0; i < 3; ++i) {
    std::uint16_t address = 0;
    ASSERT_EQ(cheats.GetCode(i, &address, nullptr, nullptr, nullptr), Success);
    EXPECT_EQ(address, expected[i]);
  }
  // With three codes the last index is 2; 3 is the first one refused, and the refused deletion
  // leaves the count alone.
  EXPECT_EQ(cheats.GetCode(3, nullptr, nullptr, nullptr, nullptr), BadParameter);
  EXPECT_EQ(cheats.DeleteCode(3), BadParameter);
  EXPECT_EQ(cheats.NumCodes(), 3u);
  // Index 1 is $0300. Once it is gone, $8000 moves down from index 2 to index 1.
  EXPECT_EQ(cheats.DeleteCode(1), Success);
  std::uint16_t address = 0;
  cheats.GetCode(1, &address, nullptr, nullptr, nullptr);
  EXPECT_EQ(address, 0x8000);
}

TEST(Cheats, HighCodesAnswerReadsWithAndWithoutCompare) {
  Cpu cpu;
  cpu.Reset(true);
  Cheats cheats(cpu);
  // Open bus answers $9000 with $90.
  EXPECT_EQ(cheats.SetCode(0x9000, 0x11, 0, false, true), Success);
  EXPECT_EQ(cheats.SetCode(0x9100, 0x22, 0x91, true, true), Success);
  // Open bus returns the high address byte, so $9100 reads $91 and matches its compare, while
  // $9200 reads $92, differs from $44 and stays unpatched.
  EXPECT_EQ(cheats.SetCode(0x9200, 0x33, 0x44, true, true), Success);
  cheats.BeginFrame(false);
  EXPECT_EQ(cpu.Peek(0x9000), 0x11u);
  EXPECT_EQ(cpu.Peek(0x9100), 0x22u);
  EXPECT_EQ(cpu.Peek(0x9200), 0x92u);
  // A locked frame shows the real bytes.
  cheats.BeginFrame(true);
  EXPECT_EQ(cpu.Peek(0x9000), 0x90u);
  cheats.BeginFrame(false);
  // Index 0 is $9000, the lowest address. The real byte is back at once, without another
  // BeginFrame.
  EXPECT_EQ(cheats.DeleteCode(0), Success);
  EXPECT_EQ(cpu.Peek(0x9000), 0x90u);
  cheats.ClearCodes();
  EXPECT_EQ(cpu.Peek(0x9100), 0x91u);
}

TEST(Cheats, NotActivatedUntilReset) {
  Cpu cpu;
  cpu.Reset(true);
  Cheats cheats(cpu);
  // With the last argument false the code is stored but not yet put in front of the address.
  cheats.SetCode(0x9000, 0x11, 0, false, false);
  EXPECT_EQ(cpu.Peek(0x9000), 0x90u);
  cpu.Reset(false);
  cheats.Reset();
  EXPECT_EQ(cpu.Peek(0x9000), 0x11u);
}

TEST(Cheats, LowCodesPatchRamEveryFrameAndSurviveResets) {
  Console console = Console::FromFixture("states_demo");
  Machine& machine = *console.machine;
  machine.cheats = new Cheats(machine.cpu);
  // $0B00 is RAM $300 through the mirror; the program copies $0300 to $6010 and its table
  // byte to $6011 in every frame.
  EXPECT_EQ(machine.cheats->SetCode(0x0B00, 0x77, 0, false, true), Success);
  EXPECT_EQ(machine.cheats->SetCode(0x8000 + 0x7FF0, 0, 0, false, true), Success);  // unrelated
  const std::vector<std::uint8_t> image = Console::FixtureImage("states_demo");
  std::uint16_t table = 0;
  // PRG data starts after the 16-byte file header, so $8000 is image[16]. There is no break, so
  // the last $5A found wins, and zero means that none was found. The counter needs 32 bits to
  // reach the end value $10000.
  for (std::uint32_t address = 0x8000; address < 0x10000; ++address)
    if (image[16 + address - 0x8000] == 0x5A) table = static_cast<std::uint16_t>(address);
  ASSERT_NE(table, 0);
  EXPECT_EQ(machine.cheats->SetCode(table, 0x66, 0x5A, true, true), Success);

  for (int n = 0; n < 5; ++n) ASSERT_EQ(console.Frame(), Success);
  EXPECT_EQ(machine.cpu.Peek(0x6010), 0x77u);
  EXPECT_EQ(machine.cpu.Peek(0x6011), 0x66u);

  machine.Reset(false);
  // Clears the patched byte, so a $77 seen afterwards must have been written again after the
  // reset.
  machine.cpu.GetRam()[0x300] = 0;
  for (int n = 0; n < 5; ++n) ASSERT_EQ(console.Frame(), Success);
  EXPECT_EQ(machine.cpu.Peek(0x6010), 0x77u);
  EXPECT_EQ(machine.cpu.Peek(0x6011), 0x66u);
}

TEST(Cheats, CompareGuardsLowCodes) {
  Cpu cpu;
  cpu.Reset(true);
  Cheats cheats(cpu);
  // $0801 is RAM byte 1 through the mirror. The code is not activated, yet BeginFrame applies it,
  // because RAM codes need no port.
  cheats.SetCode(0x0801, 0x55, 0x10, true, false);
  cpu.GetRam()[1] = 0x11;
  cheats.BeginFrame(false);
  EXPECT_EQ(cpu.GetRam()[1], 0x11);
  // The compare is made anew in each BeginFrame: $11 was left alone, $10 is replaced.
  cpu.GetRam()[1] = 0x10;
  cheats.BeginFrame(false);
  EXPECT_EQ(cpu.GetRam()[1], 0x55);
}

}  // namespace
}  // namespace Core
}  // namespace Vud
