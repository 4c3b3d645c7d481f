// MMC3 multicarts with outer bank registers: the outer bits over the MMC3's banks, the ports
// that reach them, the locks, and what the resets keep, one table for the seven classes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZvrBoardCaseTable.hpp"

namespace ZvrTest {
namespace {

// Feeds rows of register writes and resets to RunCases, which builds a fresh bench for each row,
// so no lock or write index leaks into the next. After the steps it compares the 8K PRG banks from
// $8000 up, the 1K CHR offsets, and the mirroring and reads where given; an empty list leaves that
// part unchecked. The tests after the table use a bench directly for what a row can't express: the
// CHR source and the saved states.
constexpr BoardType::Id B15IN1 = 0xCD670000;
constexpr BoardType::Id FAMILY4646B = 0x86670000;
constexpr BoardType::Id HERO = 0x2D998000;
constexpr BoardType::Id MARIOPARTY = 0x34788020;
constexpr BoardType::Id SUPER24 = 0x64998280;
constexpr BoardType::Id SUPERBIG7 = 0x2C780000;
constexpr BoardType::Id SUPERHIK4 = 0x31670000;

// The first 8K of CHR in order, the layout the MMC3 gives at power-on when no outer CHR bit is
// set.
const std::vector<std::uint32_t> CHR_0_7 = Chr1k(0);

// The four registers in the order the menu writes them.
std::vector<Step> HeroRegs(std::uint32_t chr, std::uint32_t prg, std::uint32_t chrMask, std::uint32_t prgMask) {
  // The address is the same four times because the board picks the register by counting writes.
  // With 0x10, 0x20, 0x08, 0x30 the PRG base is 32 and four bank bits stay, so the MMC3's bank 62
  // becomes 32 + (62 & 15) = 46. The CHR base is 16 and one bank bit stays, so the slots alternate
  // 16 and 17.
  return {W(0x6000, chr), W(0x6000, prg), W(0x6000, chrMask), W(0x6000, prgMask)};
}

// Works on its own copy of the steps and appends at the end, so the added writes run after the
// register writes and the write index has already wrapped to 0.
std::vector<Step> Then(std::vector<Step> steps, std::initializer_list<Step> more) {
  steps.insert(steps.end(), more);
  return steps;
}

TEST(BoardBmcMmc3OuterTest, OuterBanksPortsLocksAndResets) {
  // Expected PRG banks are the MMC3's own 0, 1, 62, 63 cut to the inner bits, with the outer bits
  // on top. Superbig block 3 keeps four bits: 48 + (62 & 15) = 62; block 6 keeps five: 96 + (62 &
  // 31) = 126. After superhik's soft reset the four slots show 0 to 3, but the outer register is
  // kept, so writing 2 to MMC3 register 6 remaps just $8000, to 16 + 2 = 18.
  RunCases({
      {"15-in-1 block 0 uses five MMC3 bits", {B15IN1, 512, 256}, {}, {0, 1, 30, 31}, CHR_0_7},
      {"15-in-1 block 1", {B15IN1, 512, 256}, {W(0x6800, 0x01)}, {16, 17, 30, 31}, Chr1k(128)},
      {"15-in-1 block 2 at $7800 uses four bits", {B15IN1, 512, 512}, {W(0x7800, 0x02)}, {32, 33, 46, 47},
       Chr1k(256)},
      {"15-in-1 $7000 is no register", {B15IN1, 512, 256}, {W(0x7000, 0x01), W(0x6000, 0x01)}, {0, 1, 30, 31}, {}},
      {"15-in-1 soft reset keeps the block", {B15IN1, 512, 256}, {W(0x6800, 0x01), SOFT}, {16, 17, 30, 31}, {}},
      {"15-in-1 hard reset clears it", {B15IN1, 512, 256}, {W(0x6800, 0x01), HARD}, {0, 1, 30, 31}, {}},

      {"4646b bit 1 is PRG bank bit 5", {FAMILY4646B, 512, 512}, {W(0x6001, 0x02)}, {32, 33, 62, 63}, CHR_0_7},
      {"4646b bit 5 is CHR bank bit 8", {FAMILY4646B, 512, 512}, {W(0x6001, 0x20)}, {0, 1, 30, 31},
       Chr1k(256)},
      {"4646b answers at $6001 only", {FAMILY4646B, 512, 512}, {W(0x6000, 0x22), W(0x6002, 0x22)}, {0, 1, 30, 31},
       CHR_0_7},

      {"hero powers on plain", {HERO, 1024, 512}, {}, {0, 1, 62, 63}, CHR_0_7},
      {"hero takes its four registers in turn", {HERO, 1024, 512}, HeroRegs(0x10, 0x20, 0x08, 0x30), {32, 33, 46, 47},
       {16, 17, 16, 17, 16, 17, 16, 17}},
      {"hero's fifth write is register 0 again", {HERO, 1024, 512},
       Then(HeroRegs(0x10, 0x20, 0x08, 0x30), {W(0x7FFF, 0x40)}), {32, 33, 46, 47}, {64, 65, 64, 65, 64, 65, 64, 65}},
      {"hero's CHR mask of 0 with a high base shows the base alone", {HERO, 1024, 512},
       HeroRegs(0x10, 0x00, 0x10, 0x00), {}, {272, 272, 272, 272, 272, 272, 272, 272}},
      {"hero locks with bit 6 of register 3, and lets bank bit 6 through", {HERO, 1024, 512},
       Then(HeroRegs(0x00, 0x20, 0x00, 0x70), {W(0xA001, 0x80), W(0x6123, 0x5A), W(0x6000, 0x10)}), {32, 33, 46, 47},
       CHR_0_7, nullptr, {{0x6123, 0x5A}, {0x6000, 0x10}}},
      {"hero's lock holds over a soft reset", {HERO, 1024, 512},
       Then(HeroRegs(0x00, 0x20, 0x00, 0x70), {SOFT, W(0x6000, 0x10)}), {32, 33, 46, 47}, CHR_0_7},
      {"hero on CHR-RAM leaves the CHR slots alone", {HERO, 1024, 0},
       Then(HeroRegs(0x10, 0x00, 0x08, 0x00), {W(0x8000, 0x00), W(0x8001, 0x04)}), {}, CHR_0_7},

      {"mario party powers on in block 0", {MARIOPARTY, 1024, 1024}, {}, {0, 1, 30, 31}, CHR_0_7},
      {"mario party 128K block with bit 0", {MARIOPARTY, 1024, 1024}, {W(0x6000, 0x0F)}, {112, 113, 126, 127},
       Chr1k(256)},
      {"mario party 128K CHR blocks", {MARIOPARTY, 1024, 1024}, {W(0x7000, 0x74)}, {64, 65, 94, 95},
       Chr1k(896)},
      {"mario party's first write locks", {MARIOPARTY, 1024, 1024}, {W(0x6000, 0x0F), W(0x6000, 0x00)},
       {112, 113, 126, 127}, {}},
      {"mario party stays locked over a soft reset", {MARIOPARTY, 1024, 1024}, {W(0x6000, 0x0F), SOFT, W(0x6000, 0x00)},
       {112, 113, 126, 127}, {}},
      {"mario party unlocks at power-on", {MARIOPARTY, 1024, 1024}, {W(0x6000, 0x0F), HARD, W(0x6000, 0x74)},
       {64, 65, 94, 95}, {}},

      {"super 24 powers on masked to two bits under the outer bank", {SUPER24, 1024, 512}, {}, {62, 63, 62, 63},
       CHR_0_7},
      {"super 24 outer PRG and the 15 mask", {SUPER24, 1024, 512}, {W(0x5FF1, 0x08), W(0x5FF0, 0x02)},
       {16, 17, 30, 31}, CHR_0_7},
      {"super 24 outer CHR from the CHR-ROM", {SUPER24, 1024, 512}, {W(0x5FF1, 0x00), W(0x5FF0, 0x00), W(0x5FF2, 0x20)},
       {0, 1, 62, 63}, Chr1k(256)},
      {"super 24 soft reset keeps the outer registers", {SUPER24, 1024, 512}, {W(0x5FF1, 0x08), W(0x5FF0, 0x02), SOFT},
       {16, 17, 30, 31}, {}},

      {"superbig block 0", {SUPERBIG7, 1024, 1024}, {}, {0, 1, 14, 15}, CHR_0_7},
      {"superbig $A001 0x80 selects block 0 and leaves the W-RAM control", {SUPERBIG7, 1024, 1024}, {W(0xA001, 0x80)},
       {0, 1, 14, 15}, CHR_0_7, nullptr, {{0x6000, 0x60}}},
      {"superbig block 6 is 256K", {SUPERBIG7, 1024, 1024}, {W(0xA001, 0x06)}, {96, 97, 126, 127},
       Chr1k(768)},
      {"superbig every odd address, mirroring on the even ones", {SUPERBIG7, 1024, 1024},
       {W(0xBFFF, 0x03), W(0xA002, 0x01)}, {48, 49, 62, 63}, Chr1k(384), "0011"},
      {"superbig soft reset keeps the block", {SUPERBIG7, 1024, 1024}, {W(0xA001, 0x03), SOFT}, {48, 49, 62, 63}, {}},
      {"superbig hard reset clears it", {SUPERBIG7, 1024, 1024}, {W(0xA001, 0x03), HARD}, {0, 1, 14, 15}, {}},

      {"superhik 4 powers on in the first 32K", {SUPERHIK4, 512, 512}, {}, {0}, CHR_0_7},
      {"superhik 4 needs the W-RAM enabled", {SUPERHIK4, 512, 512}, {W(0x6000, 0x41)}, {0}, CHR_0_7},
      {"superhik 4 MMC3 mode in a 128K block", {SUPERHIK4, 512, 512}, {W(0xA001, 0x80), W(0x6000, 0x41)},
       {16, 17, 30, 31}, Chr1k(128)},
      {"superhik 4 32K mode", {SUPERHIK4, 512, 512}, {W(0xA001, 0x80), W(0x7FFF, 0x20)}, {2}, CHR_0_7},
      {"superhik 4 soft reset shows the first 32K until an MMC3 update", {SUPERHIK4, 512, 512},
       {W(0xA001, 0x80), W(0x6000, 0x41), SOFT, W(0x8000, 0x06), W(0x8001, 0x02)}, {18, 1, 2, 3}, {}},
  });
}

// The table compares offsets within whatever source is mapped, so it can't tell one CHR chip from
// the other. This checks the source itself, on the first and last 1K page.
TEST(BoardBmcMmc3OuterTest, Super24SwitchesThePatternsToItsChrRam) {
  FpBoardBench bench({SUPER24, 1024, 512});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.ChrSource(0), 1u);
  EXPECT_EQ(bench.ChrSource(7), 1u);
  bench.Poke(0x5FF0, 0x04);
  EXPECT_EQ(bench.ChrSource(0), 0u);
  EXPECT_EQ(bench.ChrSource(7), 0u);
}

// All eight blocks come back from a state, the last one too.
TEST(BoardBmcMmc3OuterTest, SuperBigLastBlockSurvivesAState) {
  FpBoardBench bench({SUPERBIG7, 1024, 1024});
  ASSERT_TRUE(bench.board);
  // 7 is the highest value of the three block bits.
  bench.Poke(0xA001, 0x07);
  const std::string saved = bench.SaveState();
  // Moves to another block, so that the load has something to undo.
  bench.Poke(0xA001, 0x02);
  bench.LoadState(saved);
  EXPECT_EQ(bench.SaveState(), saved);
  // Writing an MMC3 bank after the load makes the board work out the slot again from the restored
  // block: 7 * 16 + 1 = 0x71. Had block 2 stayed in force, it would give 0x21.
  bench.Poke(0x8000, 0x06);
  bench.Poke(0x8001, 0x01);
  EXPECT_EQ(bench.PrgBank(0x8000), 0x71u);
}

// The register index of a state is used to pick the register the next write goes to.
TEST(BoardBmcMmc3OuterTest, HeroLoadsItsIndexWithinTheFourRegisters) {
  FpBoardBench bench({HERO, 1024, 512});
  ASSERT_TRUE(bench.board);
  std::string state = bench.SaveState();
  // The search for REG starts inside the board's own BHR chunk, so a chunk of the same name
  // elsewhere in the state isn't picked up.
  const std::size_t reg = FpBoardBench::FindChunk(state, "REG", FpBoardBench::FindChunk(state, "BHR"));
  // Must come before the edit: npos + 4 wraps around to 3 and would overwrite a byte of the
  // state's header.
  ASSERT_NE(reg, std::string::npos);
  // The index byte follows the four register bytes. 0xFD is far outside 0 to 3, and its low two
  // bits give 1, so the next write has to land in register 1.
  state[reg + 4] = static_cast<char>(0xFD);
  bench.LoadState(state);
  bench.Poke(0x6000, 0x10);  // index 1: the PRG base
  EXPECT_EQ(bench.PrgBank(0x8000), 0x10u);
}

}  // namespace
}  // namespace ZvrTest
