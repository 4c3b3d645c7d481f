// Multicarts switched by the reset button: each soft reset moves on, a power-on starts over.

#include <gtest/gtest.h>

#include <string>

#include "ZvrBoardCaseTable.hpp"

namespace ZvrTest {
namespace {

// Presses the simulated reset button as table steps and checks which banks the board shows next;
// the count of presses, or the mode, lives in the board and a hard reset puts it back to the
// start. The second test shows that this hidden mode also travels with a saved state.
constexpr BoardType::Id RESETBASED = 0x3C330000;
constexpr BoardType::Id B22GAMES = 0xE67002A0;

TEST(BoardBmcResetSwitchTest, ResetsPickTheGame) {
  // In the 22 games cart the multicart part begins at 16K bank 8, after the 128K single game: 0x25
  // selects 8 + 5 = 13 twice, and 0x46 the pair 14 and 15.
  RunCases({
      {"4-in-1 powers on in game 0", {RESETBASED, 64, 32}, {}, {0, 0}, {0}},
      {"4-in-1 three presses show game 3", {RESETBASED, 64, 32}, {SOFT, SOFT, SOFT}, {3, 3}, {3}},
      {"4-in-1 the fourth press comes back to game 0", {RESETBASED, 64, 32}, {SOFT, SOFT, SOFT, SOFT}, {0, 0}, {0}},
      {"4-in-1 power-on starts over", {RESETBASED, 64, 32}, {SOFT, SOFT, HARD}, {0, 0}, {0}},
      {"4-in-1 has no register", {RESETBASED, 64, 32}, {SOFT, W(0x8000, 0x03), W(0xFFFF, 0x00)}, {1, 1}, {1}},

      {"22 games powers on in the multicart part", {B22GAMES, 1024, 0}, {}, {8, 39}, {}},
      {"22 games a press shows the single game", {B22GAMES, 1024, 0}, {SOFT}, {0, 7}, {}, "0101"},
      {"22 games a second press returns to the menu", {B22GAMES, 1024, 0}, {SOFT, SOFT}, {8, 39}, {}},
      {"22 games 16K games in the multicart part", {B22GAMES, 1024, 0}, {W(0x8000, 0x25)}, {13, 13}, {}, "0011"},
      {"22 games 32K games in the multicart part", {B22GAMES, 1024, 0}, {W(0x8000, 0x46)}, {14, 15}, {}, "0101"},
      {"22 games the single game is UxROM-like", {B22GAMES, 1024, 0}, {SOFT, W(0x8000, 0x0D)}, {5, 7}, {}, "0101"},
  });
}

TEST(BoardBmcResetSwitchTest, StateKeepsTheModeForTheNextPress) {
  FpBoardBench bench({B22GAMES, 1024, 0});
  ASSERT_TRUE(bench.board);
  bench.SoftReset();
  const std::string single = bench.SaveState();
  // Goes back to the multicart part, so the single-game mode can come only from the loaded state.
  bench.PowerOn();
  bench.LoadState(single);
  EXPECT_EQ(bench.SaveState(), single);
  bench.SoftReset();
  // From the restored single game a press leads to the multicart part, 16K banks 8 and 39, or 8K
  // banks 16 and 78. If the load had lost the mode, the press would show the single game, 0 and
  // 14.
  EXPECT_EQ(bench.PrgBank(0x8000), 16u);
  EXPECT_EQ(bench.PrgBank(0xC000), 78u);
}

}  // namespace
}  // namespace ZvrTest
