// MMC2 and MMC4 boards: the pattern latches that the picture unit's fetches flip, PRG banking
// and the state.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id PNROM = 0x09450020;
constexpr BoardType::Id FJROM = 0x0A458020;

// $B000, $C000: the two banks of the $0000 half; $D000, $E000: of the $1000 half.
void SetBanks(FpBoardBench& bench) {
  // Four different values let a result name its register: ChrBank counts in 1K units and these
  // registers in 4K units, so 1, 2, 3 and 4 show up as 4, 8, 12 and 16.
  bench.Poke(0xB000, 1);
  bench.Poke(0xC000, 2);
  bench.Poke(0xD000, 3);
  bench.Poke(0xE000, 4);
}

// Called as often for its side effect as for its byte: a fetch from a trigger row flips the latch
// of its half.
std::uint32_t Fetch(FpBoardBench& bench, std::uint32_t address) { return bench.ppu.GetChrMem().FetchPattern(address); }

TEST(BoardMmc2Test, PowerOnShowsTheLast32kAndAnEightKilobyteBankAtEightThousand) {
  FpBoardBench bench({PNROM, 128, 128});
  ASSERT_TRUE(bench.board);
  // 128K holds sixteen 8K banks, so the last 32K is banks 12 to 15.
  EXPECT_EQ(bench.PrgBank(0x8000), 12u);
  EXPECT_EQ(bench.PrgBank(0xE000), 15u);

  bench.Poke(0xA000, 3);
  EXPECT_EQ(bench.PrgBank(0x8000), 3u);
  EXPECT_EQ(bench.PrgBank(0xA000), 13u);
}

TEST(BoardMmc2Test, FetchFlipsTheLatchForTheFollowingFetches) {
  FpBoardBench bench({PNROM, 128, 128});
  ASSERT_TRUE(bench.board);
  SetBanks(bench);
  EXPECT_EQ(bench.ChrBank(0), 4u);
  EXPECT_EQ(bench.ChrBank(4), 12u);

  // $0FE8 lies in the fourth 1K page of its half, and the byte read equals the 1K bank number: 4 +
  // 3 = 7.
  EXPECT_EQ(Fetch(bench, 0x0FE8), 7u);  // the byte of the bank mapped before the flip
  EXPECT_EQ(bench.ChrBank(0), 8u);
  EXPECT_EQ(Fetch(bench, 0x0010), 8u);
}

TEST(BoardMmc2Test, TriggerRows) {
  struct Case {
    std::uint32_t address;
    // First 1K page of the half under test: 0 for $0000, 4 for $1000.
    std::uint32_t page;
    std::uint32_t bank1k;
  } const cases[] = {{0x0FD8, 0, 4}, {0x0FDF, 0, 4},  {0x0FE8, 0, 8},  {0x0FEF, 0, 8},  {0x0FE0, 0, 4},
                     {0x0FF8, 0, 4}, {0x1FD8, 4, 12}, {0x1FE8, 4, 16}, {0x1FEF, 4, 16}, {0x1FE7, 4, 12}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // A new board for each row, so no flip carries over; both latches start on the $B000 and $D000
    // banks.
    FpBoardBench bench({PNROM, 128, 128});
    ASSERT_TRUE(bench.board);
    SetBanks(bench);
    Fetch(bench, c.address);
    EXPECT_EQ(bench.ChrBank(c.page), c.bank1k);
  }
}

TEST(BoardMmc2Test, WritingTheUnselectedBankKeepsTheMapping) {
  FpBoardBench bench({PNROM, 128, 128});
  ASSERT_TRUE(bench.board);
  SetBanks(bench);
  Fetch(bench, 0x0FE8);
  // The latch points at $C000 here, so the new $B000 value is only stored; the $0FD8 fetch brings
  // it in as 5 * 4 = 20.
  bench.Poke(0xB000, 5);
  EXPECT_EQ(bench.ChrBank(0), 8u);
  Fetch(bench, 0x0FD8);
  EXPECT_EQ(bench.ChrBank(0), 20u);
}

TEST(BoardMmc2Test, MirroringPort) {
  FpBoardBench bench({PNROM, 128, 128});
  ASSERT_TRUE(bench.board);
  bench.Poke(0xF000, 1);
  EXPECT_EQ(bench.Mirroring(), "0011");
  bench.Poke(0xFFFF, 0);
  EXPECT_EQ(bench.Mirroring(), "0101");
}

TEST(BoardMmc2Test, Mmc4SwitchesSixteenKilobytes) {
  FpBoardBench bench({FJROM, 128, 128});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.PrgBank(0x8000), 12u);
  EXPECT_EQ(bench.PrgBank(0xC000), 14u);

  bench.Poke(0xA000, 2);
  // 16K bank 2 covers the 8K banks 4 and 5, while $C000 stays on the last 16K.
  EXPECT_EQ(bench.PrgBank(0x8000), 4u);
  EXPECT_EQ(bench.PrgBank(0xA000), 5u);
  EXPECT_EQ(bench.PrgBank(0xC000), 14u);

  SetBanks(bench);
  Fetch(bench, 0x1FE8);
  EXPECT_EQ(bench.ChrBank(4), 16u);
}

TEST(BoardMmc2Test, StateKeepsBanksAndLatches) {
  for (const BoardType::Id id : {PNROM, FJROM}) {
    SCOPED_TRACE(id);
    FpBoardBench bench({id, 128, 128});
    ASSERT_TRUE(bench.board);
    SetBanks(bench);
    Fetch(bench, 0x0FE8);
    Fetch(bench, 0x1FE8);
    const std::string saved = bench.SaveState();

    Fetch(bench, 0x0FD8);
    Fetch(bench, 0x1FD8);
    // Changes a bank as well as the latches: page 0 returns to 8 only if the latch and the $C000
    // value 2 are both restored, as 9 would give 36.
    bench.Poke(0xC000, 9);
    bench.LoadState(saved);
    EXPECT_EQ(bench.ChrBank(0), 8u);
    EXPECT_EQ(bench.ChrBank(4), 16u);
    EXPECT_EQ(bench.SaveState(), saved);

    bench.Poke(0xE000, 6);  // the restored latch still points at the $E000 bank
    EXPECT_EQ(bench.ChrBank(4), 24u);
  }
}

TEST(BoardMmc2Test, ProgramsPass) {
  for (const char* name : {"board_mmc2", "board_mmc4"}) {
    SCOPED_TRACE(name);
    ProgramRunner runner(ProgramRunner::Fixture(name));
    EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 10), 1u);
  }
}

}  // namespace
}  // namespace ZvrTest
