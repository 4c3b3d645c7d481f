// The Family BASIC cartridge: where its W-RAM sits, and the backup switch that keeps or
// discards it.

#include <gtest/gtest.h>

#include <cstdint>

#include "ZvrFpBoardHarness.hpp"
#include "core/ZvrDipSwitches.hpp"

namespace ZvrTest {
namespace {

// Drives two W-RAM sizes of one board through the bench's peeks and pokes, and works the backup
// switch through the board's device query. Each test builds a fresh bench, so neither W-RAM
// contents nor a switch position carry over. Power-off is sent straight to the board as an event,
// while a later power-on goes through the bench.
constexpr BoardType::Id FB_02 = 0x00214000;  // 2K
constexpr BoardType::Id FB_04 = 0x00216000;  // 4K

// The cast is unchecked, so call this only for a board that has built and offers the DIP switch
// device.
Vud::Core::DipSwitches& Switch(FpBoardBench& bench) {
  return *static_cast<Vud::Core::DipSwitches*>(bench.board->QueryDevice(Board::DEVICE_DIP_SWITCHES));
}

TEST(BoardFamilyBasicTest, WramWindowBySize) {
  struct Case {
    BoardType::Id id;
    std::uint32_t first, last, outside;
  } const cases[] = {{FB_04, 0x6000, 0x6FFF, 0x7000}, {FB_02, 0x7000, 0x77FF, 0x7800}};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    FpBoardBench bench({c.id, 32, 8});
    ASSERT_TRUE(bench.board);
    bench.Poke(c.first, 0x11);
    bench.Poke(c.last, 0x22);
    bench.Poke(c.outside, 0x33);
    EXPECT_EQ(bench.Peek(c.first), 0x11u);
    EXPECT_EQ(bench.Peek(c.last), 0x22u);
    // An unmapped read gives the high byte of its address: $7000 on the 4K board reads 0x70, not
    // the 0x33 just poked.
    EXPECT_EQ(bench.Peek(c.outside), c.outside >> 8);
  }
}

TEST(BoardFamilyBasicTest, SwitchDescribesItself) {
  FpBoardBench bench({FB_04, 32, 8});
  ASSERT_TRUE(bench.board);
  Vud::Core::DipSwitches& backup = Switch(bench);
  EXPECT_EQ(backup.NumDips(), 1u);
  EXPECT_EQ(backup.NumValues(0), 2u);
  EXPECT_STREQ(backup.GetDipName(0), "Backup Switch");
  EXPECT_STREQ(backup.GetValueName(0, 0), "Off");
  EXPECT_STREQ(backup.GetValueName(0, 1), "On");
  EXPECT_EQ(backup.GetValue(0), 0u);
}

TEST(BoardFamilyBasicTest, SwitchOnProtectsAndKeepsTheWram) {
  FpBoardBench bench({FB_04, 32, 8});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x6123, 0x5A);
  // The byte has to be stored first, because the switch also blocks writes once it is on.
  Switch(bench).SetValue(0, 1);
  EXPECT_EQ(Switch(bench).GetValue(0), 1u);

  bench.Poke(0x6123, 0x00);
  EXPECT_EQ(bench.Peek(0x6123), 0x5Au);
  bench.board->Sync(Board::EVENT_POWER_OFF, nullptr);
  EXPECT_EQ(bench.Peek(0x6123), 0x5Au);
}

TEST(BoardFamilyBasicTest, SwitchOffDiscardsTheWramAtPowerOffAndOnLaterPowerOns) {
  FpBoardBench bench({FB_04, 32, 8});
  ASSERT_TRUE(bench.board);
  bench.Poke(0x6123, 0x5A);
  bench.board->Sync(Board::EVENT_POWER_OFF, nullptr);
  EXPECT_EQ(bench.Peek(0x6123), 0x00u);

  bench.Poke(0x6123, 0x5A);
  bench.PowerOn();  // not the first reset: discarded again
  EXPECT_EQ(bench.Peek(0x6123), 0x00u);
}

TEST(BoardFamilyBasicTest, SwitchPositionSurvivesAState) {
  FpBoardBench bench({FB_02, 32, 8});
  ASSERT_TRUE(bench.board);
  Switch(bench).SetValue(0, 1);
  const std::string saved = bench.SaveState();
  // Moved back to off, so that the 1 read below can only come from the loaded state.
  Switch(bench).SetValue(0, 0);
  bench.LoadState(saved);
  EXPECT_EQ(Switch(bench).GetValue(0), 1u);
}

}  // namespace
}  // namespace ZvrTest
