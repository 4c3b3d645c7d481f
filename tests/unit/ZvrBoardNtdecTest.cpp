// NTDEC boards: Asder's command and parameter ports with the high CHR bits, and Fighting
// Hero's four registers at $6000.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ZvrBoardFamiliesHarness.hpp"
#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id ASDER = 0x70570000;
constexpr BoardType::Id FIGHTING_HERO = 0xC1460000;

// Even addresses reach four ports: $8000 selects a register, $A000 writes it, $C000 holds ninth
// CHR bits and $E000 is control. Registers 0 and 1 are PRG banks, 2 and 3 are 2K CHR banks that
// drop bit 0, and 4 to 7 are 1K CHR banks. Bit n of $C000 adds 256 to register n while control bit
// 1 is set: 0x0B in register 2 gives 10, and with 0x04 at $C000 it gives 266.
TEST(BoardNtdecTest, AsderBanksAndHighBits) {
  struct Case {
    // Address and value pairs, applied in order to a freshly powered board.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> writes;
    // 8K banks at $8000 and $A000.
    std::uint32_t prg[2];
    std::uint32_t chr[3];  // 1K pages 0, 2 and 7
    const char* mirroring;
  } const cases[] = {
      {{{0x8000, 2}, {0xA000, 0x0B}}, {0, 1}, {10, 0, 0}, "0101"},
      {{{0x8000, 2}, {0xA000, 0x0B}, {0xE000, 0x02}, {0xC000, 0x04}}, {0, 1}, {266, 0, 0}, "0101"},
      {{{0x8000, 2}, {0xA000, 0x0B}, {0xC000, 0x04}}, {0, 1}, {10, 0, 0}, "0101"},  // bit 1 of control clear
      {{{0x8000, 0}, {0xA000, 5}, {0x8000, 1}, {0xBFFE, 9}}, {5, 9}, {0, 2, 7}, "0101"},  // CHR as reset
      {{{0x8000, 7}, {0xA000, 0x33}, {0xE000, 0x03}, {0xC000, 0x80}}, {0, 1}, {0, 0, 0x133}, "0011"},
      {{{0x8001, 7}, {0xA001, 0x33}, {0xE001, 0x01}}, {0, 1}, {0, 2, 7}, "0101"},  // odd: ignored
      {{{0x9FFE, 3}, {0xA002, 0x07}, {0xE000, 0x02}, {0xC000, 0x08}}, {0, 1}, {0, 262, 0}, "0101"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.writes.size());
    FpBoardBench bench({ASDER, 256, 512});
    ASSERT_TRUE(bench.board);
    for (const auto& write : c.writes) bench.Poke(write.first, write.second);
    EXPECT_EQ(bench.PrgBank(0x8000), c.prg[0]);
    EXPECT_EQ(bench.PrgBank(0xA000), c.prg[1]);
    // 256K holds 32 banks of 8K, and $C000 stays on the last but one.
    EXPECT_EQ(bench.PrgBank(0xC000), 30u);
    // A CHR write remaps the other pages from their registers too, which is why pages 2 and 7 fall
    // from 2 and 7 to 0 in cases that select registers 2, 3 or 7.
    EXPECT_EQ(bench.ChrOffset(0), c.chr[0]);
    EXPECT_EQ(bench.ChrOffset(2), c.chr[1]);
    EXPECT_EQ(bench.ChrOffset(7), c.chr[2]);
    EXPECT_EQ(bench.Mirroring(), c.mirroring);
  }
}

TEST(BoardNtdecTest, AsderSoftResetKeepsRegistersAndTheStateRoundTrips) {
  const BoardSetup setup{ASDER, 256, 512};
  FpBoardBench bench(setup);
  ASSERT_TRUE(bench.board);
  bench.Poke(0x8000, 4);
  bench.Poke(0xE000, 0x02);
  bench.SoftReset();
  // Bit 4 belongs to register 4, whose value is still 0, so page 4 shows 0 + 256.
  bench.Poke(0xC000, 0x10);  // the kept control and command still count
  EXPECT_EQ(bench.ChrOffset(4), 0x100u);
  const std::string saved = bench.SaveState();
  FpBoardBench fresh(setup);
  fresh.LoadState(saved);
  EXPECT_EQ(fresh.SaveState(), saved);
  // No command is written to this board first: the value lands in register 4 because the loaded
  // state carries the selection, and 5 + 0x100 proves the high bits came along.
  fresh.Poke(0xA000, 0x05);
  EXPECT_EQ(fresh.ChrOffset(4), 0x105u);
  // The search for BNK starts at the NAS chunk. Cutting the state four bytes past it leaves that
  // chunk incomplete, and loading must throw instead of accepting it.
  const std::size_t bnk = FpBoardBench::FindChunk(saved, "BNK", FpBoardBench::FindChunk(saved, "NAS"));
  EXPECT_THROW(fresh.LoadState(saved.substr(0, bnk + 4)), Vud::Result);
}

// The low two address bits pick the register anywhere in $6000-$7FFF. CHR values count 1K units
// with the low bits dropped to suit the bank size: 0x0C at register 0 gives a 4K bank from 12,
// 0x0B at register 1 a 2K bank from 10.
TEST(BoardNtdecTest, FightingHeroRegistersAtSixThousand) {
  FpBoardBench bench({FIGHTING_HERO, 128, 256});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.PrgBank(0x8000), 12u);  // the last 32K
  EXPECT_EQ(bench.PrgBank(0xE000), 15u);
  bench.Poke(0x6003, 0x05);
  EXPECT_EQ(bench.PrgBank(0x8000), 5u);
  bench.Poke(0x7FFC, 0x0C);  // as $6000: 4K bank 3
  EXPECT_EQ(bench.ChrOffset(0), 12u);
  EXPECT_EQ(bench.ChrOffset(3), 15u);
  bench.Poke(0x6001, 0x0B);
  EXPECT_EQ(bench.ChrOffset(4), 10u);
  bench.Poke(0x6002, 0x20);
  EXPECT_EQ(bench.ChrOffset(6), 32u);
  EXPECT_EQ(bench.ChrOffset(7), 33u);
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  return IdsOf({"Ntdec::Asder", "Ntdec::FightingHero"});
}

const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"ntdec_asder", "NTDEC / ASDER"},
};

TEST(BoardNtdecTest, EveryIdBuildsItsClass) {
  // Two class names yield three ids, so one class serves two of them.
  EXPECT_EQ(FamilyIds().size(), 3u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardNtdecTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), SPREAD_PORTS); }

TEST(BoardNtdecTest, BoardNamesAndMappersReachTheirIds) {
  // Names with the declared W-RAM, mapper numbers with W-RAM granted as for an iVUD header.
  ExpectDetections({
      {nullptr, 112, 0, 128, 32, 0, 0x70578000, true}, {nullptr, 193, 0, 128, 32, 0, 0xC1460000, true},
  });
}

TEST(BoardNtdecTest, ProgramsPassThroughTheMachine) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardNtdecTest, ProgramsReplayFromAState) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardNtdecTest, HostileRegisterBytesMapInsideTheRoms) {
  ExpectHostileStatesBounded(FamilyIds(), SPREAD_PORTS, {"NAS"});
}

TEST(BoardNtdecTest, BatteryWramComesBackThroughTheFileCallback) {
  ExpectBatteryComesBack({{0x70578000, 0x4000, 0x00}});
}

}  // namespace
}  // namespace ZvrTest
