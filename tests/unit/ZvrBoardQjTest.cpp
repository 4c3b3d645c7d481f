// The two-game MMC3 board: its outer bit over PRG and CHR, and its state.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id QJ = 0x2F560020;

// 256K of PRG-ROM is 32 banks of 8K, split into two games of 16. The MMC3 bank is cut to four bits
// and the outer bit adds 0x10: 0x12 shows as 0x02, then as 0x12. CHR is cut to seven bits in the
// same way, so 0x85 shows as 0x05 until the outer bit adds 0x80.
TEST(BoardQjTest, OuterBitPicksTheUpperHalf) {
  FpBoardBench bench({QJ, 256, 256});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x8000, 0x06);
  bench.Poke(0x8001, 0x12);
  EXPECT_EQ(bench.PrgBank(0x8000), 0x02u);
  EXPECT_EQ(bench.PrgBank(0xE000), 0x0Fu);

  bench.Poke(0x8000, 0x02);
  bench.Poke(0x8001, 0x85);
  EXPECT_EQ(bench.ChrBank(4), 0x05u);

  bench.Poke(0x6000, 0x01);
  EXPECT_EQ(bench.PrgBank(0x8000), 0x12u);
  EXPECT_EQ(bench.PrgBank(0xE000), 0x1Fu);
  EXPECT_EQ(bench.ChrBank(4), 0x85u);

  // The far end of $6000-$7FFF reaches the same register, and bit 0 of the value 2 is clear.
  bench.Poke(0x7FFF, 0x02);
  EXPECT_EQ(bench.PrgBank(0x8000), 0x02u);
}

TEST(BoardQjTest, StateKeepsTheOuterBit) {
  FpBoardBench bench({QJ, 256, 256});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x6000, 0x01);
  const std::string saved = bench.SaveState();
  // Clears the bit so that only the load can bring the upper half back.
  bench.Poke(0x6000, 0x00);
  bench.LoadState(saved);
  EXPECT_EQ(bench.SaveState(), saved);
  EXPECT_EQ(bench.PrgBank(0xE000), 0x1Fu);

  bench.Poke(0x8000, 0x07);  // the restored outer bit still applies to new banks
  bench.Poke(0x8001, 0x03);
  EXPECT_EQ(bench.PrgBank(0xA000), 0x13u);
}

TEST(BoardQjTest, HardResetClearsTheOuterBitBeforeTheFirstMapping) {
  FpBoardBench bench({QJ, 256, 256});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x6000, 0x01);
  bench.PowerOn();
  EXPECT_EQ(bench.PrgBank(0xE000), 0x0Fu);
}

}  // namespace
}  // namespace ZvrTest
