// Acclaim MC-ACC: the MMC3's registers on a counter whose A12 filter holds 39 dots.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ZvrA12ProbeHarness.hpp"
#include "ZvrBoardFamiliesHarness.hpp"
#include "core/boards/acclaim/ZvrBoardAcclaimMcAcc.hpp"

namespace ZvrTest {
namespace {

// Drives the MC-ACC board with register writes and hand-timed A12 rises, then reads back banks,
// mirroring, the IRQ line and the saved state. ProbedMcAcc opens the board's A12 filter to the
// bench, and McAccBench turns a list of gaps into a number of counter clocks. The register tests
// build a fresh board and compare the mapping after each group of pokes. The closing tests pass
// this family's id and program lists to the shared checks.
constexpr BoardType::Id MC_ACC = 0x04660001;

// An MC-ACC whose A12 line the test drives itself.
class ProbedMcAcc : public Vud::Core::Boards::Acclaim::McAcc {
 public:
  explicit ProbedMcAcc(const Board::Context& context) : McAcc(context) {}

  // Calls the filter's static handler directly, so address and cycle are the test's own choice and
  // no PPU has to run.
  void Line(std::uint32_t address, std::uint32_t cycle) {
    decltype(filtered)::Line_Signaled(&filtered, address, cycle);
  }
};

class McAccBench : public A12Bench<ProbedMcAcc> {
 public:
  explicit McAccBench(BoardType::Nmt nmt = BoardType::NMT_VERTICAL) : A12Bench({MC_ACC, 256, 256, nmt}) {}

  // Counts the clocks of rises gapDots apart, with latch 255 and the IRQ off.
  std::uint32_t Clocks(const std::vector<std::uint32_t>& gaps) {
    // The reload request takes effect at the first rise, which loads 255; each later counted rise
    // takes one off. Three clocks leave 252, and 0xFF - 252 gives 3.
    Poke(0xC000, 0xFF);
    Poke(0xC001, 0);
    Rise(100);  // reload
    for (const std::uint32_t gap : gaps) Rise(gap);
    return 0xFF - static_cast<std::uint8_t>(Record("MM3", "IRQ", 3)[1]);
  }
};

TEST(BoardAcclaimMcAccTest, RisesCloserThanThirtyNineDotsCountOnce) {
  // The gap is measured from the previous rise even if that one was refused: {20, 20} spans 40
  // dots and still counts nothing, while {20, 40} counts its last rise.
  const struct {
    std::vector<std::uint32_t> gaps;
    std::uint32_t clocks;
  } cases[] = {{{100}, 1}, {{39}, 1}, {{38}, 0}, {{20}, 0}, {{20, 20}, 0}, {{20, 40}, 1}, {{341, 341, 341}, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gaps.size() << " " << c.gaps[0]);
    McAccBench bench;
    ASSERT_TRUE(bench.board);
    EXPECT_EQ(bench.Clocks(c.gaps), c.clocks);
  }
}

TEST(BoardAcclaimMcAccTest, ZeroLatchFiresOnEveryCountedRise) {
  McAccBench bench;
  ASSERT_TRUE(bench.board);
  bench.Poke(0xC000, 0);
  bench.Poke(0xC001, 0);
  bench.Poke(0xE001, 0);
  // With latch 0 the counter is reloaded to 0 and fires again each time. $E000 drops the pending
  // IRQ and disables it, so $E001 must enable it again before the next rise.
  for (int rise = 0; rise < 3; ++rise) {
    SCOPED_TRACE(rise);
    bench.Rise(100);
    EXPECT_TRUE(bench.IrqRaised());
    bench.Poke(0xE000, 0);
    EXPECT_FALSE(bench.IrqRaised());
    bench.Poke(0xE001, 0);
  }
}

TEST(BoardAcclaimMcAccTest, BankSelectSwapsPrgAndChrHalves) {
  McAccBench bench;
  ASSERT_TRUE(bench.board);
  bench.Poke(0x8000, 0x06);
  bench.Poke(0x8001, 0x45);  // six bits
  bench.Poke(0x8000, 0x00);
  bench.Poke(0x8001, 0x09);  // 2K: 8 and 9
  bench.Poke(0x8000, 0x02);
  // $9FFF is odd, so it acts as the data port $8001 and fills register 2.
  bench.Poke(0x9FFF, 0x21);
  EXPECT_EQ(bench.PrgBank(0x8000), 5u);
  EXPECT_EQ(bench.PrgBank(0xC000), 30u);
  EXPECT_EQ(bench.ChrBank(0), 8u);
  EXPECT_EQ(bench.ChrBank(1), 9u);
  EXPECT_EQ(bench.ChrBank(4), 0x21u);

  // The select write alone remaps the banks; no data write has to follow.
  bench.Poke(0x8000, 0x42);  // PRG swap only
  EXPECT_EQ(bench.PrgBank(0x8000), 30u);
  EXPECT_EQ(bench.PrgBank(0xC000), 5u);
  EXPECT_EQ(bench.ChrBank(4), 0x21u);
  bench.Poke(0x8000, 0xC2);  // CHR halves too
  EXPECT_EQ(bench.ChrBank(0), 0x21u);
  EXPECT_EQ(bench.ChrBank(4), 8u);

  // A soft reset keeps both swaps, while power-on returns to the unswapped layout.
  bench.SoftReset();
  EXPECT_EQ(bench.PrgBank(0x8000), 30u);
  EXPECT_EQ(bench.ChrBank(0), 0x21u);
  bench.PowerOn();
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  EXPECT_EQ(bench.PrgBank(0xA000), 1u);
  EXPECT_EQ(bench.PrgBank(0xC000), 30u);
  for (std::uint32_t page = 0; page < 8; ++page) EXPECT_EQ(bench.ChrBank(page), page);
}

TEST(BoardAcclaimMcAccTest, MirroringUnlessFourScreen) {
  McAccBench bench;
  ASSERT_TRUE(bench.board);
  bench.Poke(0xA000, 1);
  EXPECT_EQ(bench.Mirroring(), "0011");
  bench.Poke(0xBFFE, 0);
  EXPECT_EQ(bench.Mirroring(), "0101");

  McAccBench four(BoardType::NMT_FOURSCREEN);
  ASSERT_TRUE(four.board);
  const std::string before = four.Mirroring();
  four.Poke(0xA000, 1);
  EXPECT_EQ(four.Mirroring(), before);
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  return IdsOf({"Acclaim::McAcc"});
}

const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"acclaim_mcacc", "ACCLAIM-MC-ACC"},
};

TEST(BoardAcclaimTest, EveryIdBuildsItsClass) {
  // Pins the list's size, because a loop over an empty list would pass without checking a board.
  EXPECT_EQ(FamilyIds().size(), 1u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardAcclaimTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), FCG_AND_LATCH_PORTS); }

TEST(BoardAcclaimTest, DetectionReachesTheseBoards) {
  ExpectDetections({
      {nullptr, 4, 3, 128, 128, 0, 0x04660001},
  });
}

TEST(BoardAcclaimTest, ProgramsPass) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardAcclaimTest, StatesReplayTheSameFrames) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardAcclaimTest, HostileOrTruncatedStatesAreRefusedOrBounded) {
  ExpectHostileStatesBounded(FamilyIds(), FCG_AND_LATCH_PORTS, {});
}

}  // namespace
}  // namespace ZvrTest
