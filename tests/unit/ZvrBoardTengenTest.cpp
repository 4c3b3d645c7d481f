// Tengen's boards: the RAMBO-1's registers and its counter on A12 rises and on CPU cycles, the
// 800037's name tables from the CHR registers and the 800008 latch.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ZvrA12ProbeHarness.hpp"
#include "ZvrBoardFamiliesHarness.hpp"
#include "core/boards/tengen/ZvrBoardTengenRambo1.hpp"

namespace ZvrTest {
namespace {

// Covers three Tengen boards, with most of the work on the RAMBO-1. One table checks banks and
// mirroring after a list of writes, then Rambo1Bench drives the IRQ counter from either clock
// source: hand-made A12 rises, or CPU cycles passed with Wait. Saved states expose the counter's
// record where the IRQ line alone says too little. The family tests finish with detection, damaged
// states and full programs.
constexpr BoardType::Id RAMBO1 = 0x40460020;
constexpr BoardType::Id T800037 = 0x9E450030;
constexpr BoardType::Id T800008 = 0x03340000;

using Writes = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

TEST(BoardTengenRambo1Test, RegistersSwitchBanksAndMirroring) {
  struct Case {
    const char* name;
    BoardType::Id id;
    Writes writes;
    std::uint32_t prg[4];
    std::uint32_t chr[8];
    // A write to an even address selects a register and an odd one fills it, with mode bits kept
    // in the selection: 0x20 splits the 2K CHR banks, 0x40 moves the PRG banks and 0x80 swaps the
    // CHR halves. In the 1K row, 0x29 repeats bit 5 because a plain 9 would leave the mode. On the
    // 800037, bit 7 of a CHR register set gives page 0 and clear gives page 1, so the $A000 write
    // is not what decides.
    const char* nmt;
  } const cases[] = {
      {"reset", RAMBO1, {}, {0, 1, 2, 15}, {0, 1, 0, 1, 2, 3, 4, 5}, "0101"},
      {"2K mode ignores bit 0", RAMBO1, {{0x8000, 0}, {0x8001, 5}}, {0, 1, 2, 15}, {4, 5, 0, 1, 2, 3, 4, 5}, "0101"},
      {"1K mode", RAMBO1, {{0x8000, 0x20}, {0x8001, 5}, {0x8000, 0x29}, {0x8001, 9}}, {0, 1, 2, 15},
       {5, 6, 1, 9, 2, 3, 4, 5}, "0101"},
      {"CHR inversion", RAMBO1, {{0x8000, 0x85}, {0x8001, 0x33}}, {0, 1, 2, 15}, {2, 3, 4, 0x33, 0, 1, 0, 1}, "0101"},
      {"R6, R7, R15", RAMBO1, {{0x8000, 6}, {0x8001, 7}, {0x8000, 7}, {0x8001, 8}, {0x8000, 0xF}, {0x8001, 9}},
       {7, 8, 9, 15}, {0, 1, 0, 1, 2, 3, 4, 5}, "0101"},
      {"PRG mode", RAMBO1, {{0x800E, 0x4F}, {0x800F, 9}}, {9, 0, 1, 15}, {0, 1, 0, 1, 2, 3, 4, 5}, "0101"},
      {"numbers 10-14 select nothing", RAMBO1, {{0x8000, 0x0A}, {0x8001, 9}, {0x8000, 0x0E}, {0x8001, 9}},
       {0, 1, 2, 15}, {0, 1, 0, 1, 2, 3, 4, 5}, "0101"},
      {"only the lower 4K decodes",
       RAMBO1,
       {{0x9000, 0x06}, {0x9001, 9}, {0xB000, 1}, {0xD001, 1}, {0xF000, 1}, {0xA001, 1}},
       {0, 1, 2, 15},
       {0, 1, 0, 1, 2, 3, 4, 5},
       "0101"},
      {"horizontal", RAMBO1, {{0xAFFE, 1}}, {0, 1, 2, 15}, {0, 1, 0, 1, 2, 3, 4, 5}, "0011"},
      {"800037: pages from R0 and R1", T800037, {{0x8000, 0}, {0x8001, 0x80}, {0x8000, 1}, {0x8001, 0x00}, {0xA000, 1}},
       {0, 1, 2, 15}, {0, 1, 0, 1, 2, 3, 4, 5}, "0011"},
      {"800037: pages from R2-R5 when inverted",
       T800037,
       {{0x8000, 0x82}, {0x8001, 0x80}, {0x8000, 0x84}, {0x8001, 0x80}, {0x8000, 0x85}, {0x8001, 0x01}},
       {0, 1, 2, 15},
       {0, 3, 0, 1, 0, 1, 0, 1},  // bank $80 wraps at the 128K CHR
       "0101"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FpBoardBench bench({c.id, 128, 256});
    ASSERT_TRUE(bench.board);
    // Order counts, since each data write goes to the register selected last.
    for (const auto& write : c.writes) bench.Poke(write.first, write.second);
    for (std::uint32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(bench.PrgBank(0x8000 + slot * 0x2000), c.prg[slot]) << slot;
    for (std::uint32_t page = 0; page < 8; ++page) EXPECT_EQ(bench.ChrBank(page), c.chr[page]) << page;
    EXPECT_EQ(bench.Mirroring(), c.nmt);
  }
}

// A RAMBO-1 whose A12 line the test drives itself.
class ProbedRambo1 : public Vud::Core::Boards::Tengen::Rambo1 {
 public:
  explicit ProbedRambo1(const Board::Context& context) : Rambo1(context) {}

  // Signals just the A12 half of the IRQ unit; the counting of CPU cycles is left alone.
  void Line(std::uint32_t address, std::uint32_t cycle) { decltype(irq.a12)::Line_Signaled(&irq.a12, address, cycle); }
};

class Rambo1Bench : public A12Bench<ProbedRambo1> {
 public:
  Rambo1Bench() : A12Bench({RAMBO1, 128, 128}) {}

  // The write to $C001 both requests a reload and picks the clock: 0 for A12 rises, 1 for CPU
  // cycles. $E001 then enables the IRQ.
  void Arm(std::uint32_t latch, std::uint32_t source) {
    Poke(0xC000, latch);
    Poke(0xC001, source);
    Poke(0xE001, 0);
  }

  // Runs on for cycles and lets the counter catch up, without a cycle of the write's own.
  void Wait(std::uint32_t cycles) {
    // StealCycles wants clock units, so the cycles are multiplied by the length of one.
    cpu.StealCycles(cycles * cpu.GetClock());
    cpu.Poke(0xE001, 0);
  }

  std::string IrqRecord() const { return Record("TR1", "IRQ", 3); }
};

// The first IRQ after a reload takes latch + 2 rises, counting the one that reloads: latch 10
// fires on the 12th and latch 1 on the 3rd. Latch 0 is the exception and fires on the first.
TEST(BoardTengenRambo1Test, EdgesCountLatchPlusOneAfterAReload) {
  const struct {
    std::uint32_t latch, rises;
    bool fired;
  } cases[] = {{10, 11, false}, {10, 12, true}, {1, 2, false}, {1, 3, true}, {0, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.latch << " " << c.rises);
    Rambo1Bench bench;
    ASSERT_TRUE(bench.board);
    bench.Arm(c.latch, 0);
    for (std::uint32_t rise = 0; rise < c.rises; ++rise) bench.Rise();
    EXPECT_EQ(bench.IrqRaised(), c.fired);
  }
}

TEST(BoardTengenRambo1Test, ZeroLatchAsksOnEveryClockAndCloseEdgesCountOnce) {
  Rambo1Bench bench;
  ASSERT_TRUE(bench.board);
  bench.Arm(0, 0);
  bench.Rise();
  EXPECT_TRUE(bench.IrqRaised());
  // $E000 withdraws the IRQ and disables, so the counter must be enabled again before the next
  // rise can show anything.
  bench.Poke(0xE000, 0);
  bench.Poke(0xE001, 0);
  bench.Rise(10);  // inside the 16-dot window
  EXPECT_FALSE(bench.IrqRaised());
  // This rise comes 20 dots after the last one that counted, yet only 10 after its predecessor. It
  // is ignored, so ignored rises also restart the window; a gap of exactly 16 counts.
  bench.Rise(10);  // the window restarted
  EXPECT_FALSE(bench.IrqRaised());
  bench.Rise(16);
  EXPECT_TRUE(bench.IrqRaised());
}

// Four cycles make one clock, with the same reload rule as for rises: latch 5 needs (5 + 2) * 4 =
// 28 cycles and latch 20 needs 88, while latch 0 needs 4.
TEST(BoardTengenRambo1Test, CyclesCountInFours) {
  const struct {
    std::uint32_t latch, wait;
    bool fired;
  } cases[] = {{0, 3, false}, {0, 4, true}, {5, 23, false}, {5, 28, true}, {20, 83, false}, {20, 88, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.latch << " " << c.wait);
    Rambo1Bench bench;
    ASSERT_TRUE(bench.board);
    bench.Poke(0xC000, c.latch);
    bench.Poke(0xE001, 0);
    // Selecting the cycle source comes last, so the wait is measured from this write and not from
    // the pokes before it.
    bench.Poke(0xC001, 1);
    bench.Wait(c.wait);
    EXPECT_EQ(bench.IrqRaised(), c.fired);
  }
}

TEST(BoardTengenRambo1Test, ACountOf256IsSavedAsZeroAndLoadsBackTheSame) {
  Rambo1Bench bench;
  ASSERT_TRUE(bench.board);
  // The reload sets latch + 1 = 256, which does not fit the record's single byte and is stored as
  // 0. The bytes are flags, latch and count.
  bench.Arm(255, 0);
  bench.Rise();
  EXPECT_EQ(bench.IrqRecord(), std::string("\x01\xFF\x00", 3));

  const std::string saved = bench.SaveState();
  Rambo1Bench fresh;
  ASSERT_TRUE(fresh.board);
  fresh.LoadState(saved);
  // Saving the loaded board again must give the same bytes.
  EXPECT_EQ(fresh.SaveState(), saved);
}

TEST(BoardTengenRambo1Test, SoftResetKeepsRegistersCounterAndClockSource) {
  Rambo1Bench bench;
  ASSERT_TRUE(bench.board);
  // 0x47 selects R7 and sets the PRG mode bit, so the 9 written next appears at $C000 and R6,
  // still 0, at $A000.
  bench.Poke(0x8000, 0x47);
  bench.Poke(0x8001, 9);
  bench.Poke(0xC000, 33);
  bench.Poke(0xC001, 1);
  bench.Poke(0xE001, 0);
  const std::string before = bench.SaveState();
  const std::size_t tr1 = FpBoardBench::FindChunk(before, "TR1");

  bench.SoftReset();
  const std::string after = bench.SaveState();
  // The comparison is limited to the board's two sub-chunks, because a reset may change other
  // parts of the machine.
  EXPECT_EQ(after.substr(tr1, 27), before.substr(tr1, 27));  // "REG" and "IRQ"
  EXPECT_EQ(bench.PrgBank(0xA000), 0u);
  EXPECT_EQ(bench.PrgBank(0xC000), 9u);

  bench.PowerOn();
  // Bit 1 of the flags marks the cycle source, which survives even power-on; the enable bit, latch
  // and count are gone.
  EXPECT_EQ(bench.IrqRecord(), std::string("\x02\x00\x00", 3));  // hard: all cleared but the clock source
}

// The data is ANDed with the ROM byte at the address. 0x0B arrives whole at $8001, giving CHR bank
// 3 (1K bank 24) and 32K bank 1 (8K bank 4), but becomes 0 at $8000. At $A000 the ROM holds 1, so
// 0x0F leaves CHR bank 1. With 64K of PRG, 0x3F wraps to 32K bank 1.
TEST(BoardTengenT800008Test, LatchWithBusConflict) {
  const struct {
    std::uint32_t address, data, prg, chr;
  } cases[] = {{0x8001, 0x0B, 4, 24}, {0x8000, 0x0B, 0, 0}, {0xA000, 0x0F, 0, 8}, {0xFFFF, 0x3F, 4, 56}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address << " " << c.data);
    FpBoardBench bench({T800008, 64, 64});
    ASSERT_TRUE(bench.board);
    bench.Poke(c.address, c.data);
    EXPECT_EQ(bench.PrgBank(0x8000), c.prg);
    EXPECT_EQ(bench.ChrBank(0), c.chr);
  }
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  return IdsOf({"Tengen::Rambo1", "Tengen::T800037", "Tengen::T800008"});
}

const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"tengen_rambo1", "TENGEN 800032"},
};

TEST(BoardTengenTest, EveryIdBuildsItsClass) {
  // One id for each class; a lookup that found nothing would make the tests built on this list
  // pass emptily.
  EXPECT_EQ(FamilyIds().size(), 3u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardTengenTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), MMC3_VARIANT_PORTS); }

TEST(BoardTengenTest, DetectionReachesTheseBoards) {
  // The 800008 is found by its board name, with the mapper number left at 0; the other two go by
  // number.
  ExpectDetections({
      {nullptr, 64, 0, 128, 128, 0, 0x40460020}, {nullptr, 158, 0, 128, 128, 0, 0x9E450030},
      {L"TENGEN-800008", 0, 0, 64, 64, 0, 0x03340000},
  });
}

TEST(BoardTengenTest, ProgramsPass) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardTengenTest, StatesReplayTheSameFrames) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardTengenTest, HostileOrTruncatedStatesAreRefusedOrBounded) {
  ExpectHostileStatesBounded(FamilyIds(), MMC3_VARIANT_PORTS, {});
}

// One rise a rendered line, 241 in a frame: latch 19 gives an IRQ every 20 of them, the first 21
// rises after the reload.
TEST(BoardTengenTest, ScanlineCountersFireTwelveTimesAFrame) {
  Zvr::Test::ProgramRunner runner(Zvr::Test::ProgramRunner::Fixture("tengen_rambo1"));
  ASSERT_EQ(runner.RunUntilSet(Zvr::Test::ProgramRunner::VERDICT, 10), 1u);
  // With latch 19 the first IRQ comes on rise 21 and the rest every 20, so the twelfth falls on
  // rise 241, the last of the frame. One rise lost would make this 11.
  EXPECT_EQ(runner.Ram(0xF2), 12u);
}

}  // namespace
}  // namespace ZvrTest
