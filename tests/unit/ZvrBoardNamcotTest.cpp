// The Namcot 175/340 board and the Namcot 108 family: their bank ports, the name-table
// variants, battery W-RAM and states.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZvrBatteryHarness.hpp"
#include "ZvrFpBoardHarness.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrFile.hpp"

namespace ZvrTest {
namespace {

// N175 and N340 share the top byte 0xD2 and run the same bank tests. Bits 4-6 are the name-table
// code, 2 and 6 here. N3425 and N34XX both carry 3 there, yet handle their name tables
// differently.
constexpr BoardType::Id N175 = 0xD2658020;
constexpr BoardType::Id N340 = 0xD2560060;
constexpr BoardType::Id N3433 = 0x58450010;
constexpr BoardType::Id N3425 = 0x5F450030;
constexpr BoardType::Id N3446 = 0x4C450000;
constexpr BoardType::Id N34XX = 0x9A450030;

// The even port stores which bank register the next odd write goes to, so the order of the two
// writes matters.
void Select(FpBoardBench& bench, std::uint32_t target, std::uint32_t data) {
  bench.Poke(0x8000, target);
  bench.Poke(0x8001, data);
}

// The power cycle in between wipes the registers, so equal states mean that the load restored
// them.
void ExpectStateRoundTrips(FpBoardBench& bench) {
  const std::string saved = bench.SaveState();
  bench.PowerOn();
  bench.LoadState(saved);
  EXPECT_EQ(bench.SaveState(), saved);
}


TEST(BoardNamcotTest, N175SwitchesEightChrAndThreePrgBanksAndIgnoresTheRest) {
  for (const BoardType::Id id : {N175, N340}) {
    SCOPED_TRACE(id);
    FpBoardBench bench({id, 128, 128});
    ASSERT_TRUE(bench.board);
    // Each 1K slot has a 2K port range, and writing at its last address checks the whole decode.
    for (std::uint32_t slot = 0; slot < 8; ++slot) bench.Poke(0x8000 + slot * 0x800 + 0x7FF, 0x10 + slot);
    for (std::uint32_t slot = 0; slot < 8; ++slot) EXPECT_EQ(bench.ChrBank(slot), 0x10 + slot) << slot;
    bench.Poke(0xE000, 3);
    bench.Poke(0xEFFF, 4);
    bench.Poke(0xF000, 0x15);  // wraps at 16 banks
    EXPECT_EQ(bench.PrgBank(0x8000), 3u);
    EXPECT_EQ(bench.PrgBank(0xA000), 4u);
    EXPECT_EQ(bench.PrgBank(0xC000), 5u);
    // The last 8K isn't switchable: 128K has 16 banks, so it stays on bank 15.
    EXPECT_EQ(bench.PrgBank(0xE000), 15u);

    const std::string before = bench.SaveState();
    for (const std::uint32_t address : {0x5000u, 0x5800u, 0xC000u, 0xD800u, 0xF800u, 0xFFFFu}) bench.Poke(address, 0x81);
    EXPECT_EQ(bench.SaveState(), before);
    ExpectStateRoundTrips(bench);
  }
}

TEST(BoardNamcotTest, N175BatteryKeepsTheWholeWram) {
  for (const bool battery : {true, false}) {
    SCOPED_TRACE(battery);
    BatteryFiles files;
    BoardSetup setup{N175, 128, 128};
    setup.battery = battery;
    FpBoardBench bench(setup);
    ASSERT_TRUE(bench.board);
    Vud::Core::File file;
    bench.board->Load(file);
    bench.PowerOn();
    // $7FFF is the last W-RAM byte, so finding the file's value there shows that all 8K were
    // loaded. Without a battery it stays at zero and nothing is saved.
    EXPECT_EQ(bench.Peek(0x7FFF), battery ? 0x42u : 0x00u);
    bench.Poke(0x6001, 0x99);
    bench.board->Save(file);
    if (battery) {
      ASSERT_EQ(files.saved.size(), 0x2000u);
      EXPECT_EQ(static_cast<std::uint8_t>(files.saved[1]), 0x99u);
    } else {
      EXPECT_TRUE(files.saved.empty());
    }
  }
}

TEST(BoardNamcotTest, N175StateKeepsTheCounterAndRefusesATruncatedChunk) {
  FpBoardBench bench({N175, 128, 128});
  ASSERT_TRUE(bench.board);
  std::string state = bench.SaveState();
  const std::size_t at = FpBoardBench::FindChunk(state, "IRQ", FpBoardBench::FindChunk(state, "N63"));
  // The counter is patched straight into the state, since this board ignores the $5000 and $5800
  // ports. The three bytes must survive a load and save, and cutting off the third must make the
  // load throw.
  state[at] = 1;
  state[at + 1] = 0x34;
  state[at + 2] = 0x12;
  bench.LoadState(state);
  EXPECT_EQ(bench.SaveState(), state);
  EXPECT_THROW(bench.LoadState(state.substr(0, at + 2)), Vud::Result);
}

// Targets 0 and 1 switch 2K and drop the low bit, so 7 gives banks 6 and 7. Targets 2 to 5 switch
// 1K at page target + 2, keep six bits and add 0x40: 0xC1 becomes 0x41. With 64K of CHR there are
// only 64 banks, so 0x45 wraps to 5.
TEST(BoardNamcotTest, N34x3ChrBanks) {
  const struct {
    std::uint32_t chrKb, target, data;
    std::uint32_t page, bank;
  } cases[] = {
      {128, 0, 0x07, 0, 6}, {128, 0, 0x07, 1, 7}, {128, 1, 0x3F, 2, 62}, {128, 1, 0x3F, 3, 63},
      {128, 2, 0x05, 4, 0x45}, {64, 2, 0x05, 4, 0x05}, {128, 5, 0x3F, 7, 0x7F}, {128, 4, 0xC1, 6, 0x41},
  };
  for (const auto& c : cases) {
    FpBoardBench bench({N3433, 128, c.chrKb});
    ASSERT_TRUE(bench.board);
    Select(bench, c.target, c.data);
    EXPECT_EQ(bench.ChrBank(c.page), c.bank) << c.chrKb << "K target " << c.target << " page " << c.page;
  }
}

TEST(BoardNamcotTest, N34x3PrgBanksAndTheSelectRegisterInTheState) {
  FpBoardBench bench({N3433, 128, 128});
  ASSERT_TRUE(bench.board);
  // 0x0E masked with 7 is target 6, the bank at $8000. For target 7, 0x19 comes down to 9 among
  // the 16 banks.
  Select(bench, 0x0E, 0x05);  // only bits 0-2 pick the target
  Select(bench, 7, 0x19);
  EXPECT_EQ(bench.PrgBank(0x8000), 5u);
  EXPECT_EQ(bench.PrgBank(0xA000), 9u);
  EXPECT_EQ(bench.PrgBank(0xC000), 14u);
  bench.Poke(0xA001, 3);  // outside $8000-$9FFF: ignored
  EXPECT_EQ(bench.PrgBank(0xA000), 9u);

  // Target 3 is selected before the round trip and its data written only after it. Bank 0x60 at
  // page 5 thus proves that the state carries the select register.
  bench.Poke(0x9FFE, 3);
  ExpectStateRoundTrips(bench);
  bench.Poke(0x9FFF, 0x20);
  EXPECT_EQ(bench.ChrBank(5), 0x60u);
}

TEST(BoardNamcotTest, N3446SwitchesFourTwoKBanksFromTargetsTwoToFive) {
  FpBoardBench bench({N3446, 128, 128});
  ASSERT_TRUE(bench.board);
  const std::string before = bench.SaveState();
  Select(bench, 0, 0x0A);
  Select(bench, 1, 0x0B);
  Select(bench, 0, 0x0A);
  EXPECT_EQ(bench.ChrBank(0), 0u);
  EXPECT_EQ(bench.ChrBank(2), 2u);
  // A target's first page is (target - 2) * 2 and its bank counts in 2K: target 5 with 0x0A gives
  // pages 6 and 7 the 1K banks 0x14 and 0x15. Targets 0 and 1 have no effect.
  Select(bench, 5, 0x0A);
  EXPECT_EQ(bench.ChrBank(6), 0x14u);
  EXPECT_EQ(bench.ChrBank(7), 0x15u);
  Select(bench, 2, 0x03);
  EXPECT_EQ(bench.ChrBank(0), 6u);
  EXPECT_NE(bench.SaveState(), before);
}

// The slot is half the target, rounded down: 1 sets slot 0, 2 and 3 share slot 1, 4 and 5 share
// slot 2. Whichever of a pair was written last decides the page.
TEST(BoardNamcotTest, N3425TakesNameTablePagesFromChrBitFive) {
  FpBoardBench bench({N3425, 128, 128});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.Mirroring(), "0000");
  Select(bench, 1, 0x20);
  EXPECT_EQ(bench.Mirroring(), "1000");
  EXPECT_EQ(bench.ChrBank(2), 0x20u);  // 2K bank 0x10 at $0800
  Select(bench, 3, 0x25);
  EXPECT_EQ(bench.Mirroring(), "1100");
  EXPECT_EQ(bench.ChrBank(5), 0x65u);
  Select(bench, 2, 0x00);
  EXPECT_EQ(bench.Mirroring(), "1000");
  Select(bench, 5, 0x3F);
  EXPECT_EQ(bench.Mirroring(), "1010");  // slot 3 never changes
  Select(bench, 4, 0x00);
  EXPECT_EQ(bench.Mirroring(), "1000");
}

TEST(BoardNamcotTest, N34xxSelectsAtEveryEvenAddressWithOneScreenMirroring) {
  FpBoardBench bench({N34XX, 128, 128});
  ASSERT_TRUE(bench.board);
  // One write does two jobs: bit 6 picks the single screen and the low bits the target.
  bench.Poke(0xC000, 0x40);
  EXPECT_EQ(bench.Mirroring(), "1111");
  bench.Poke(0xC001, 0x07);  // ignored: only $8001-$9FFF carry bank data
  EXPECT_EQ(bench.ChrBank(0), 0u);
  bench.Poke(0x8001, 0x07);  // target 0 from the $C000 write
  EXPECT_EQ(bench.ChrBank(0), 6u);
  // 0x06 clears bit 6, which brings back screen 0, and selects the $8000 PRG bank for the data
  // write that follows.
  bench.Poke(0xFFFE, 0x06);
  EXPECT_EQ(bench.Mirroring(), "0000");
  bench.Poke(0x9001, 0x02);
  EXPECT_EQ(bench.PrgBank(0x8000), 2u);
  ExpectStateRoundTrips(bench);
}

TEST(BoardNamcotTest, ProgramPasses) {
  ProgramRunner runner(ProgramRunner::Fixture("namcot_108"));
  EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 10), 1u);
}

}  // namespace
}  // namespace ZvrTest
