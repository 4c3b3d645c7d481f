// MagicKidGoogoo's address-and-data PRG bank and 2K CHR registers, and MagicDragon's latch.

#include <gtest/gtest.h>

#include <cstdint>

#include "ZvrBoardFamiliesHarness.hpp"
#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

// Pins the bank numbers that single writes produce on two small boards, then hands both ids to the
// shared family checks. PRG results are 8K banks and CHR results 1K pages, so a 16K PRG or 2K CHR
// register value appears doubled. The family tests take their boards from FamilyIds and their
// programs from FAMILY_PROGRAMS, so a board added there runs through the checks that use those
// lists.
constexpr BoardType::Id MAGIC_KID_GOOGOO = 0xBE558020;
constexpr BoardType::Id MAGIC_DRAGON = 0x6B440000;

TEST(BoardMagicTest, MagicKidGoogooTakesAddressBitsIntoTheBank) {
  struct Case {
    std::uint32_t address, data;
    std::uint32_t prg8000;  // 8K bank at $8000
    // In the first row, data 5 picks 16K bank 5, seen as 8K bank 10. The same data at $C000 gives
    // 26, because that address adds 8 to the 16K bank. 0xFF at $87FF gives 14, so three data bits
    // count. For CHR, the low address bits pick the register: $A005 sets the second one to 9 * 2 =
    // 18. 0x41 wraps in 128K to bank 1, page 2.
    std::uint32_t chr[4];   // 1K pages at $0000, $0800, $1000, $1800
  } const cases[] = {
      {0x8000, 0x05, 10, {0, 2, 4, 6}},  {0xC000, 0x05, 26, {0, 2, 4, 6}}, {0x9000, 0x00, 4, {0, 2, 4, 6}},
      {0x87FF, 0xFF, 14, {0, 2, 4, 6}},  {0xDFFF, 0x01, 22, {0, 2, 4, 6}}, {0xE000, 0x05, 0, {0, 2, 4, 6}},
      {0xA005, 0x09, 0, {0, 18, 4, 6}},  {0xBFFF, 0x3F, 0, {0, 2, 4, 126}}, {0xA000, 0x41, 0, {2, 2, 4, 6}},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "$" << c.address << " = " << c.data);
    // A new board for each case, so the result depends on a single write and the untouched CHR
    // registers show their start values.
    FpBoardBench bench({MAGIC_KID_GOOGOO, 256, 128});
    ASSERT_TRUE(bench.board);
    EXPECT_EQ(bench.PrgBank(0xC000), 0u);  // the first 16K, not the last
    bench.Poke(c.address, c.data);
    EXPECT_EQ(bench.PrgBank(0x8000), c.prg8000);
    EXPECT_EQ(bench.PrgBank(0xA000), c.prg8000 + 1);
    EXPECT_EQ(bench.PrgBank(0xC000), 0u);
    EXPECT_EQ(bench.PrgBank(0xE000), 1u);
    for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(bench.ChrOffset(i * 2), c.chr[i]) << i;
  }
}

TEST(BoardMagicTest, MagicDragonLatchesPrgAndChrWithoutConflicts) {
  FpBoardBench bench({MAGIC_DRAGON, 128, 64});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.PrgBank(0xE000), 3u);
  bench.Poke(0x8000, 0x03);  // over ROM byte 0: written data as it is
  EXPECT_EQ(bench.PrgBank(0x8000), 4u);
  EXPECT_EQ(bench.ChrOffset(0), 24u);
  // 0x0E asks for 32K bank 7, which wraps to 3 in 128K and shows as 8K bank 12. CHR bank 14 wraps
  // to 6 in 64K, page 48.
  bench.Poke(0xFFFF, 0x0E);
  EXPECT_EQ(bench.PrgBank(0x8000), 12u);
  EXPECT_EQ(bench.ChrOffset(0), 48u);
  // A soft reset keeps the latch; power-on clears it.
  bench.SoftReset();
  EXPECT_EQ(bench.PrgBank(0x8000), 12u);
  bench.PowerOn();
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  EXPECT_EQ(bench.ChrOffset(0), 0u);
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  return IdsOf({"MagicKidGoogoo", "MagicSeries::MagicDragon"});
}

const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"magic_dragon", "MAGICSERIES"},
};

TEST(BoardMagicTest, EveryIdBuildsItsClass) {
  // Pins the number of ids, so a name that yields none cannot quietly shrink the family tests.
  EXPECT_EQ(FamilyIds().size(), 2u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardMagicTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), SPREAD_PORTS); }

TEST(BoardMagicTest, BoardNamesAndMappersReachTheirIds) {
  // Names with the declared W-RAM, mapper numbers with W-RAM granted as for an iVUD header.
  ExpectDetections({
      {nullptr, 190, 0, 128, 32, 0, 0xBE558020, true}, {nullptr, 107, 0, 128, 32, 0, 0x6B440000, true},
  });
}

TEST(BoardMagicTest, ProgramsPassThroughTheMachine) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardMagicTest, ProgramsReplayFromAState) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardMagicTest, HostileRegisterBytesMapInsideTheRoms) {
  ExpectHostileStatesBounded(FamilyIds(), SPREAD_PORTS, {});
}

TEST(BoardMagicTest, BatteryWramComesBackThroughTheFileCallback) {
  // In the case table above, a write to $E000 changes no bank on this board.
  ExpectBatteryComesBack({{0xBE558020, 0xE000, 0x00}});
}

}  // namespace
}  // namespace ZvrTest
