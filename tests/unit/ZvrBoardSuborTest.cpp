// Subor boards: the XOR-combined PRG registers of the two modes, and the plain 32K switch.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ZvrBoardFamiliesHarness.hpp"
#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id TYPE0 = 0xA7708280;
constexpr BoardType::Id TYPE1 = 0xA6708280;
constexpr BoardType::Id STUDY_N_GAME = 0x27708280;

TEST(BoardSuborTest, RegistersCombineIntoThePrgBanks) {
  struct Case {
    BoardType::Id id;
    std::uint32_t prgKb;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> writes;
    std::uint32_t low, high;  // 16K banks at $8000 and $C000
  } const cases[] = {
      {TYPE0, 1024, {}, 0, 32},
      {TYPE0, 512, {}, 0, 0},  // bank 32 wraps at 512K
      {TYPE1, 1024, {}, 0, 7},
      {TYPE0, 1024, {{0xA000, 0x08}}, 1, 0},  // 32K mode
      {TYPE1, 1024, {{0xA000, 0x08}}, 0, 1},
      {TYPE0, 1024, {{0xC000, 0x07}, {0xE000, 0x02}, {0xA000, 0x08}}, 5, 4},
      {TYPE0, 1024, {{0x8000, 0x10}}, 32, 32},
      {TYPE0, 1024, {{0x8000, 0x10}, {0xA000, 0x10}}, 0, 32},  // the same bit in r1 cancels it
      {TYPE0, 1024, {{0xA000, 0x04}, {0xC000, 0x06}, {0xE000, 0x03}}, 31, 5},
      {TYPE1, 1024, {{0xA000, 0x04}, {0xDFFF, 0x06}, {0xFFFF, 0x03}}, 31, 5},
      {TYPE1, 1024, {{0xC000, 0x3F}}, 31, 7},  // r2 XOR r3 keeps five bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id << " " << std::dec << c.prgKb << "K, " << c.writes.size());
    FpBoardBench bench({c.id, c.prgKb, 0});
    ASSERT_TRUE(bench.board);
    for (const auto& write : c.writes) bench.Poke(write.first, write.second);
    EXPECT_EQ(bench.PrgBank(0x8000), c.low * 2 % (c.prgKb / 8));
    EXPECT_EQ(bench.PrgBank(0xA000), (c.low * 2 + 1) % (c.prgKb / 8));
    EXPECT_EQ(bench.PrgBank(0xC000), c.high * 2 % (c.prgKb / 8));
  }
}

TEST(BoardSuborTest, EveryResetClearsTheRegistersAndTheStateKeepsThem) {
  FpBoardBench bench({TYPE0, 1024, 0});
  ASSERT_TRUE(bench.board);
  bench.Poke(0xC000, 0x09);
  const std::string saved = bench.SaveState();
  bench.SoftReset();
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  bench.LoadState(saved);
  EXPECT_EQ(bench.SaveState(), saved);
  EXPECT_EQ(bench.PrgBank(0x8000), 18u);
  bench.Poke(0xE000, 0x01);  // the restored r2 still counts
  EXPECT_EQ(bench.PrgBank(0x8000), 16u);
}

TEST(BoardSuborTest, StudyAndGameSwitches32k) {
  FpBoardBench bench({STUDY_N_GAME, 1024, 0});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.PrgBank(0xE000), 3u);
  bench.Poke(0x8123, 0x25);
  EXPECT_EQ(bench.PrgBank(0x8000), 20u);  // 32K bank 0x25 of 32
  bench.SoftReset();
  EXPECT_EQ(bench.PrgBank(0x8000), 20u);  // 32K bank 0x25 of 32
  bench.PowerOn();
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  return IdsOf({"Subor::Type0", "Subor::Type1", "Subor::StudyNGame"});
}

const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"subor", "SUBOR (b)"},
    {"subor_study", "STUDY & GAME 32-IN-1"},
};

TEST(BoardSuborTest, EveryIdBuildsItsClass) {
  EXPECT_EQ(FamilyIds().size(), 3u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardSuborTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), SPREAD_PORTS); }

TEST(BoardSuborTest, BoardNamesAndMappersReachTheirIds) {
  // Names with the declared W-RAM, mapper numbers with W-RAM granted as for an iVUD header.
  ExpectDetections({
      {nullptr, 167, 0, 128, 32, 0, 0xA7708280, true}, {nullptr, 166, 0, 128, 32, 0, 0xA6708280, true},
      {nullptr, 39, 0, 128, 32, 0, 0x27708280, true},
  });
}

TEST(BoardSuborTest, ProgramsPassThroughTheMachine) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardSuborTest, ProgramsReplayFromAState) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardSuborTest, HostileRegisterBytesMapInsideTheRoms) {
  ExpectHostileStatesBounded(FamilyIds(), SPREAD_PORTS, {"SBR"});
}

TEST(BoardSuborTest, BatteryWramComesBackThroughTheFileCallback) {
  ExpectBatteryComesBack({{0xA7708280, 0x4000, 0x00}});
}

}  // namespace
}  // namespace ZvrTest
