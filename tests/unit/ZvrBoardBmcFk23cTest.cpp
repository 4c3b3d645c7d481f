// FK23C: its outer-register window and the switch that moves it, its PRG and CHR modes, the
// extended registers, the start state by ROM size, and the switch value a state brings back.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ZvrBoardCaseTable.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id FK23C = 0x64780000;
constexpr std::uint32_t CRC_8_IN_1 = 0x63A87C95;  // two switch values
constexpr std::uint32_t CRC_18_IN_1 = 0x83A38A2F;  // eight switch values

TEST(BoardBmcFk23cTest, WindowModesAndStartState) {
  // 512K of PRG makes 8K banks 0 to 63 and 256K of CHR makes 1K banks 0 to 255. So 62 and 63 in
  // the rows are the last two PRG banks, and any larger size here would change them.
  const BoardSetup cart{FK23C, 512, 256};
  // The length of a bank list sets its unit: four PRG entries are 8K banks, two are 16K, one is
  // 32K, and an empty list leaves that side unchecked. Mode 1 with $5011 = 0x10 starts at 16K bank
  // 16, which is 8K bank 32; bank 62 cut to five bits is 30, giving 62, while mode 7 cuts it to 6,
  // giving 38. Each row needs a fresh board, since the last rows expect defaults that earlier ones
  // have changed.
  RunCases({
      {"a 512K cart starts as a plain MMC3", cart, {}, {0, 1, 62, 63}, {0, 1, 2, 3, 4, 5, 6, 7}, "0101"},
      {"the window opens on address bit 4 alone", cart, {W(0x5011, 0x05), W(0x5000, 0x03)}, {0, 1, 62, 63}, {}},
      {"16K mode", cart, {W(0x5011, 0x05), W(0x5010, 0x03)}, {5, 5}, {}},
      {"32K mode", cart, {W(0x5011, 0x05), W(0x5010, 0x04)}, {2}, {}},
      {"MMC3 mode 1 keeps five bits of the MMC3 bank", cart, {W(0x5011, 0x10), W(0x5010, 0x01)}, {32, 33, 62, 63}, {}},
      {"MMC3 mode 7 keeps three", cart, {W(0x5011, 0x10), W(0x5010, 0x07)}, {32, 33, 38, 39}, {}},
      {"the outer CHR bank above the 1K banks", cart, {W(0x5012, 0x01)}, {}, {8, 9, 10, 11, 12, 13, 14, 15}},
      {"8K CHR mode ORs the latch into the outer bank",
       cart,
       {W(0x5012, 0x04), W(0x5010, 0x40), W(0xE000, 0x02)},
       {0, 1, 62, 63},
       {6}},
      {"8K CHR mode keeps the MMC3 registers out of reach",
       cart,
       {W(0x5010, 0x40), W(0x8000, 0x06), W(0x8001, 0x09)},
       {0, 1, 62, 63},
       {1}},
      {"mode bits 4-5 hold the latch at 0", cart, {W(0x5012, 0x04), W(0x5010, 0x50), W(0x8000, 0x03)}, {}, {4}},
      {"32K PRG with 8K CHR: $5000 is the way out",
       cart,
       {W(0x5011, 0x02), W(0x5010, 0x44), W(0x8000, 0x07), W(0x8001, 0x09), W(0x5010, 0x00), W(0x8000, 0x06),
        W(0x8001, 0x09)},
       {9, 1, 62, 63},
       {0, 1, 2, 3, 4, 5, 6, 7}},
      {"extended mode: the four extra banks", cart, {W(0x5013, 0x02)}, {0, 1, 63, 63}, {0, 255, 2, 255, 4, 5, 6, 7}},
      {"extended mode: select 0x09 writes the $E000 bank, 0x0A the $0400 one",
       cart,
       {W(0x5013, 0x02), W(0x8000, 0x09), W(0x8001, 0x21), W(0x8000, 0x0A), W(0x8001, 0x07)},
       {0, 1, 63, 33},
       {0, 7, 2, 255, 4, 5, 6, 7}},
      {"extended mode off: select 0x0A is the MMC3's register 2",
       cart,
       {W(0x8000, 0x0A), W(0x8001, 0x07)},
       {},
       {0, 1, 2, 3, 7, 5, 6, 7}},
      {"$A000 sets the mirroring", cart, {W(0xA000, 0x01)}, {}, {}, "0011"},
      {"every reset clears the outer registers of a 512K cart",
       cart,
       {W(0x8000, 0x06), W(0x8001, 0x04), W(0x5010, 0x03), SOFT},
       {4, 1, 62, 63},
       {}},
      {"a 1 MB cart starts with every outer bit set", {FK23C, 1024, 256}, {}, {126, 127, 127, 127}, {31}},
      {"a 1 MB cart starts so after a soft reset too",
       {FK23C, 1024, 256},
       {W(0x5010, 0x00), SOFT},
       {126, 127, 127, 127},
       {31}},
      {"switch value 2 opens the window on address bit 6",
       cart,
       {Switch(2), W(0x5011, 0x05), W(0x5010, 0x03), W(0x5041, 0x06), W(0x5040, 0x03)},
       {6, 6},
       {},
       nullptr,
       {},
       CRC_18_IN_1},
  });
}

TEST(BoardBmcFk23cTest, SwitchOnlyOnKnownCarts) {
  // A CRC of 0 stands for a cart the board doesn't know, which must offer no switch device at all,
  // not one with a single value.
  CrcBench plain({FK23C, 512, 256}, 0);
  EXPECT_EQ(plain.Switches(), nullptr);

  CrcBench known({FK23C, 512, 256}, CRC_18_IN_1);
  ASSERT_NE(known.Switches(), nullptr);
  EXPECT_EQ(known.Switches()->NumValues(0), 8u);
  EXPECT_STREQ(known.Switches()->GetValueName(0, 7), "288-in-1");
}

TEST(BoardBmcFk23cTest, LoadedSwitchValueStaysInRange) {
  CrcBench bench({FK23C, 512, 256}, CRC_8_IN_1);
  ASSERT_NE(bench.Switches(), nullptr);
  // A nonzero outer CHR bank goes into the state, so that its return can be told from a cleared
  // register.
  bench.Poke(0x5012, 0x01);
  std::string state = bench.SaveState();

  // The search for REG starts at the BFK chunk, because chunk names repeat and an earlier REG
  // could belong to another part of the board.
  const std::size_t reg = FpBoardBench::FindChunk(state, "REG", FpBoardBench::FindChunk(state, "BFK"));
  ASSERT_NE(reg, std::string::npos);
  // The byte holds the latch in bits 0-1 and the switch value from bit 2 up. Value 7 doesn't exist
  // on this cart, whose two values are 0 and 1, so loading must bring it down to 1.
  state[reg + 8] = static_cast<char>(7 << 2 | 0x3);
  bench.Poke(0x5012, 0x00);
  bench.LoadState(state);
  EXPECT_EQ(bench.Switches()->GetValue(0), 1u);

  // The registers came back with it; the latch was masked to its two bits.
  const std::string again = bench.SaveState();
  EXPECT_EQ(static_cast<std::uint8_t>(again[reg + 2]), 0x01u);
  // The offset from the first state still fits, as both states have the same layout. The expected
  // byte is 1 << 2 | 3 = 0x07, where 0x1F was loaded.
  EXPECT_EQ(static_cast<std::uint8_t>(again[reg + 8]), (1u << 2) | 0x3u);
}

}  // namespace
}  // namespace ZvrTest
