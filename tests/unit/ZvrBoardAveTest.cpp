// The latch boards of AVE, Active Enterprises and AGCI: what each write (or, on the D-1012, each
// read) of its ports selects, its locks and bus conflicts, resets and the D-1012's state.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ZvrBoardFamiliesHarness.hpp"
#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

// Plays short lists of bus accesses on six latch boards and compares the PRG banks, CHR banks and
// mirroring they leave. Each Case carries its own board setup, Play performs the accesses in order
// and Expect checks the outcome, so a new situation needs just a table row. Separate tests cover
// what the table can't express: WRAM behind the NINA-001 registers, and the D-1012's lock across
// soft reset, state load and power-on. The shared family checks at the end run on the AVE classes
// alone; the other two boards have test files of their own.
constexpr BoardType::Id D1012 = 0xEA780020;
constexpr BoardType::Id AE_STANDARD = 0xE4870020;
constexpr BoardType::Id AGCI_50282 = 0x90340000;
constexpr BoardType::Id NINA001 = 0x22348000;
constexpr BoardType::Id NINA06 = 0x4F340000;
constexpr BoardType::Id SA0161M = 0x92340000;

// Data is signed so that a negative value can mark a read without taking a byte value away from
// writes.
struct Access {
  std::uint32_t address;
  std::int32_t data;  // -1: a read
};

struct Case {
  const char* name;
  BoardSetup setup;
  std::vector<Access> accesses;
  std::uint32_t prg[4];  // 8K banks at $8000, $A000, $C000, $E000
  std::uint32_t chr[2];  // 1K banks at PPU $0000 and $1000
  const char* nmt;
};

// The value read is dropped on purpose: on the D-1012 the read itself changes the latch, and
// Expect sees that through the banks.
void Play(FpBoardBench& bench, const std::vector<Access>& accesses) {
  for (const Access& access : accesses) {
    if (access.data < 0)
      bench.Peek(access.address);
    else
      bench.Poke(access.address, static_cast<std::uint32_t>(access.data));
  }
}

void Expect(FpBoardBench& bench, const Case& c) {
  // The four slots are 8K apart, from $8000 to $E000; the trace prints the slot that differs.
  for (std::uint32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(bench.PrgBank(0x8000 + slot * 0x2000), c.prg[slot]) << slot;
  EXPECT_EQ(bench.ChrBank(0), c.chr[0]);
  // ChrBank takes a 1K page number, so page 4 is PPU $1000.
  EXPECT_EQ(bench.ChrBank(4), c.chr[1]);
  EXPECT_EQ(bench.Mirroring(), c.nmt);
}

TEST(BoardAveTest, PortsSelectBanksAndMirroring) {
  const BoardSetup d1012{D1012, 512, 256}, ae{AE_STANDARD, 1536, 512}, agci{AGCI_50282, 64, 32},
      nina001{NINA001, 64, 64}, nina06{NINA06, 64, 64};
  // D-1012 mode 0: 0x05 picks 32K bank 5, so 8K banks 20 to 23, and CHR bank 5 * 4 + 3 = 23 starts
  // at 1K bank 184. Mode 1 takes PRG bit 0 from the second register: 6 and 1 make 7, hence 28. The
  // lock depends on the bank bits, so 0x80 leaves the port open and 0x41 closes it. "Active: the
  // third chip": bits 11 and 12 both set start at 8K bank 128, and the index adds 4. NINA-06
  // splits 0x0D into PRG bit 3 and CHR bank 5, so 4 and 40.
  const Case cases[] = {
      {"D-1012 after a hard reset", d1012, {}, {0, 1, 2, 3}, {0, 4}, "0101"},
      {"D-1012 mode 0", d1012, {{0xFF80, 0x05}, {0xFFE8, 0x30}}, {20, 21, 22, 23}, {184, 188}, "0101"},
      {"D-1012 mode 1", d1012, {{0xFF9F, 0xC6}, {0xFFF7, 0x71}}, {28, 29, 30, 31}, {248, 252}, "0011"},
      {"D-1012 locks once a bank is set", d1012, {{0xFF80, 0x41}, {0xFF80, 0x05}}, {0, 1, 2, 3}, {0, 4}, "0101"},
      {"D-1012 stays open while its bank is 0", d1012, {{0xFF80, 0x80}, {0xFF80, 0x05}}, {20, 21, 22, 23}, {160, 164}, "0101"},
      {"D-1012 a read of $FFE8 latches the ROM byte", d1012, {{0xFF80, 0x40}, {0xFFE8, -1}}, {4, 5, 6, 7}, {56, 60}, "0101"},
      {"D-1012 a read of $FF80 latches too", d1012, {{0xFF85, -1}}, {56, 57, 58, 59}, {192, 196}, "0011"},
      {"D-1012 $FFE8 takes no lock", d1012, {{0xFF80, 0x05}, {0xFFE8, 0x10}, {0xFFE9, 0x20}}, {20, 21, 22, 23}, {176, 180}, "0101"},
      {"Active: 32K bank, vertical", ae, {{0x8000, 0}}, {0, 1, 2, 3}, {0, 4}, "0101"},
      {"Active: 16K with the doubled index", ae, {{0xA8A0, 2}}, {136, 137, 136, 137}, {16, 20}, "0011"},
      {"Active: the third chip", ae, {{0x9880, 1}}, {132, 133, 134, 135}, {8, 12}, "0101"},
      {"Active: bit 12 alone is the first chip", ae, {{0x9080, 0}}, {4, 5, 6, 7}, {0, 4}, "0101"},
      {"Active: 16K, address bit 6", ae, {{0x80E3, 3}}, {12, 13, 12, 13}, {120, 124}, "0101"},
      {"Active: CHR bank", ae, {{0xA00F, 3}}, {0, 1, 2, 3}, {248, 252}, "0011"},
      {"AGCI: bit 0 from the ROM", agci, {{0x8001, 0x00}}, {4, 5, 6, 7}, {0, 4}, "0101"},
      {"AGCI: CHR from the high bits", agci, {{0x8001, 0x30}}, {4, 5, 6, 7}, {24, 28}, "0101"},
      {"AGCI: the ROM byte masks the data", agci, {{0x8001, 0x30}, {0x8000, 0xFF}}, {0, 1, 2, 3}, {0, 4}, "0101"},
      {"NINA-001 registers", nina001, {{0x7FFD, 1}, {0x7FFE, 5}, {0x7FFF, 0x0F}}, {4, 5, 6, 7}, {20, 60}, "0101"},
      {"NINA-06 bit 8 clear does nothing", nina06, {{0x4200, 0x0D}, {0x5E00, 0x08}}, {0, 1, 2, 3}, {0, 4}, "0101"},
      {"NINA-06 latch", nina06, {{0x4100, 0x0D}}, {4, 5, 6, 7}, {40, 44}, "0101"},
      {"NINA-06 at the top of the window", nina06, {{0x4100, 0x0D}, {0x5FFF, 0x08}}, {4, 5, 6, 7}, {0, 4}, "0101"},
      {"SA0161M is a NINA-06", {SA0161M, 64, 64}, {{0x4100, 0x0D}}, {4, 5, 6, 7}, {40, 44}, "0101"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new board per case keeps a D-1012 lock from leaking into the next row.
    FpBoardBench bench(c.setup);
    ASSERT_TRUE(bench.board);
    Play(bench, c.accesses);
    Expect(bench, c);
  }
}

TEST(BoardAveTest, Nina001RegisterWritesDoNotReachTheWram) {
  FpBoardBench bench({NINA001, 64, 64});
  ASSERT_TRUE(bench.board);
  // $7FFC lies just below the registers and shows that the WRAM is there and writable, so the zero
  // read at $7FFD means the write was kept out of it.
  bench.Poke(0x7FFC, 0x55);
  bench.Poke(0x7FFD, 0x66);
  EXPECT_EQ(bench.Peek(0x7FFC), 0x55u);
  EXPECT_EQ(bench.Peek(0x7FFD), 0x00u);
}

TEST(BoardAveTest, D1012SoftResetKeepsItsLockAndStateHoldsBothRegisters) {
  const BoardSetup setup{D1012, 512, 256};
  FpBoardBench bench(setup);
  ASSERT_TRUE(bench.board);
  bench.Poke(0xFF80, 0x05);
  bench.Poke(0xFFE8, 0x30);
  bench.SoftReset();
  // Ignored, because bank 5 from before the reset still holds the lock; otherwise bank 2 would map
  // 8K bank 8.
  bench.Poke(0xFF80, 0x02);
  EXPECT_EQ(bench.PrgBank(0x8000), 20u);
  EXPECT_EQ(bench.ChrBank(0), 184u);

  const std::string saved = bench.SaveState();
  const std::size_t reg = FpBoardBench::FindChunk(saved, "REG", FpBoardBench::FindChunk(saved, "AD1"));
  EXPECT_EQ(saved.substr(reg, 2), "\x05\x30");

  FpBoardBench fresh(setup);
  ASSERT_TRUE(fresh.board);
  fresh.LoadState(saved);
  EXPECT_EQ(fresh.SaveState(), saved);
  // The fresh board never saw the locking write, so the lock has to come from the loaded register.
  fresh.Poke(0xFF80, 0x02);  // still locked
  EXPECT_EQ(fresh.PrgBank(0x8000), 20u);

  // Power-on clears the register and with it the lock, so the same write now lands: 2 * 4 = 8.
  bench.PowerOn();
  bench.Poke(0xFF80, 0x02);
  EXPECT_EQ(bench.PrgBank(0x8000), 8u);
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  // Three classes answer for seven ids, since variants such as SA0161M share a class with another
  // board.
  return IdsOf({"Ave::D1012", "Ave::Nina001", "Ave::Nina06"});
}

const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"ave_d1012", "AVE D-1012"},
    {"ave_nina001", "AVE NINA-001"},
    {"ave_nina06", "AVE NINA-03 / NINA-06 / MB-91"},
};

TEST(BoardAveTest, EveryIdBuildsItsClass) {
  EXPECT_EQ(FamilyIds().size(), 7u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardAveTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), FCG_AND_LATCH_PORTS); }

TEST(BoardAveTest, DetectionReachesTheseBoards) {
  ExpectDetections({
      {nullptr, 234, 0, 512, 256, 0, 0xEA780020}, {nullptr, 34, 0, 64, 64, 8, 0x22348000},
      {nullptr, 79, 0, 64, 64, 0, 0x4F340000}, {nullptr, 146, 0, 64, 64, 0, 0x92340000},
      {L"AVE-NINA-02", 0, 0, 64, 64, 8, 0x22348001}, {L"AVE-MB-91", 0, 0, 64, 64, 0, 0x4F340001},
  });
}

TEST(BoardAveTest, ProgramsPass) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardAveTest, StatesReplayTheSameFrames) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardAveTest, HostileOrTruncatedStatesAreRefusedOrBounded) {
  ExpectHostileStatesBounded(FamilyIds(), FCG_AND_LATCH_PORTS, {});
}

}  // namespace
}  // namespace ZvrTest
