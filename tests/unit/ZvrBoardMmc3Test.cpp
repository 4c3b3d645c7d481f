// MMC3 boards: bank select and data, W-RAM control, mirroring, the A12 counter of each chip
// revision and the revision each board takes, TQROM's mixed pattern memory, TKSROM's name tables
// and the state.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ZvrFpBoardHarness.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id TLROM = 0x04660000;
constexpr BoardType::Id TKROM = 0x04668000;  // with 8K battery W-RAM
constexpr BoardType::Id TQROM = 0x774402A0;
constexpr BoardType::Id TKSROM = 0x76658030;

// A TxRom whose A12 line the test drives itself, one address-line event at a time.
class ProbedTxRom : public Vud::Core::Boards::TxRom {
 public:
  explicit ProbedTxRom(const Board::Context& context) : TxRom(context) {}

  void Line(std::uint32_t address, std::uint32_t cycle) { decltype(irq)::Line_Signaled(&irq, address, cycle); }
};

class Mmc3IrqBench : public FpBoardBench {
 public:
  explicit Mmc3IrqBench(const wchar_t* chip)
      : FpBoardBench(Setup(chip), &Vud::Core::Boards::BoardFactory::Make<ProbedTxRom>) {}

  // One rise of A12, far enough from the last one to pass the filter unless gap says otherwise.
  void Rise(std::uint32_t gapDots = 100) {
    cycle += gapDots * ppu.GetClock();
    Probe().Line(0x0000, cycle);
    Probe().Line(0x1000, cycle);
  }

  ProbedTxRom& Probe() { return static_cast<ProbedTxRom&>(*board); }

 private:
  static BoardSetup Setup(const wchar_t* chip) {
    BoardSetup setup{TLROM, 128, 128};
    setup.chip = chip;
    return setup;
  }

  std::uint32_t cycle = 1000;
};

// The chip revision each board is built with, as its log line names it: the plain boards and
// the bootlegs that carry whatever chip the image names take the chip list's, the multicarts
// with a fixed chip keep theirs whatever the list says.
TEST(BoardMmc3Test, EachBoardTakesTheRevisionItsBoardGives) {
  struct Case {
    BoardType::Id id;
    const wchar_t* chip;
    const char* logged;
  } const cases[] = {
      {TLROM, L"MMC3A", "Board: MMC rev. A\n"},      {TLROM, nullptr, "Board: MMC rev. B\n"},
      {TQROM, L"MMC3C", "Board: MMC rev. C\n"},      {TKSROM, L"MMC3A", "Board: MMC rev. A\n"},
      {0xEE660000, L"MMC3A", "Board: MMC rev. A\n"},  // 60-35-052 bootleg
      {0xFE668000, L"MMC3C", "Board: MMC rev. C\n"},  // Pikachu Y2K bootleg
      {0xD0460000, L"MMC3A", "Board: MMC rev. A\n"},  // Gouder 37017
      {0xC4650020, L"MMC3A", "Board: MMC rev. A\n"},  // Super Bros. 11 bootleg
      {0x73670020, L"MMC3A", "Board: MMC rev. B\n"},  // Kasing multicart
      {0x34788020, L"MMC3A", "Board: MMC rev. C\n"},  // Mario Party 7-in-1
      {0x0C570020, L"MMC3C", "Board: MMC rev. A\n"},  // Rex Soft DBZ5
  };

  struct Lines {
    std::vector<std::string> texts;
    static void Take(void* lines, const char* text, unsigned long length) {
      static_cast<Lines*>(lines)->texts.emplace_back(text, length);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Lines lines;
    Vud::Api::User::logCallback.Set(&Lines::Take, &lines);
    {
      BoardSetup setup{c.id, 512, 256};
      setup.chip = c.chip;
      FpBoardBench bench(setup);
      EXPECT_TRUE(bench.board);
    }
    Vud::Api::User::logCallback.Unset();
    EXPECT_NE(std::find(lines.texts.begin(), lines.texts.end(), c.logged), lines.texts.end());
  }
}

TEST(BoardMmc3Test, PrgSwapModeMovesR6AndTheSecondToLastBank) {
  FpBoardBench bench({TLROM, 128, 128});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  EXPECT_EQ(bench.PrgBank(0xA000), 1u);
  EXPECT_EQ(bench.PrgBank(0xC000), 14u);
  EXPECT_EQ(bench.PrgBank(0xE000), 15u);

  bench.Poke(0x8000, 0x46);
  bench.Poke(0x8001, 0x05);
  EXPECT_EQ(bench.PrgBank(0x8000), 14u);
  EXPECT_EQ(bench.PrgBank(0xC000), 5u);

  bench.Poke(0x8000, 0x07);
  bench.Poke(0x8001, 0x49);  // R7 takes six bits
  EXPECT_EQ(bench.PrgBank(0x8000), 5u);
  EXPECT_EQ(bench.PrgBank(0xA000), 9u);
  EXPECT_EQ(bench.PrgBank(0xC000), 14u);
}

TEST(BoardMmc3Test, ChrInversionSwapsTheTwoKilobyteAndOneKilobyteHalves) {
  FpBoardBench bench({TLROM, 128, 256});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x8000, 0x80);
  bench.Poke(0x8001, 0x07);
  EXPECT_EQ(bench.ChrBank(4), 6u);
  EXPECT_EQ(bench.ChrBank(5), 7u);

  bench.Poke(0x8000, 0x82);
  bench.Poke(0x8001, 0x21);
  EXPECT_EQ(bench.ChrBank(0), 0x21u);

  bench.Poke(0x8000, 0x02);  // inversion off: R2 moves to page 4, R0 back to pages 0-1
  EXPECT_EQ(bench.ChrBank(4), 0x21u);
  EXPECT_EQ(bench.ChrBank(0), 6u);
  EXPECT_EQ(bench.ChrBank(1), 7u);
}

TEST(BoardMmc3Test, WramStaysClosedUntilEnabled) {
  FpBoardBench bench({TKROM, 256, 128});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x6000, 0x12);
  EXPECT_EQ(bench.Peek(0x6000), 0x60u);

  bench.Poke(0xA001, 0x80);
  bench.Poke(0x6000, 0x12);
  EXPECT_EQ(bench.Peek(0x6000), 0x12u);

  bench.Poke(0xA001, 0xC0);  // read-only
  bench.Poke(0x6000, 0x34);
  EXPECT_EQ(bench.Peek(0x6000), 0x12u);

  bench.Poke(0xA001, 0x00);
  EXPECT_EQ(bench.Peek(0x7FFF), 0x7Fu);
}

TEST(BoardMmc3Test, MirroringPortUnlessFourScreen) {
  FpBoardBench bench({TLROM, 128, 128});
  ASSERT_TRUE(bench.board);
  bench.Poke(0xA000, 1);
  EXPECT_EQ(bench.Mirroring(), "0011");
  bench.Poke(0xBFFE, 0);
  EXPECT_EQ(bench.Mirroring(), "0101");

  FpBoardBench fourScreen({TLROM, 128, 128, BoardType::NMT_FOURSCREEN});
  ASSERT_TRUE(fourScreen.board);
  const std::string before = fourScreen.Mirroring();
  fourScreen.Poke(0xA000, 1);
  EXPECT_EQ(fourScreen.Mirroring(), before);
}

TEST(BoardMmc3Test, CounterRaisesTheIrqWhenItReachesZero) {
  for (const wchar_t* chip : {L"MMC3A", static_cast<const wchar_t*>(nullptr)}) {
    Mmc3IrqBench bench(chip);
    ASSERT_TRUE(bench.board);
    bench.Poke(0xC000, 2);
    bench.Poke(0xC001, 0);
    bench.Poke(0xE001, 0);

    bench.Rise();  // reload: 2
    bench.Rise();  // 1
    EXPECT_FALSE(bench.IrqRaised());
    bench.Rise();  // 0
    EXPECT_TRUE(bench.IrqRaised());

    bench.Poke(0xE000, 0);
    EXPECT_FALSE(bench.IrqRaised());
    bench.Poke(0xE001, 0);
    EXPECT_FALSE(bench.IrqRaised());
  }
}

// With latch 0 every clock leaves the counter at 0: revisions B and C signal each time,
// revision A never, not even for the reload that $C001 asked for.
TEST(BoardMmc3Test, ZeroLatchByRevision) {
  struct Case {
    const wchar_t* chip;
    bool irqOnRequestedReload;
    bool irqOnNaturalReload;
  } const cases[] = {{L"MMC3A", false, false}, {nullptr, true, true}, {L"MMC3C", true, true}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.irqOnNaturalReload);
    Mmc3IrqBench bench(c.chip);
    ASSERT_TRUE(bench.board);
    bench.Poke(0xC000, 0);
    bench.Poke(0xC001, 0);
    bench.Poke(0xE001, 0);

    bench.Rise();
    EXPECT_EQ(bench.IrqRaised(), c.irqOnRequestedReload);
    bench.Poke(0xE000, 0);
    bench.Poke(0xE001, 0);
    bench.Rise();
    EXPECT_EQ(bench.IrqRaised(), c.irqOnNaturalReload);
    bench.Poke(0xE000, 0);
    bench.Poke(0xE001, 0);
    bench.Rise();
    EXPECT_EQ(bench.IrqRaised(), c.irqOnNaturalReload);
  }
}

TEST(BoardMmc3Test, ReloadOfANonZeroCountToAZeroLatchRaisesTheIrqOnEveryRevision) {
  for (const wchar_t* chip : {L"MMC3A", static_cast<const wchar_t*>(nullptr)}) {
    Mmc3IrqBench bench(chip);
    ASSERT_TRUE(bench.board);
    bench.Poke(0xC000, 5);
    bench.Poke(0xC001, 0);
    bench.Rise();  // count 5
    bench.Poke(0xC000, 0);
    bench.Poke(0xC001, 0);
    bench.Poke(0xE001, 0);
    bench.Rise();
    EXPECT_TRUE(bench.IrqRaised());
  }
}

TEST(BoardMmc3Test, RisesCloserThanSixteenDotsCountOnceAndPushTheWindow) {
  Mmc3IrqBench bench(nullptr);
  ASSERT_TRUE(bench.board);
  bench.Poke(0xC000, 3);
  bench.Poke(0xC001, 0);
  bench.Poke(0xE001, 0);

  bench.Rise();    // reload: 3
  bench.Rise(8);   // filtered
  bench.Rise(12);  // filtered too: the second rise restarted the window
  bench.Rise();    // 2
  bench.Rise();    // 1
  EXPECT_FALSE(bench.IrqRaised());
  bench.Rise();  // 0
  EXPECT_TRUE(bench.IrqRaised());
}

TEST(BoardMmc3Test, TqRomPicksRamOrRomByBitSix) {
  FpBoardBench bench({TQROM, 128, 64});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x8000, 0x02);
  bench.Poke(0x8001, 0x41);
  EXPECT_EQ(bench.ChrSource(4), 1u);
  EXPECT_EQ(bench.ChrOffset(4), 1u);

  bench.Poke(0x8001, 0x01);
  EXPECT_EQ(bench.ChrSource(4), 0u);
  EXPECT_EQ(bench.ChrBank(4), 1u);
}

TEST(BoardMmc3Test, TksRomDrivesTheNameTablesFromChrBitSeven) {
  FpBoardBench bench({TKSROM, 256, 128});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x8000, 0x82);
  EXPECT_EQ(bench.Mirroring(), "1111");
  bench.Poke(0x8001, 0x80);
  EXPECT_EQ(bench.Mirroring(), "0111");
  bench.Poke(0x8001, 0x00);
  EXPECT_EQ(bench.Mirroring(), "1111");

  bench.Poke(0x8000, 0x00);  // R0 drives slots 0 and 1, R1 slots 2 and 3
  bench.Poke(0x8001, 0x80);
  EXPECT_EQ(bench.Mirroring(), "0011");

  bench.Poke(0xA000, 0x01);  // no mirroring port
  EXPECT_EQ(bench.Mirroring(), "0011");
}

TEST(BoardMmc3Test, StateRoundTrips) {
  Mmc3IrqBench bench(nullptr);
  ASSERT_TRUE(bench.board);
  bench.Poke(0x8000, 0xC6);
  bench.Poke(0x8001, 0x0B);
  bench.Poke(0x8000, 0xC1);
  bench.Poke(0x8001, 0x2B);
  bench.Poke(0xC000, 4);
  bench.Poke(0xC001, 0);
  bench.Poke(0xE001, 0);
  bench.Rise();
  const std::string saved = bench.SaveState();

  bench.Poke(0x8000, 0x06);
  bench.Poke(0x8001, 0x01);
  bench.Poke(0xE000, 0);
  bench.LoadState(saved);
  EXPECT_EQ(bench.SaveState(), saved);
  EXPECT_EQ(bench.PrgBank(0xC000), 11u);
  EXPECT_EQ(bench.ChrBank(6), 0x2Au);

  for (int line = 0; line < 3; ++line) bench.Rise();
  EXPECT_FALSE(bench.IrqRaised());
  bench.Rise();
  EXPECT_TRUE(bench.IrqRaised());
}

// A program counts the IRQs of one rendered frame: with latch 19 one every 20 lines, with
// latch 0 one on every line on revision B (plus one already pending when it starts counting)
// and only the one of the requested reload on revision A.
TEST(BoardMmc3Test, ProgramCountsScanlineIrqsByRevision) {
  struct Case {
    const wchar_t* chip;
    std::uint32_t zeroLatchMin, zeroLatchMax;
  } const cases[] = {{L"MMC3A", 1, 1}, {nullptr, 240, 242}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.zeroLatchMax);
    FpBoardBench bench(ProgramRunner::Fixture("board_mmc3"), c.chip);
    ASSERT_TRUE(bench.board);
    EXPECT_EQ(bench.RunProgram(20), 1u);
    EXPECT_EQ(bench.cpu.GetRam()[0xF2], 12u);
    EXPECT_GE(bench.cpu.GetRam()[0xF3], c.zeroLatchMin);
    EXPECT_LE(bench.cpu.GetRam()[0xF3], c.zeroLatchMax);
  }
}

}  // namespace
}  // namespace ZvrTest
