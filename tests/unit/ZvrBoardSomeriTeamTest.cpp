// SomeriTeam SL-12: the VRC2, MMC3 and MMC1 modes with their own registers, the switches
// between them, the counter that leaving the MMC3 mode stops, and the state's MMC1 shifter.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ZvrBoardFamiliesHarness.hpp"
#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

// The mode is written at $4100: 0 for VRC2, 1 for MMC3, 2 for MMC1. Bit 2 of the same byte adds
// 256 to the CHR pages, so page 5 becomes 261.
constexpr BoardType::Id SL12 = 0x74570000;

using Writes = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

TEST(BoardSomeriTeamTest, EachModeMapsFromItsOwnRegisters) {
  // MMC1 values go in one bit per write, lowest first: 1, 0, 1, 0, 0 at $E000 is 5, the 16K bank
  // made of 8K banks 10 and 11. In the 32K row $A000 gets 3 and $C000 gets 4 as 4K banks, hence
  // pages 12 and 13 in the lower half and 4 * 4 + 1 = 17 in slot 5.
  struct Case {
    const char* what;
    Writes writes;
    // 8K banks at $8000, $A000, $C000 and $E000; 256K has 32 of them, so 30 and 31 are the last
    // two.
    std::uint32_t prg[4];
    std::uint32_t chr[3];  // 1K pages 0, 1 and 5
    const char* mirroring;
  } const cases[] = {
      {"VRC2 at reset", {}, {0, 1, 30, 31}, {0, 1, 5}, "0101"},
      {"VRC2 nibbles", {{0xB000, 0x05}, {0xB002, 0x01}, {0xB001, 0x09}, {0xD001, 0x03}}, {0, 1, 30, 31}, {0x15, 9, 3}, "0101"},
      {"VRC2 banks and mirroring", {{0x8000, 0x25}, {0xAFFF, 0x06}, {0x9000, 0x01}}, {5, 6, 30, 31}, {0, 1, 5}, "0011"},
      {"VRC2 with bit 2", {{0x4100, 0x04}}, {0, 1, 30, 31}, {256, 257, 261}, "0101"},
      {"MMC3 at reset", {{0x4100, 0x01}}, {28, 29, 30, 31}, {0, 1, 5}, "0101"},
      {"MMC3 banks", {{0x4100, 0x01}, {0x8000, 0x46}, {0x8001, 0x03}, {0x8000, 0x01}, {0x8001, 0x10}, {0xA000, 1}},
       {3, 29, 30, 31}, {0, 1, 5}, "0011"},  // the last select clears the swap
      {"MMC3 2K pair", {{0x4100, 0x01}, {0x8000, 0x00}, {0x8001, 0x10}}, {28, 29, 30, 31}, {16, 17, 5}, "0101"},
      {"MMC3 inverted, bit 2", {{0x4100, 0x05}, {0x8000, 0x80}}, {28, 29, 30, 31}, {260, 261, 257}, "0101"},
      {"MMC1 at reset", {{0x4100, 0x02}}, {0, 1, 30, 31}, {0, 1, 5}, "0000"},
      {"MMC1 PRG", {{0x4100, 0x02}, {0xE000, 1}, {0xE000, 0}, {0xE000, 1}, {0xE000, 0}, {0xE000, 0}}, {10, 11, 30, 31},
       {0, 1, 5}, "0000"},
      {"MMC1 32K and 4K CHR",
       {{0x4100, 0x02}, {0x8000, 1}, {0x8000, 1}, {0x8000, 0}, {0x8000, 0}, {0x8000, 1}, {0xA000, 1}, {0xA000, 1},
        {0xA000, 0}, {0xA000, 0}, {0xA000, 0}, {0xC000, 0}, {0xC000, 0}, {0xC000, 1}, {0xC000, 0}, {0xC000, 0}},
       {0, 1, 2, 3}, {12, 13, 17}, "0011"},
      {"mode 3 freezes", {{0x4100, 0x01}, {0x4100, 0x03}, {0x8000, 0x46}, {0x8001, 0x07}, {0xB000, 0x0F}},
       {28, 29, 30, 31}, {0, 1, 5}, "0101"},
      {"mode port in odd pages only", {{0x4000, 0x01}, {0x4200, 0x01}, {0x5E00, 0x01}}, {0, 1, 30, 31}, {0, 1, 5}, "0101"},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh board for each row, as the expected values count from the power-on registers.
    FpBoardBench bench({SL12, 256, 512});
    ASSERT_TRUE(bench.board);
    for (const auto& write : c.writes) bench.Poke(write.first, write.second);
    for (std::uint32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(bench.PrgBank(0x8000 + slot * 0x2000), c.prg[slot]) << slot;
    EXPECT_EQ(bench.ChrOffset(0), c.chr[0]);
    EXPECT_EQ(bench.ChrOffset(1), c.chr[1]);
    EXPECT_EQ(bench.ChrOffset(5), c.chr[2]);
    EXPECT_EQ(bench.Mirroring(), c.mirroring);
  }
}

TEST(BoardSomeriTeamTest, SwitchingModesBringsEachChipsBanksBack) {
  FpBoardBench bench({SL12, 256, 512});
  ASSERT_TRUE(bench.board);
  // The two chips get different banks, 7 and 11, behind the same address, so each switch shows
  // whose register is in use.
  bench.Poke(0x8000, 0x07);  // VRC2
  bench.Poke(0x4100, 0x01);
  bench.Poke(0x8000, 0x06);  // MMC3
  bench.Poke(0x8001, 0x0B);
  EXPECT_EQ(bench.PrgBank(0x8000), 11u);
  bench.Poke(0x4100, 0x00);
  EXPECT_EQ(bench.PrgBank(0x8000), 7u);
  bench.Poke(0x4100, 0x01);
  EXPECT_EQ(bench.PrgBank(0x8000), 11u);

  bench.Poke(0x4100, 0x02);  // MMC1: a reset write with bits 2-3 already set changes nothing
  bench.Poke(0x8000, 0x80);
  EXPECT_EQ(bench.PrgBank(0xC000), 30u);
  // The mode is a register too: the mirroring is still that of MMC1 after the soft reset, and only
  // the power cycle goes back to VRC2.
  bench.SoftReset();  // registers kept
  EXPECT_EQ(bench.Mirroring(), "0000");
  bench.PowerOn();
  EXPECT_EQ(bench.Mirroring(), "0101");
}

// A12 rises from $2006 writes, far enough apart for the counter's filter.
void RiseA12(FpBoardBench& bench) {
  // A12 must have been low for a while before a rise counts. Two writes set address 0x0000 and
  // bring it low, the wait keeps it there, and 0x10 then 0x00 set 0x1000, where the line goes high
  // with the second write.
  bench.cpu.StealCycles(bench.cpu.GetClock(1) * 100);
  bench.cpu.Poke(0x2006, 0x00);
  bench.cpu.Poke(0x2006, 0x00);
  bench.cpu.StealCycles(bench.cpu.GetClock(1) * 100);
  bench.cpu.Poke(0x2006, 0x10);
  bench.cpu.Poke(0x2006, 0x00);
}

TEST(BoardSomeriTeamTest, LeavingMmc3ModeClearsTheIrqAndStopsTheCounter) {
  FpBoardBench bench({SL12, 256, 512});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x4100, 0x01);
  // The latch is 1, $C001 asks for a reload at the next rise and $E001 enables the IRQ, so the
  // second rise reaches 0.
  bench.Poke(0xC000, 0x01);
  bench.Poke(0xC001, 0x00);
  bench.Poke(0xE001, 0x00);
  RiseA12(bench);  // reload to 1
  EXPECT_FALSE(bench.IrqRaised());
  RiseA12(bench);  // 1 to 0
  EXPECT_TRUE(bench.IrqRaised());

  bench.Poke(0x4100, 0x01);  // the same mode: nothing, not even the IRQ
  EXPECT_TRUE(bench.IrqRaised());
  bench.Poke(0x4100, 0x00);
  EXPECT_FALSE(bench.IrqRaised());
  bench.Poke(0x4100, 0x01);
  // Two rises would take a running counter from 0 to 1 and back to 0, the point where an enabled
  // IRQ would be raised.
  RiseA12(bench);
  RiseA12(bench);
  EXPECT_FALSE(bench.IrqRaised());  // disabled until $E001
  bench.Poke(0xE001, 0x00);
  RiseA12(bench);  // 0: reload to 1
  EXPECT_FALSE(bench.IrqRaised());
  RiseA12(bench);
  EXPECT_TRUE(bench.IrqRaised());
}

TEST(BoardSomeriTeamTest, StateRoundTripsAndAHostileShifterIsCleared) {
  const BoardSetup setup{SL12, 256, 512};
  FpBoardBench bench(setup);
  ASSERT_TRUE(bench.board);
  // Registers of all three chips are changed, and the save comes after two of the five MMC1 bits,
  // so the half-filled shifter has to be in the state.
  bench.Poke(0xB000, 0x05);
  bench.Poke(0x4100, 0x01);
  bench.Poke(0x8001, 0x20);
  bench.Poke(0xC000, 0x10);
  bench.Poke(0x4100, 0x02);
  bench.Poke(0xE000, 1);
  bench.Poke(0xE000, 1);
  const std::string saved = bench.SaveState();

  FpBoardBench fresh(setup);
  fresh.LoadState(saved);
  EXPECT_EQ(fresh.SaveState(), saved);
  fresh.Poke(0xE000, 1);
  fresh.Poke(0xE000, 0);
  fresh.Poke(0xE000, 0);  // the restored two bits and these three: 0b00111
  EXPECT_EQ(fresh.PrgBank(0x8000), 14u);

  std::string hostile = saved;
  // The search for MM1 starts at the S12 chunk, so the offset found is that of this board's own
  // shifter state.
  const std::size_t mm1 = FpBoardBench::FindChunk(hostile, "MM1", FpBoardBench::FindChunk(hostile, "S12"));
  hostile[mm1 + 5] = '\x09';
  fresh.LoadState(hostile);
  // Five writes of 1 complete a value only if the bad shifter byte was dropped on loading; 0x1F
  // then selects 16K bank 15, which is 8K bank 30.
  for (int i = 0; i < 5; ++i) fresh.Poke(0xE000, 1);
  EXPECT_EQ(fresh.PrgBank(0x8000), 30u);  // a fifth bit still comes: register 3 = 0x1F
  // Cut three bytes into the chunk, the state must be refused with an exception.
  EXPECT_THROW(fresh.LoadState(saved.substr(0, mm1 + 3)), Vud::Result);
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  return IdsOf({"SomeriTeam::Sl12"});
}

// One list for both program tests below, which run the same programs straight through and again
// from a state.
const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"someriteam_sl12", "SOMERITEAM SL-12"},
};

TEST(BoardSomeriTeamTest, EveryIdBuildsItsClass) {
  // Guards the tests built on FamilyIds: an empty list would let them pass without checking a
  // board.
  EXPECT_EQ(FamilyIds().size(), 1u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardSomeriTeamTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), SPREAD_PORTS); }

TEST(BoardSomeriTeamTest, BoardNamesAndMappersReachTheirIds) {
  // Names with the declared W-RAM, mapper numbers with W-RAM granted as for an iVUD header.
  ExpectDetections({
      {nullptr, 116, 0, 128, 32, 0, 0x74570000, true},
  });
}

TEST(BoardSomeriTeamTest, ProgramsPassThroughTheMachine) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardSomeriTeamTest, ProgramsReplayFromAState) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardSomeriTeamTest, HostileRegisterBytesMapInsideTheRoms) {
  // S12 names the chunk whose bytes are made hostile; the mapped banks must still lie within the
  // ROMs.
  ExpectHostileStatesBounded(FamilyIds(), SPREAD_PORTS, {"S12"});
}

}  // namespace
}  // namespace ZvrTest
