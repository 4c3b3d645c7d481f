// The multi-game MMC3 board: its outer register over PRG and CHR, and its state.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

// Checks how the outer register at $6000 changes the banks chosen through the MMC3 ports, and that
// a state brings it back.
constexpr BoardType::Id ZZ = 0x25560020;

TEST(BoardZzTest, OuterRegisterShapesThePrgBank) {
  // Outer 3 adds 8 to bank 5, giving 0x0D, and outer 7 adds 0x18 to 2, giving 0x1A. With outer 0
  // or 2 only three bits of 0x0D remain, which is 5.
  struct Case {
    std::uint32_t outer;
    std::uint32_t r6;
    std::uint32_t bank;
  } const cases[] = {{3, 0x05, 0x0D}, {4, 0x05, 0x15}, {0, 0x0D, 0x05}, {7, 0x02, 0x1A}, {2, 0x0D, 0x05}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.outer);
    FpBoardBench bench({ZZ, 256, 256});
    ASSERT_TRUE(bench.board);
    bench.Poke(0x8000, 0x06);
    bench.Poke(0x8001, c.r6);
    // Written after the bank register, so the outer write itself has to remap PRG.
    bench.Poke(0x6000, c.outer);
    EXPECT_EQ(bench.PrgBank(0x8000), c.bank);
  }
}

TEST(BoardZzTest, OuterBitTwoPicksTheUpperChr) {
  FpBoardBench bench({ZZ, 256, 256});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x8000, 0x02);
  bench.Poke(0x8001, 0x85);
  EXPECT_EQ(bench.ChrBank(4), 0x05u);
  bench.Poke(0x6000, 0x04);
  EXPECT_EQ(bench.ChrBank(4), 0x85u);
}

TEST(BoardZzTest, StateKeepsTheOuterRegister) {
  FpBoardBench bench({ZZ, 256, 256});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x6000, 0x07);
  const std::string saved = bench.SaveState();
  bench.Poke(0x6000, 0x00);
  bench.LoadState(saved);
  EXPECT_EQ(bench.SaveState(), saved);
  // Last of the 32 banks; it shows outer 7 in effect again after the 0 written in between.
  EXPECT_EQ(bench.PrgBank(0xE000), 0x1Fu);
}

}  // namespace
}  // namespace ZvrTest
