// The Action 53 multicart: register select, every PRG mode and outer size, one-screen pages and
// the CHR-RAM bank, resets and the state.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ZvrBoardFamiliesHarness.hpp"
#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

// Checks the Action 53 registers by writing select and value pairs and reading back the resulting
// banks, nametable pages and state bytes. Write plays the pairs in order on a fresh bench, which
// matters because a later mode write reinterprets banks set earlier. The PRG table covers how the
// outer bank, the inner bank and the size field combine; further tests cover the reset mapping,
// one-screen pages, CHR-RAM and masking on load. The last tests run the shared family checks.
constexpr BoardType::Id ACTION53 = 0x1C700380;

using Regs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // {$5000 value, $8000 value}

// $5000 goes first in each pair, since it chooses the register that the $8000 write reaches.
void Write(FpBoardBench& bench, const Regs& regs) {
  for (const auto& reg : regs) {
    bench.Poke(0x5000, reg.first);
    bench.Poke(0x8000, reg.second);
  }
}

TEST(BoardAction53Test, PrgModesAndOuterSizes) {
  // The outer bank counts 32K units, and the size field says how many of its low bits the inner
  // bank replaces. "32K, 128K size": outer 5 keeps 4, inner 3 fills the low two bits, giving 32K
  // bank 7, so 16K banks 14 and 15. "fixed last, 128K size": 16K bank 10 keeps 8 and takes inner
  // 6, giving 14, while the upper half stays at 5 * 2 + 1 = 11. In the wrapped case 115 and 127
  // fall to 0x13 and 0x1F, as 512K holds 32 banks.
  const struct {
    const char* name;
    std::uint32_t prgKb;
    Regs regs;
    std::uint32_t low, high;  // 16K banks at $8000 and $C000
  } cases[] = {
      {"32K, 32K size", 1024, {{0x81, 0x05}, {0x01, 0x03}, {0x80, 0x00}}, 10, 11},
      {"32K, 64K size", 1024, {{0x81, 0x05}, {0x01, 0x03}, {0x80, 0x10}}, 10, 11},
      {"32K, 128K size", 1024, {{0x81, 0x05}, {0x01, 0x03}, {0x80, 0x20}}, 14, 15},
      {"32K, 256K size", 1024, {{0x81, 0x05}, {0x01, 0x03}, {0x80, 0x34}}, 6, 7},
      {"fixed first, 32K size", 1024, {{0x81, 0x01}, {0x01, 0x0F}, {0x80, 0x08}}, 2, 3},
      {"fixed first, 64K size", 1024, {{0x81, 0x01}, {0x01, 0x0F}, {0x80, 0x18}}, 2, 3},
      {"fixed first, 128K size", 1024, {{0x81, 0x01}, {0x01, 0x0F}, {0x80, 0x28}}, 2, 7},
      {"fixed first, 256K size", 1024, {{0x81, 0x01}, {0x01, 0x02}, {0x80, 0x38}}, 2, 2},
      {"fixed last, 32K size", 1024, {{0x81, 0x05}, {0x01, 0x01}, {0x80, 0x0C}}, 11, 11},
      {"fixed last, 64K size", 1024, {{0x81, 0x05}, {0x01, 0x02}, {0x80, 0x1C}}, 10, 11},
      {"fixed last, 128K size", 1024, {{0x81, 0x05}, {0x01, 0x06}, {0x80, 0x2C}}, 14, 11},
      {"fixed last, 256K size, wrapped", 512, {{0x81, 0x3F}, {0x01, 0x03}, {0x80, 0x3C}}, 0x13, 0x1F},
      {"odd ROM size", 384, {{0x81, 0x02}, {0x80, 0x3C}, {0x01, 0x05}}, 5, 5},
      {"register 3 keeps six bits", 1024, {{0x81, 0xC1}, {0x80, 0x08}}, 2, 3},
      {"inner keeps four bits", 1024, {{0x81, 0x00}, {0x80, 0x3C}, {0x01, 0xF3}}, 3, 1},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FpBoardBench bench({ACTION53, c.prgKb, 0});
    ASSERT_TRUE(bench.board);
    Write(bench, c.regs);
    // The table counts 16K banks and PrgBank counts 8K ones, so each entry covers two neighbouring
    // slots.
    EXPECT_EQ(bench.PrgBank(0x8000), c.low * 2);
    EXPECT_EQ(bench.PrgBank(0xA000), c.low * 2 + 1);
    EXPECT_EQ(bench.PrgBank(0xC000), c.high * 2);
    EXPECT_EQ(bench.PrgBank(0xE000), c.high * 2 + 1);
  }
}

TEST(BoardAction53Test, UntilTheFirstPrgWriteTheResetBanksStay) {
  FpBoardBench bench({ACTION53, 512, 0});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  EXPECT_EQ(bench.PrgBank(0xC000), 62u);
  Write(bench, {{0x00, 0x02}});  // register 0 leaves the PRG banks
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  Write(bench, {{0x01, 0x00}});  // inner 0, outer 63, 32K mode and size
  // Outer 63 wraps to the last of the sixteen 32K banks, number 15, whose first 8K bank is 60.
  EXPECT_EQ(bench.PrgBank(0x8000), 60u);
  EXPECT_EQ(bench.PrgBank(0xC000), 62u);
}

TEST(BoardAction53Test, OneScreenPagesFollowBitFourOnlyWhileChosen) {
  // In modes 0 and 1 the mode write picks the page from its bit 0, and bit 4 of a later write to
  // register 0 or 1 replaces it. So mode 1 followed by 0x00 to register 1 ends on page 0. In modes
  // 2 and 3 the same bit changes nothing.
  const struct {
    Regs regs;
    const char* pages;
  } cases[] = {
      {{{0x80, 0x02}}, "0101"},
      {{{0x80, 0x03}}, "0011"},
      {{{0x80, 0x02}, {0x00, 0x10}, {0x01, 0x10}}, "0101"},
      {{{0x80, 0x00}}, "0000"},
      {{{0x80, 0x00}, {0x00, 0x10}}, "1111"},
      {{{0x80, 0x01}, {0x01, 0x00}}, "0000"},
      {{{0x80, 0x00}, {0x01, 0x1F}}, "1111"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pages);
    FpBoardBench bench({ACTION53, 512, 0});
    ASSERT_TRUE(bench.board);
    Write(bench, c.regs);
    EXPECT_EQ(bench.Mirroring(), c.pages);
  }
}

TEST(BoardAction53Test, RegisterZeroSwitchesTheChrRam) {
  FpBoardBench bench({ACTION53, 512, 0});
  ASSERT_TRUE(bench.board);
  // Two bits count: 0xFE gives 8K bank 2, which starts at 1K page 16.
  Write(bench, {{0x00, 0xFE}});
  EXPECT_EQ(bench.ChrOffset(0), 16u);
  EXPECT_EQ(bench.ChrOffset(7), 23u);
  Write(bench, {{0x7F, 0x01}});  // only bits 7 and 0 of $5000 count: register 1
  EXPECT_EQ(bench.ChrOffset(0), 16u);
  EXPECT_EQ(bench.PrgBank(0x8000), 60u);
}

TEST(BoardAction53Test, StateRestoresTheRegistersMasked) {
  FpBoardBench bench({ACTION53, 512, 0});
  ASSERT_TRUE(bench.board);
  Write(bench, {{0x80, 0x2E}, {0x81, 0x15}, {0x01, 0x07}, {0x00, 0x92}});
  const std::string saved = bench.SaveState();
  const std::size_t reg = FpBoardBench::FindChunk(saved, "REG", FpBoardBench::FindChunk(saved, "A53"));
  // The mode byte is stored without its two mirroring bits, so 0x2E comes back as 0x2C. The
  // explicit length 6 is needed because the last byte is zero and would otherwise end the literal
  // early.
  EXPECT_EQ(saved.substr(reg, 6), std::string("\x92\x07\x2C\x15\x02\x00", 6));

  bench.SoftReset();  // keeps everything
  EXPECT_EQ(bench.SaveState(), saved);

  std::string hostile = saved;
  // All ones in the chunk show which bits a load keeps: the first byte stays whole, the others are
  // cut to their registers' widths.
  hostile.replace(reg, 6, std::string(6, '\xFF'));
  bench.LoadState(hostile);
  const std::string loaded = bench.SaveState();
  EXPECT_EQ(loaded.substr(reg, 6), std::string("\xFF\x0F\x3C\x3F\x03\x03", 6));
  // This cut ends two bytes into the register chunk, so the load has to throw rather than fill in
  // the rest.
  EXPECT_THROW(bench.LoadState(saved.substr(0, reg + 2)), Vud::Result);
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  return IdsOf({"Action53"});
}

const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"action53", "ACTION 53"},
};

TEST(BoardAction53Test, EveryIdBuildsItsClass) {
  EXPECT_EQ(FamilyIds().size(), 1u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardAction53Test, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), FCG_AND_LATCH_PORTS); }

TEST(BoardAction53Test, DetectionReachesTheseBoards) {
  ExpectDetections({
      {nullptr, 28, 0, 1024, 0, 0, 0x1C700380},
  });
}

TEST(BoardAction53Test, ProgramsPass) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardAction53Test, StatesReplayTheSameFrames) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardAction53Test, HostileOrTruncatedStatesAreRefusedOrBounded) {
  ExpectHostileStatesBounded(FamilyIds(), FCG_AND_LATCH_PORTS, {});
}

}  // namespace
}  // namespace ZvrTest
