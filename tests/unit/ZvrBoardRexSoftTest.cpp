// RexSoft boards on the MMC3: DBZ5's ninth CHR bit and protection reads, and the SL-1632's
// switch between its VRC2 and MMC3 layouts.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZvrBoardFamiliesHarness.hpp"
#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id DBZ5 = 0x0C570020;
constexpr BoardType::Id SL1632 = 0x0E570020;

TEST(BoardRexSoftTest, Dbz5ReadsOneAndAddsTheNinthBit) {
  FpBoardBench bench({DBZ5, 256, 512});
  ASSERT_TRUE(bench.board);
  for (const std::uint32_t address : {0x4100u, 0x5000u, 0x5FFFu, 0x6000u, 0x7FFFu}) EXPECT_EQ(bench.Peek(address), 1u);
  EXPECT_EQ(bench.Peek(0x4020), 0x40u);

  bench.Poke(0x4100, 0x11);
  for (std::uint32_t page = 0; page < 8; ++page) EXPECT_EQ(bench.ChrOffset(page), 0x100 + page);
  bench.Poke(0x5FFF, 0x01);
  EXPECT_EQ(bench.ChrOffset(0), 0x100u);
  EXPECT_EQ(bench.ChrOffset(4), 0x004u);
  bench.Poke(0x8000, 0x80);  // the inverted halves follow their PPU addresses
  EXPECT_EQ(bench.ChrOffset(0), 0x104u);
  EXPECT_EQ(bench.ChrOffset(4), 0x000u);

  const std::string saved = bench.SaveState();
  bench.PowerOn();
  EXPECT_EQ(bench.ChrOffset(0), 0u);
  bench.LoadState(saved);
  EXPECT_EQ(bench.SaveState(), saved);
  bench.Poke(0x8001, 0x02);  // R0 again, with the restored register
  EXPECT_EQ(bench.ChrOffset(4), 0x002u);
  EXPECT_EQ(bench.ChrOffset(0), 0x104u);
}

TEST(BoardRexSoftTest, Sl1632RunsAsVrc2UntilTheModeRegisterSaysMmc3) {
  FpBoardBench bench({SL1632, 256, 512});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  EXPECT_EQ(bench.PrgBank(0xA000), 0u);
  EXPECT_EQ(bench.PrgBank(0xC000), 30u);
  EXPECT_EQ(bench.PrgBank(0xE000), 31u);

  bench.Poke(0x8000, 5);
  bench.Poke(0xAFFC, 7);  // decoded by A & $F003
  bench.Poke(0x9000, 1);
  EXPECT_EQ(bench.PrgBank(0x8000), 5u);
  EXPECT_EQ(bench.PrgBank(0xA000), 7u);
  EXPECT_EQ(bench.Mirroring(), "0011");
  bench.Poke(0xB000, 0x03);
  bench.Poke(0xB001, 0x01);
  bench.Poke(0xB800, 0x04);  // register 1, like $B002
  bench.Poke(0xE003, 0x02);
  bench.Poke(0xE004, 0x0F);  // past the registers: ignored
  EXPECT_EQ(bench.ChrOffset(0), 0x13u);
  EXPECT_EQ(bench.ChrOffset(1), 0x04u);
  EXPECT_EQ(bench.ChrOffset(7), 0x20u);

  bench.Poke(0xA131, 0x02);  // MMC3 mode
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  EXPECT_EQ(bench.PrgBank(0xA000), 1u);
  EXPECT_EQ(bench.ChrOffset(1), 1u);
  bench.Poke(0xA000, 0x00);  // the VRC2 register decides, with the sense reversed
  EXPECT_EQ(bench.Mirroring(), "0101");

  bench.Poke(0xA131, 0x0A);  // bit 3: the 2K banks gain 256
  for (std::uint32_t page = 0; page < 8; ++page) EXPECT_EQ(bench.ChrOffset(page), (page < 4 ? 0x100 : 0) + page);
  bench.Poke(0xA131, 0xA2);  // bits 5 and 7: the 1K banks
  for (std::uint32_t page = 0; page < 8; ++page) EXPECT_EQ(bench.ChrOffset(page), (page < 4 ? 0 : 0x100) + page);

  const std::string saved = bench.SaveState();
  bench.SoftReset();  // back to VRC2 mode with its registers
  EXPECT_EQ(bench.PrgBank(0x8000), 5u);
  EXPECT_EQ(bench.ChrOffset(0), 0x13u);
  bench.LoadState(saved);
  EXPECT_EQ(bench.SaveState(), saved);
  bench.Poke(0x8000, 0x06);
  bench.Poke(0x8001, 0x09);
  EXPECT_EQ(bench.PrgBank(0x8000), 9u);
  bench.PowerOn();
  EXPECT_EQ(bench.ChrOffset(0), 0u);
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  return IdsOf({"RexSoft::Dbz5", "RexSoft::Sl1632"});
}

const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"rexsoft_sl1632", "SOMERITEAM SL-1632"},
};

TEST(BoardRexSoftTest, EveryIdBuildsItsClass) {
  EXPECT_EQ(FamilyIds().size(), 2u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardRexSoftTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), SPREAD_PORTS); }

TEST(BoardRexSoftTest, BoardNamesAndMappersReachTheirIds) {
  // Names with the declared W-RAM, mapper numbers with W-RAM granted as for an iVUD header.
  ExpectDetections({
      {L"UNL-SL1632", 0, 0, 128, 32, 0, 0x0E570020}, {nullptr, 12, 0, 128, 32, 0, 0x0C570020, true},
      {nullptr, 14, 0, 128, 32, 0, 0x0E570020, true},
  });
}

TEST(BoardRexSoftTest, ProgramsPassThroughTheMachine) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardRexSoftTest, ProgramsReplayFromAState) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardRexSoftTest, HostileRegisterBytesMapInsideTheRoms) {
  ExpectHostileStatesBounded(FamilyIds(), SPREAD_PORTS, {"RZ5", "R12"});
}

}  // namespace
}  // namespace ZvrTest
