// The Nanjing board: its PRG registers, the protection latches and the CHR-RAM split, which
// the picture unit's h-blank hook applies only while rendering.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZvrBoardFamiliesHarness.hpp"
#include "ZvrFpBoardHarness.hpp"
#include "core/ZvrVideoScreen.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id NANJING = 0xA3808280;

TEST(BoardNanjingTest, PrgRegistersAndTheProtectionLatches) {
  FpBoardBench bench({NANJING, 2048, 0});
  ASSERT_TRUE(bench.board);
  for (const std::uint32_t address : {0x5000u, 0x5200u, 0x5400u, 0x54FFu, 0x5A00u, 0x5FFFu})
    EXPECT_EQ(bench.Peek(address), 4u) << std::hex << address;

  bench.Poke(0x5300, 0x5A);
  EXPECT_EQ(bench.Peek(0x5100), 0x5Au);
  EXPECT_EQ(bench.Peek(0x5900), 0x5Au);
  EXPECT_EQ(bench.Peek(0x5500), 0x00u);
  bench.Poke(0x5101, 0x00);  // from the reset's 0xFF: a falling write flips the trigger
  EXPECT_EQ(bench.Peek(0x5500), 0x5Au);
  EXPECT_EQ(bench.Peek(0x5D00), 0x5Au);
  bench.Poke(0x5101, 0x00);  // 0 again: no flip
  EXPECT_EQ(bench.Peek(0x5500), 0x5Au);
  bench.Poke(0x5101, 0x01);
  bench.Poke(0x5101, 0x00);
  EXPECT_EQ(bench.Peek(0x5500), 0x00u);
  bench.Poke(0x5102, 0x01);  // not the strobe
  bench.Poke(0x5101, 0x00);
  EXPECT_EQ(bench.Peek(0x5500), 0x00u);

  bench.Poke(0x5000, 0x01);
  EXPECT_EQ(bench.PrgBank(0x8000), 4u);
  bench.Poke(0x5200, 0x02);  // register 1: bits 4 and up
  EXPECT_EQ(bench.PrgBank(0x8000), 0x21u * 4);
  bench.Poke(0x5400, 0x03);  // $5400 is register 0 too
  EXPECT_EQ(bench.PrgBank(0x8000), 0x23u * 4);
  bench.Poke(0x5100, 0x06);
  EXPECT_EQ(bench.PrgBank(0x8000), 12u);
  bench.Poke(0x5100, 0x05);
  EXPECT_EQ(bench.PrgBank(0x8000), 12u);
  bench.Poke(0x5600, 0x02);  // the registers were kept: 0x23 again
  EXPECT_EQ(bench.PrgBank(0x8000), 0x23u * 4);

  const std::string saved = bench.SaveState();
  bench.SoftReset();  // every reset sets the registers back
  EXPECT_EQ(bench.Peek(0x5100), 0u);
  bench.LoadState(saved);
  EXPECT_EQ(bench.SaveState(), saved);
  EXPECT_EQ(bench.Peek(0x5100), 0x5Au);
}

// The fixture fills the first 4K tile 0 with colour 1 and the second 4K tile 0 with colour 2
// and renders the background from $0000.
TEST(BoardNanjingTest, SplitSwitchesHalvesAtLines127And239OnlyWhileRendering) {
  ProgramRunner runner(ProgramRunner::Fixture("nanjing"));
  ASSERT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 10), 1u);
  runner.RunFrames(2);
  const Vud::Core::Video::Screen& screen = runner.machine.ppu.GetScreen();
  const std::uint32_t red = 0x16, green = 0x2A;
  for (const std::uint32_t y : {8u, 100u, 127u}) EXPECT_EQ(screen.At(40, y) & 0x3F, red) << y;
  for (const std::uint32_t y : {129u, 200u, 238u}) EXPECT_EQ(screen.At(40, y) & 0x3F, green) << y;

  // Split off (the last 32K still mapped): the halves stay as the last switch left them.
  runner.RunFrame();
  runner.machine.cpu.Poke(0x5000, 0x03);
  runner.RunFrames(2);
  for (const std::uint32_t y : {8u, 129u, 238u}) EXPECT_EQ(screen.At(40, y) & 0x3F, red) << y;

  // Rendering off: the hook switches nothing.
  runner.machine.cpu.Poke(0x5000, 0x83);
  runner.machine.cpu.Poke(0x2001, 0x00);
  const Vud::Core::Ppu::ChrMem& patterns = runner.machine.ppu.GetChrMem();
  const std::uint8_t* page = patterns.GetPage(0);
  runner.RunFrames(2);
  EXPECT_EQ(patterns.GetPage(0), page);
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  return IdsOf({"Nanjing::Standard"});
}

const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"nanjing", "NANJING"},
};

TEST(BoardNanjingTest, EveryIdBuildsItsClass) {
  EXPECT_EQ(FamilyIds().size(), 1u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardNanjingTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), SPREAD_PORTS); }

TEST(BoardNanjingTest, BoardNamesAndMappersReachTheirIds) {
  // Names with the declared W-RAM, mapper numbers with W-RAM granted as for an iVUD header.
  ExpectDetections({
      {nullptr, 163, 0, 128, 32, 0, 0xA3808280, true},
  });
}

TEST(BoardNanjingTest, ProgramsPassThroughTheMachine) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardNanjingTest, ProgramsReplayFromAState) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardNanjingTest, HostileRegisterBytesMapInsideTheRoms) {
  ExpectHostileStatesBounded(FamilyIds(), SPREAD_PORTS, {"NJN"});
}

TEST(BoardNanjingTest, BatteryWramComesBackThroughTheFileCallback) {
  ExpectBatteryComesBack({{0xA3808280, 0x4000, 0x00}});
}

}  // namespace
}  // namespace ZvrTest
