// RCM multicarts: the 32K latches with the PRG-ROM window at $6000, the address latch of the
// GS-2015 and the Tetris Family's address-decoded PRG modes and mirroring.

#include <gtest/gtest.h>

#include <cstdint>

#include "ZvrBoardFamiliesHarness.hpp"
#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id GS2004 = 0x64600280;
constexpr BoardType::Id GS2013 = 0x64600281;
constexpr BoardType::Id GS2015 = 0xD8340000;
constexpr BoardType::Id TETRIS_FAMILY = 0x3D6002A0;

// Peeking a ROM address gives the number of its 8K bank in these ROMs, which is how the window at
// $6000 is checked. With 512K the GS-2004 shows bank 63 there and the last 32K, from bank 60, at
// $8000.
TEST(BoardRcmTest, WindowBoardsStartOnTheLastBanks) {
  FpBoardBench gs2004({GS2004, 512, 0});
  ASSERT_TRUE(gs2004.board);
  EXPECT_EQ(gs2004.Peek(0x6000), 63u);
  EXPECT_EQ(gs2004.PrgBank(0x8000), 60u);
  // The latch counts 32K banks: 3 * 4 = 12.
  gs2004.Poke(0x8001, 3);
  EXPECT_EQ(gs2004.PrgBank(0x8000), 12u);
  gs2004.Poke(0x6000, 0x55);  // no W-RAM: ignored
  EXPECT_EQ(gs2004.Peek(0x6000), 63u);

  FpBoardBench odd({GS2004, 384, 0});  // twelve 32K banks: the last is 11
  ASSERT_TRUE(odd.board);
  EXPECT_EQ(odd.PrgBank(0x8000), 44u);

  FpBoardBench gs2013({GS2013, 512, 0});
  ASSERT_TRUE(gs2013.board);
  // Here the window shows bank 31, the end of the first 256K, while $E000 shows the last bank of
  // the whole ROM.
  EXPECT_EQ(gs2013.Peek(0x6000), 31u);
  EXPECT_EQ(gs2013.PrgBank(0xE000), 63u);
  // With bit 3 set the latch keeps bits 3 and 0, otherwise the low three bits: 0x0F gives 9 and
  // 0x1E gives 8, while 0x16 gives 6.
  const struct {
    std::uint32_t data, bank;
  } latches[] = {{0x0F, 9}, {0x07, 7}, {0x08, 8}, {0x1E, 8}, {0x16, 6}};
  for (const auto& l : latches) {
    gs2013.Poke(0x8001, l.data);
    EXPECT_EQ(gs2013.PrgBank(0x8000), l.bank * 4) << l.data;
  }
}

// Address bit 0 picks the 32K PRG bank and the bits above it the 8K CHR bank, wrapped to the ROM.
// $8003 gives PRG 1 and CHR 1, which starts at 1K bank 8; $FFFC gives PRG 0 and CHR 6, from 48.
// The data byte has no part in it.
TEST(BoardRcmTest, Gs2015LatchesTheAddress) {
  FpBoardBench bench({GS2015, 64, 64});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  bench.Poke(0x8003, 0x00);
  EXPECT_EQ(bench.PrgBank(0x8000), 4u);
  EXPECT_EQ(bench.ChrOffset(0), 8u);
  bench.Poke(0xFFFC, 0xFF);
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  EXPECT_EQ(bench.ChrOffset(0), 48u);
}

// Address bits 4 and 5 set the mode. When they are equal, the low four bits pick a 32K bank: $8005
// gives bank 5, 8K banks 20 to 23. When they differ, a 16K bank shows at both halves, its number
// twice the low four bits plus bit 5: $80A3 gives 3 * 2 + 1 = 7, banks 14 and 15, and $8093 gives
// 6. Bit 7 selects the "0011" mirroring.
TEST(BoardRcmTest, TetrisFamilyModesAndMirroringByAddress) {
  const struct {
    std::uint32_t address;
    std::uint32_t banks[4];
    const char* mirroring;
  } cases[] = {{0x80A3, {14, 15, 14, 15}, "0011"}, {0x8093, {12, 13, 12, 13}, "0011"},
               {0x8005, {20, 21, 22, 23}, "0101"}, {0xFFBF, {60, 61, 62, 63}, "0011"},
               {0x8020, {2, 3, 2, 3}, "0101"}};
  for (const auto& c : cases) {
    // A new board for each address, so no case leans on the mapping left by the one before.
    FpBoardBench bench({TETRIS_FAMILY, 512, 0});
    ASSERT_TRUE(bench.board);
    bench.Poke(c.address, 0x00);
    for (std::uint32_t slot = 0; slot < 4; ++slot)
      EXPECT_EQ(bench.PrgBank(0x8000 + slot * 0x2000), c.banks[slot]) << std::hex << c.address;
    EXPECT_EQ(bench.Mirroring(), c.mirroring);
  }
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  return IdsOf({"Rcm::Gs2004", "Rcm::Gs2013", "Rcm::Gs2015", "Rcm::TetrisFamily"});
}

const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"rcm_gs2004", "BMC-GS-2004"},
    {"rcm_gs2013", "BMC-GS-2013"},
    {"rcm_gs2015", "RCM GS-2015"},
    {"rcm_tetris", "TXC / BMC 20-IN-1"},
};

TEST(BoardRcmTest, EveryIdBuildsItsClass) {
  EXPECT_EQ(FamilyIds().size(), 4u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardRcmTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), SPREAD_PORTS); }

// An entry carries either a board name with mapper 0, or no name and a mapper number.
TEST(BoardRcmTest, BoardNamesAndMappersReachTheirIds) {
  // Names with the declared W-RAM, mapper numbers with W-RAM granted as for an iVUD header.
  ExpectDetections({
      {L"BMC-GS-2004", 0, 0, 128, 32, 0, 0x64600280}, {L"BMC-GS-2013", 0, 0, 128, 32, 0, 0x64600281},
      {nullptr, 216, 0, 128, 32, 0, 0xD8340000, true}, {nullptr, 61, 0, 128, 32, 0, 0x3D6002A0, true},
  });
}

TEST(BoardRcmTest, ProgramsPassThroughTheMachine) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardRcmTest, ProgramsReplayFromAState) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardRcmTest, HostileRegisterBytesMapInsideTheRoms) {
  ExpectHostileStatesBounded(FamilyIds(), SPREAD_PORTS, {});
}

}  // namespace
}  // namespace ZvrTest
