// Kasing and Kay boards on the MMC3: the Kasing outer PRG mode and CHR bit, the H2288's read
// pattern, scrambled bank select and PRG mode, the PandaPrince's read-back latch and magic
// bank overrides; the MMC3's registers and chunk beneath them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ZvrBoardFamiliesHarness.hpp"
#include "ZvrFpBoardHarness.hpp"

namespace ZvrTest {
namespace {

// Each id picks the board class under test. The detection and battery rows near the end spell the
// same numbers out as literals, so a changed id has to be changed there too.
constexpr BoardType::Id KASING = 0x73670020;
constexpr BoardType::Id H2288 = 0x7B668020;
constexpr BoardType::Id PANDA_PRINCE = 0x79560020;

using Writes = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// One row of a bank table: the writes to make on a new board, then what must be mapped afterwards.
// The list may not be empty, because ExpectCases puts its first write into the trace message.
struct Case {
  Writes writes;
  // The 8K bank expected at $8000, $A000, $C000 and $E000, in that order.
  std::uint32_t prg[4];
  std::uint32_t page, chr;  // one 1K CHR page and the bank it shows
};

// Each row gets its own bench, so no register carries over from one row to the next and the rows
// can stand in any order. The writes within a row run in the order given, and that order is often
// the point of the row. A board that can't be built ends the whole table, since ASSERT_TRUE
// returns from this function, while a wrong bank is reported and the remaining checks go on.
void ExpectCases(BoardType::Id id, std::uint32_t prgKb, std::uint32_t chrKb, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << id << ", first write $" << c.writes.front().first << " = "
                                    << c.writes.front().second << ", " << std::dec << c.writes.size() << " writes");
    FpBoardBench bench({id, prgKb, chrKb});
    ASSERT_TRUE(bench.board);
    for (const auto& write : c.writes) bench.Poke(write.first, write.second);
    for (std::uint32_t slot = 0; slot < 4; ++slot) EXPECT_EQ(bench.PrgBank(0x8000 + slot * 0x2000), c.prg[slot]) << slot;
    EXPECT_EQ(bench.ChrOffset(c.page), c.chr);
  }
}

TEST(BoardKasingTest, OuterPrgModeAndTheNinthChrBit) {
  // 512K of PRG is 64 banks of 8K, so an untouched MMC3 shows 0, 1, 62, 63. With bit 7 of $6000
  // set, a 32K bank covers all four slots: 0x84 gives 32K bank 0x42, which wraps to 2 of 16 and
  // shows 8 to 11. The third row clears bit 7 again and finds bank 9 at $8000, so the MMC3 took
  // the write while it was hidden. Bit 0 of $6001 adds 256 to the CHR bank: 0x10 becomes 0x110,
  // while 0x02 leaves it alone.
  ExpectCases(KASING, 512, 512,
              {
                  {{{0x6000, 0x80}}, {0, 1, 2, 3}, 0, 0},                          // 32K bank 0x40 wraps to 0
                  {{{0x6000, 0x84}, {0x8000, 6}, {0x8001, 9}}, {8, 9, 10, 11}, 0, 0},  // MMC3 writes hidden
                  {{{0x6000, 0x84}, {0x8000, 6}, {0x8001, 9}, {0x6000, 0x04}}, {9, 1, 62, 63}, 0, 0},
                  {{{0x8000, 2}, {0x8001, 0x10}, {0x6001, 0x01}}, {0, 1, 62, 63}, 4, 0x110},
                  {{{0x6001, 0x03}}, {0, 1, 62, 63}, 1, 0x101},                    // R0 | 1, plus 256
                  {{{0x6002, 0x80}, {0x6001, 0x02}}, {0, 1, 62, 63}, 1, 0x001},    // $6002 is no register
              });
}

TEST(BoardKayH2288Test, ScrambledSelectAndThePrgMode) {
  // The CHR page in each of the first rows tells which register the scrambled select reached,
  // because registers 2, 3 and 4 show on different pages. Bits 6 and 7 pass through unscrambled:
  // 0xC1 moves register 3 from page 5 to page 1 and puts the fixed bank 62 at $8000. In the $5800
  // rows bit 6 turns the outer mode on and bit 1 picks a 32K pair over one 16K bank shown twice.
  // 0x6D names 16K bank 15, so 30 and 31 repeat; 0x6F widens that to the pair 14 and 15, banks 28
  // to 31.
  ExpectCases(H2288, 512, 256,
              {
                  {{{0x8000, 0x06}, {0x8001, 0x21}}, {0, 1, 62, 63}, 4, 0x21},  // 6 selects register 2
                  {{{0x8000, 0xC1}, {0x8001, 0x22}}, {62, 1, 0, 63}, 1, 0x22},  // register 3, both mode bits
                  {{{0x9000, 0x06}, {0x8001, 0x09}}, {9, 1, 62, 63}, 0, 0},     // $9000 is not scrambled
                  {{{0x8FFE, 0x07}, {0x8001, 0x05}}, {0, 1, 62, 63}, 6, 0x05},  // 7 selects register 4
                  {{{0x5800, 0x40}}, {0, 1, 0, 1}, 0, 0},                       // one 16K twice
                  {{{0x5800, 0x42}}, {0, 1, 2, 3}, 0, 0},                       // a 32K pair
                  {{{0x5FFE, 0x6D}}, {30, 31, 30, 31}, 0, 0},                   // bits 0, 2, 3, 5 give 15
                  {{{0x5800, 0x6F}}, {28, 29, 30, 31}, 0, 0},
                  {{{0x5800, 0x42}, {0x8000, 4}, {0x8001, 9}}, {0, 1, 2, 3}, 0, 0},  // 4 selects register 6
                  {{{0x5800, 0x42}, {0x8000, 4}, {0x8001, 9}, {0x5800, 0x02}}, {9, 1, 62, 63}, 0, 0},
                  {{{0x5801, 0xFF}}, {0, 1, 62, 63}, 0, 0},                     // register 1 changes nothing
              });
}

TEST(BoardKayH2288Test, ReadPatternAtFiveThousand) {
  FpBoardBench bench({H2288, 512, 256});
  ASSERT_TRUE(bench.board);
  // Each answer is the high byte of the address with bit 0 replaced: it is 0 only where address
  // bit 8 is set and bit 0 is clear. So $5100 gives 0x50, $5101 gives 0x51, and $5000 gives 0x51
  // although its high byte is even.
  const std::pair<std::uint32_t, std::uint32_t> reads[] = {
      {0x5000, 0x51}, {0x5100, 0x50}, {0x5101, 0x51}, {0x5F00, 0x5E}, {0x5801, 0x59}, {0x5E02, 0x5F}};
  for (const auto& r : reads) EXPECT_EQ(bench.Peek(r.first), r.second) << std::hex << r.first;
}

TEST(BoardKayPandaPrinceTest, MagicValuesOverrideTheUpperBanks) {
  // 256K is 32 banks, so the plain layout is 0, 1, 30, 31. A magic value at $8003 or its mirror
  // $9FFF replaces the bank at $C000 or at $E000, and the two overrides hold side by side: 0x28
  // puts 12 at $C000, and a following 0x20 puts 19 at $E000. The value 0x00 drops both at once. In
  // the second row PRG mode 0x46 would bring R6 to $C000, but the override keeps 12 there while
  // $8000 still gets the swapped-in 30.
  ExpectCases(PANDA_PRINCE, 256, 256,
              {
                  {{{0x8003, 0x28}}, {0, 1, 12, 31}, 0, 0},
                  {{{0x8003, 0x28}, {0x8000, 0x46}, {0x8001, 4}}, {30, 1, 12, 31}, 0, 0},  // swapped R6 loses
                  {{{0x8003, 0x28}, {0x9FFF, 0x20}}, {0, 1, 12, 19}, 0, 0},  // each value names its entry
                  {{{0x8003, 0x28}, {0x9FFF, 0x20}, {0x8003, 0x00}}, {0, 1, 30, 31}, 0, 0},
                  {{{0x8003, 0x26}}, {0, 1, 30, 8}, 0, 0},
                  {{{0x8003, 0x29}}, {0, 1, 30, 27}, 0, 0},
                  {{{0x8003, 0xAB}}, {0, 1, 30, 7}, 0, 0},
                  {{{0x8003, 0xEC}}, {0, 1, 30, 13}, 0, 0},
                  {{{0x8003, 0xEF}}, {0, 1, 30, 13}, 0, 0},
                  {{{0x8003, 0xFF}}, {0, 1, 30, 9}, 0, 0},
                  {{{0x9FFC, 0x06}, {0x9FFD, 0x05}}, {5, 1, 30, 31}, 0, 0},  // the MMC3 ports through it
                  {{{0x8002, 0x02}, {0x8001, 0x33}}, {0, 1, 30, 31}, 4, 0x33},
              });
}

TEST(BoardKayPandaPrinceTest, ReadBackLatchUntilTheNextWriteOrReset) {
  FpBoardBench bench({PANDA_PRINCE, 256, 256});
  ASSERT_TRUE(bench.board);
  // Before any write the latch reads 0. Afterwards the answer is not the written byte but one
  // chosen by it: 0x01 reads back as 0x83 and 0x06 as 0x42. The differing addresses show that the
  // port covers the range from $5000 to $5FFF for both reads and writes.
  EXPECT_EQ(bench.Peek(0x5000), 0u);
  bench.Poke(0x5000, 0x01);
  EXPECT_EQ(bench.Peek(0x5000), 0x83u);
  EXPECT_EQ(bench.Peek(0x5FFF), 0x83u);
  bench.Poke(0x5ABC, 0x06);
  EXPECT_EQ(bench.Peek(0x5123), 0x42u);
  // Sets an override as well, so that the one soft reset is checked against both the latch and the
  // upper banks. With bit 6 of the bank select clear, $C000 belongs to the second last bank, 30 of
  // 32; a surviving override would show 12.
  bench.Poke(0x8003, 0x28);
  bench.SoftReset();
  EXPECT_EQ(bench.Peek(0x5000), 0u);
  bench.Poke(0x8000, 0x06);  // the overrides went with the reset
  EXPECT_EQ(bench.PrgBank(0xC000), 30u);
}

TEST(BoardKasingKayTest, StatesKeepTheMmc3ChunkFirstAndTheOuterRegisters) {
  // The writes of each row touch the MMC3 (R6 = 7) as well as the board's own registers, so both
  // chunks hold something other than their power-on values. The chunk name takes three characters
  // and the terminator.
  struct StateCase {
    BoardType::Id id;
    const char chunk[4];
    Writes writes;
  } const cases[] = {
      {KASING, "KAS", {{0x8000, 6}, {0x8001, 7}, {0x6001, 0x01}, {0x6000, 0x00}, {0xC000, 0x10}}},
      {H2288, "KH2", {{0x8000, 6}, {0x8001, 7}, {0x5800, 0x42}, {0x5801, 0x99}}},
      {PANDA_PRINCE, "KPP", {{0x8000, 6}, {0x8001, 7}, {0x8003, 0x28}, {0x5000, 0x01}}},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.chunk);
    // Built only to ask the id for its largest ROM sizes. They come in bytes, and BoardSetup takes
    // kilobytes.
    const BoardType type(c.id, true, BoardType::NMT_VERTICAL, false, false);
    const BoardSetup setup{c.id, type.GetMaxPrg() / 1024, type.GetMaxChr() / 1024};
    FpBoardBench bench(setup);
    ASSERT_TRUE(bench.board);
    for (const auto& write : c.writes) bench.Poke(write.first, write.second);
    const std::string saved = bench.SaveState();
    // FindChunk gives an offset into the saved bytes, so the smaller one comes first in the file.
    // Swapping the two chunks would change the layout of saved states.
    EXPECT_LT(FpBoardBench::FindChunk(saved, "MM3"), FpBoardBench::FindChunk(saved, c.chunk));

    FpBoardBench fresh(setup);
    fresh.LoadState(saved);
    EXPECT_EQ(fresh.SaveState(), saved);
    // One address in each 4K block from $5000 to $F000, which takes in the boards' own read ports
    // at $5000, the W-RAM range and every PRG slot. Equal saved bytes alone would not show that
    // the banks were mapped again after loading.
    for (std::uint32_t address = 0x5000; address < 0x10000; address += 0x1000)
      EXPECT_EQ(fresh.Peek(address), bench.Peek(address)) << std::hex << address;
    // The restored outer registers still steer the next MMC3 write.
    bench.Poke(0x8001, 3);
    fresh.Poke(0x8001, 3);
    EXPECT_EQ(fresh.SaveState(), bench.SaveState());
  }
}

// The checks every board family runs (ZvrBoardFamiliesHarness.hpp), on these classes:
std::vector<BoardType::Id> FamilyIds() {
  return IdsOf({"Kasing::Standard", "Kay::H2288", "Kay::PandaPrince"});
}

// A namespace scope initializer_list keeps its backing array alive as long as itself, so both
// program tests can pass it on. The PandaPrince has no entry here.
const std::initializer_list<Program> FAMILY_PROGRAMS = {
    {"kasing", "KASING"},
    {"kay_h2288", "K H2288"},
};

TEST(BoardKasingKayTest, EveryIdBuildsItsClass) {
  // Three class names have to give three ids. The later tests run over the same list, and a
  // shorter one would make them check fewer boards.
  EXPECT_EQ(FamilyIds().size(), 3u);
  ExpectEachIdBuilds(FamilyIds());
}

TEST(BoardKasingKayTest, EveryStateComesBackByteForByte) { ExpectStatesRoundTrip(FamilyIds(), SPREAD_PORTS); }

TEST(BoardKasingKayTest, BoardNamesAndMappersReachTheirIds) {
  // Names with the declared W-RAM, mapper numbers with W-RAM granted as for an iVUD header.
  ExpectDetections({
      {L"UNL-H2288", 0, 0, 128, 32, 0, 0x7B668020}, {nullptr, 115, 0, 128, 32, 0, 0x73670020, true},
      {nullptr, 123, 0, 128, 32, 0, 0x7B668020, true}, {nullptr, 121, 0, 128, 32, 0, 0x79560020, true},
  });
}

TEST(BoardKasingKayTest, ProgramsPassThroughTheMachine) { ExpectProgramsPass(FAMILY_PROGRAMS); }

TEST(BoardKasingKayTest, ProgramsReplayFromAState) { ExpectProgramsReplay(FAMILY_PROGRAMS); }

TEST(BoardKasingKayTest, HostileRegisterBytesMapInsideTheRoms) {
  // The three names are the chunks in which the boards keep their own registers, as in the state
  // test above.
  ExpectHostileStatesBounded(FamilyIds(), SPREAD_PORTS, {"KAS", "KH2", "KPP"});
}

TEST(BoardKasingKayTest, BatteryWramComesBackThroughTheFileCallback) {
  // On an MMC3 bit 7 of $A001 enables the W-RAM and bit 6 protects it from writes, so 0x80 opens
  // it for both reading and writing.
  ExpectBatteryComesBack({{0x7B668020, 0xA001, 0x80}});
}

}  // namespace
}  // namespace ZvrTest
