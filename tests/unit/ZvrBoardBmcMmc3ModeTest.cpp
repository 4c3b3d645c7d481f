// MMC3 multicarts with mode registers: the SPC009 card's scrambled register map and 16K mode,
// the Powerjoy card's fixed PRG modes, 8K CHR mode and lock, in one table.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ZvrBoardCaseTable.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id GOLDENCARD = 0xD9780020;
constexpr BoardType::Id POWERJOY = 0x7E880000;

TEST(BoardBmcMmc3ModeTest, ScrambledMapsFixedModesAndLock) {
  // 1024K gives 8K PRG banks 0 to 127 and 1K CHR banks 0 to 1023, so the last 256K starts at PRG
  // bank 96 and CHR bank 768.
  const BoardSetup card{GOLDENCARD, 1024, 1024};
  const BoardSetup joy{POWERJOY, 2048, 1024};
  // In the spc009 16K mode, $5000 = 0x85 picks 16K bank 5 in the last 256K, which starts at 48,
  // hence 53. In the powerjoy 32K mode, the outer bits give 8K bank 32 and register 6 adds 8; 40 /
  // 4 is 32K bank 10, whereas register 7's 12 would have led to 11. In the lock row, $7FFF reaches
  // register 3, so the write that would clear the lock is itself dropped.
  RunCases({
      {"spc009 powers on scrambled in the last 256K", card, {}, {96, 97, 126, 127}, Chr1k(768)},
      {"spc009 scrambled: $8001 renumbers, $A000 takes the data once",
       card,
       {W(0x8001, 0x06), W(0xA000, 0x09), W(0xA000, 0x0B)},
       {96, 97, 126, 127},
       {768, 769, 770, 771, 772, 773, 777, 775}},
      {"spc009 scrambled: $A001 sets the mirroring", card, {W(0xA001, 0x01)}, {}, {}, "0011"},
      {"spc009 16K mode drops scrambled writes of registers 6 and 7",
       card,
       {W(0x5000, 0x85), W(0x8001, 0x01), W(0xA000, 0x02), W(0x8001, 0x03), W(0xA000, 0x02)},
       {53, 53},
       {}},
      {"spc009 plain map after $5007", card, {W(0x5007, 0x00), W(0x8000, 0x06), W(0x8001, 0x04), W(0xA000, 0x01)},
       {100, 97, 126, 127}, {}, "0011"},
      {"spc009 $5001 remaps PRG at once, CHR at its next update", card, {W(0x5001, 0x00)}, {0, 1, 14, 15}, Chr1k(768)},
      {"spc009 soft reset keeps the outer bank and remaps both", card, {W(0x5001, 0x00), SOFT}, {0, 1, 14, 15},
       Chr1k(0)},
      {"spc009 hard reset starts over", card, {W(0x5001, 0x00), HARD}, {96, 97, 126, 127}, Chr1k(768)},

      {"powerjoy powers on plain", joy, {}, {0, 1, 30, 31}, Chr1k(0)},
      {"powerjoy outer PRG and CHR bits", joy, {W(0x6000, 0x16)}, {224, 225, 254, 255}, Chr1k(512)},
      {"powerjoy 16K mode follows register 6", joy, {W(0x6000, 0x02), W(0x6003, 0x01)}, {16, 16}, {}},
      {"powerjoy 32K mode ignores register 7",
       joy,
       {W(0x6000, 0x02), W(0x6003, 0x03), W(0x8000, 0x06), W(0x8001, 0x08), W(0x8000, 0x07), W(0x8001, 0x0C)},
       {10},
       {}},
      {"powerjoy lock keeps registers 0 and 3, not 1 and 2",
       joy,
       {W(0x6003, 0x80), W(0x6000, 0x02), W(0x6004, 0x02), W(0x6002, 0x80), W(0x7FFF, 0x00)},
       {0, 1, 30, 31},
       Chr1k(128)},
      {"powerjoy's lock holds over a soft reset", joy, {W(0x6003, 0x80), SOFT, W(0x6000, 0x02)}, {0, 1, 30, 31}, {}},
      {"powerjoy 8K CHR mode", joy, {W(0x6002, 0x05), W(0x6003, 0x10)}, {}, {5}},
      {"powerjoy soft reset keeps its registers", joy, {W(0x6000, 0x16), SOFT}, {224, 225, 254, 255}, Chr1k(512)},
  });
}

// Scrambled, $8000 is the counter's latch and not the bank select; $C000 stays the latch.
TEST(BoardBmcMmc3ModeTest, ScrambledEvenWritesReachTheCounterLatch) {
  // The counter's latch doesn't show in the banks or the mirroring, so this test reads it from a
  // saved state and can't be a row of the table.
  FpBoardBench bench({GOLDENCARD, 1024, 1024});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x8000, 0x42);
  std::string state = bench.SaveState();
  std::size_t mm3 = FpBoardBench::FindChunk(state, "MM3");
  // The first REG byte is the bank select. It must still be 0, for a plain MMC3 would have stored
  // 0x42 there.
  EXPECT_EQ(static_cast<std::uint8_t>(state[FpBoardBench::FindChunk(state, "REG", mm3)]), 0x00u);
  EXPECT_EQ(static_cast<std::uint8_t>(state[FpBoardBench::FindChunk(state, "IRQ", mm3) + 2]), 0x42u);

  // A value other than 0x42 is needed, or the latch would look right even if this write were lost.
  bench.Poke(0xC000, 0x17);
  state = bench.SaveState();
  // SaveState gives a new string, so the chunk is looked up again and no offset from the first
  // state is relied on.
  mm3 = FpBoardBench::FindChunk(state, "MM3");
  EXPECT_EQ(static_cast<std::uint8_t>(state[FpBoardBench::FindChunk(state, "IRQ", mm3) + 2]), 0x17u);
}

}  // namespace
}  // namespace ZvrTest
