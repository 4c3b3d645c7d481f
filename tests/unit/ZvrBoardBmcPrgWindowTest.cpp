// Register multicarts, two of them with a PRG-ROM window at $6000: banks, the window, mirroring
// and resets, one table for the four classes.

#include <gtest/gtest.h>

#include "ZvrBoardCaseTable.hpp"

namespace ZvrTest {
namespace {

// Checks register boards by their banks after writes and resets, one fresh bench per row. The PRG
// list covers $8000-$FFFF only, so a window at $6000 is checked through the reads column, where
// the test image answers with its 8K bank number. A second test builds the supervision board over
// an image whose first 32K carries a known CRC-32, which shifts the game banks.
constexpr BoardType::Id SUPERVISION = 0x359002A0;

// The menu ROM of the carts that hold it in front of the games.
Board* MakeMenuFirst(const Board::Context& context) {
  // Covers just the first 32K and changes its last four bytes, leaving the bank numbers at the
  // start of the banks readable. It has to run before Create, since the board picks its layout
  // from this checksum.
  ForceCrc(context.prg.Mem(), 0x8000, 0x63794E25);
  return Board::Create(context);
}

TEST(BoardBmcPrgWindowTest, BanksWindowsAndResets) {
  const BoardType::Id BALLGAMES = 0x336002A0, B76IN1 = 0xE2800290, Y2K64IN1 = 0x64770020;
  // In 32K mode the ballgames window is four times the bank ORed with 0x23: bank 3 gives 0x0C |
  // 0x23 = 0x2F. In 16K mode it is ORed with 0x2F: bank 5 gives 0x14 | 0x2F = 0x3F. Supervision
  // block 3 starts at 16K bank 3 * 8 = 24, so inner bank 2 is 26 and the fixed one is 31.
  RunCases({
      {"ballgames powers on in 32K bank 0, window bank 0x23", {BALLGAMES, 512, 0}, {}, {0}, {}, "0101",
       {{0x6000, 0x23}}},
      {"ballgames mode 3 is horizontal and never stores at $6000", {BALLGAMES, 512, 0}, {W(0x6000, 0x12)}, {0}, {},
       "0011", {{0x6000, 0x23}}},
      {"ballgames $C000 takes mode bit 1 from data bit 4", {BALLGAMES, 512, 0}, {W(0x6000, 0x12), W(0xC000, 0x03)},
       {3}, {}, "0101", {{0x6000, 0x2F}}},
      {"ballgames 16K layout", {BALLGAMES, 512, 0}, {W(0x6000, 0x10), W(0x8000, 0x05)}, {11, 15}, {}, "0101",
       {{0x6000, 0x3F}}},
      {"ballgames $E000 is a bank port too", {BALLGAMES, 512, 0}, {W(0xE000, 0x02)}, {2}, {}, nullptr,
       {{0x6000, 0x2B}}},
      {"ballgames soft reset keeps the banks", {BALLGAMES, 512, 0}, {W(0x6000, 0x10), W(0x8000, 0x05), SOFT}, {11, 15},
       {}, nullptr, {{0x6000, 0x3F}}},

      {"supervision menu at 2 MB wraps on a smaller cart", {SUPERVISION, 1024, 0}, {}, {0, 1}, {}, nullptr,
       {{0x6000, 0x0F}}},
      {"supervision a game's 128K block", {SUPERVISION, 1024, 0}, {W(0x6000, 0x13), W(0x8000, 0x02)}, {26, 31}, {},
       "0101", {{0x6000, 0x3F}}},
      {"supervision horizontal by bit 5", {SUPERVISION, 1024, 0}, {W(0x6000, 0x33)}, {24, 31}, {}, "0011"},
      {"supervision soft reset keeps the game", {SUPERVISION, 1024, 0}, {W(0x6000, 0x13), SOFT}, {24, 31}, {}},

      {"76-in-1 powers on in 32K bank 0, horizontal", {B76IN1, 2048, 0}, {}, {0}, {}, "0011"},
      {"76-in-1 16K bank 0 twice", {B76IN1, 2048, 0}, {W(0x8000, 0x20)}, {0, 0}, {}},
      {"76-in-1 16K bank 1 twice", {B76IN1, 2048, 0}, {W(0x8000, 0x21)}, {1, 1}, {}},
      {"76-in-1 the odd register's bit", {B76IN1, 2048, 0}, {W(0x8000, 0x21), W(0x8001, 0x01)}, {65, 65}, {}},
      {"76-in-1 bit 7 and vertical", {B76IN1, 1024, 0}, {W(0x8000, 0xDE)}, {31}, {}, "0101"},

      {"y2k powers on in 16K bank 7 twice", {Y2K64IN1, 1024, 512}, {}, {7, 7}, {0}, "0101"},
      {"y2k 32K mode with both bits 7", {Y2K64IN1, 1024, 512}, {W(0x5001, 0x85), W(0x5002, 0x03), W(0x5000, 0xA6)},
       {5}, {15}, "0011"},
      {"y2k bit 7 clear moves only $C000", {Y2K64IN1, 1024, 512}, {W(0x5000, 0x00), W(0x5001, 0x02)}, {7, 4}, {}},
      {"y2k register 3 maps nothing", {Y2K64IN1, 1024, 512}, {W(0x8000, 0x55), W(0x5003, 0xFF)}, {7, 7}, {0}},
      {"y2k soft reset is a hard one", {Y2K64IN1, 1024, 512}, {W(0x5001, 0x85), SOFT}, {7, 7}, {0}},
  });
}

TEST(BoardBmcPrgWindowTest, SupervisionMenuInFrontOfTheGames) {
  FpBoardBench bench({SUPERVISION, 1024, 0}, &MakeMenuFirst);
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  EXPECT_EQ(bench.PrgBank(0xE000), 3u);
  EXPECT_EQ(bench.Peek(0x6000), 0x13u);

  bench.Poke(0x6000, 0x13);
  bench.Poke(0x8000, 0x02);
  // The 32K menu pushes the games back by four 8K banks. The same writes give 16K banks 26 and 31
  // in the table, so here 26 * 2 + 4 = 56 and 31 * 2 + 4 = 66, and the window moves from 63 to 67.
  EXPECT_EQ(bench.PrgBank(0x8000), 56u);
  EXPECT_EQ(bench.PrgBank(0xC000), 66u);
  EXPECT_EQ(bench.Peek(0x6000), 67u);
}

}  // namespace
}  // namespace ZvrTest
