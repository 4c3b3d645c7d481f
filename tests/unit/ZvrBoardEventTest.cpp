// The competition board: its PRG wiring, the countdown IRQ, the DIP switches and the text
// with the time left.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ZvrFpBoardHarness.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrDipSwitches.hpp"

namespace ZvrTest {
namespace {

constexpr BoardType::Id EVENT = 0x69508290;

void WriteSerial(FpBoardBench& bench, std::uint32_t address, std::uint32_t value) {
  // The register takes one bit per write, lowest first, and acts on the fifth: 0x04 goes out as 0,
  // 0, 1, 0, 0. Fewer than five writes would leave a partial value that shifts the next one.
  for (std::uint32_t bit = 0; bit < 5; ++bit) bench.Poke(address, value >> bit & 0x1);
}

Vud::Core::DipSwitches& Switches(FpBoardBench& bench) {
  // The result is dereferenced unchecked, so callers must first assert that the event board was
  // built.
  return *static_cast<Vud::Core::DipSwitches*>(bench.board->QueryDevice(Board::DEVICE_DIP_SWITCHES));
}

std::uint32_t Countdown(const FpBoardBench& bench) {
  const std::string state = bench.SaveState();
  // The search for IRQ starts at the EVT chunk, so a chunk of the same name earlier in the state
  // is not picked up.
  const std::size_t at = FpBoardBench::FindChunk(state, "IRQ", FpBoardBench::FindChunk(state, "EVT"));
  std::uint32_t count = 0;
  // The count is stored lowest byte first, so reading starts at the last byte. The cast to
  // unsigned stops bytes of 0x80 and above from being sign-extended.
  for (int i = 3; i >= 0; --i) count = count << 8 | static_cast<std::uint8_t>(state[at + i]);
  return count;
}

// Counterpart of Countdown: patches the same four bytes of a fresh state, so a test can load a
// count near zero instead of running for minutes.
std::string WithCountdown(const FpBoardBench& bench, std::uint32_t count) {
  std::string state = bench.SaveState();
  const std::size_t at = FpBoardBench::FindChunk(state, "IRQ", FpBoardBench::FindChunk(state, "EVT"));
  for (int i = 0; i < 4; ++i) state[at + i] = static_cast<char>(count >> (8 * i));
  return state;
}

class Messages {
 public:
  // The callback is global and holds this object's address, so only one instance can listen at a
  // time. Tests declare it ahead of the bench or runner so that it is already listening when they
  // start.
  Messages() { Vud::Api::User::eventCallback.Set(&Catch, this); }
  ~Messages() { Vud::Api::User::eventCallback.Unset(); }

  std::vector<std::string> texts;

 private:
  static void Catch(void* user, Vud::Core::UserEvent event, const void* context) {
    if (event == Vud::Core::EVENT_DISPLAY_TIMER)
      static_cast<Messages*>(user)->texts.emplace_back(static_cast<const char*>(context));
  }
};

TEST(BoardEventTest, SwitchesDescribeThemselves) {
  FpBoardBench bench({EVENT, 256, 0});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.board->QueryDevice(Board::DEVICE_BARCODE_READER), nullptr);

  Vud::Core::DipSwitches& switches = Switches(bench);
  EXPECT_EQ(switches.NumDips(), 2u);
  EXPECT_EQ(switches.NumValues(0), 16u);
  EXPECT_EQ(switches.NumValues(1), 2u);
  EXPECT_STREQ(switches.GetDipName(0), "Time");
  EXPECT_STREQ(switches.GetDipName(1), "Show Time");
  EXPECT_STREQ(switches.GetValueName(0, 0), "5:00.4");
  EXPECT_STREQ(switches.GetValueName(0, 15), "9:42.1");
  EXPECT_STREQ(switches.GetValueName(1, 0), "no");
  // These defaults matter to the later tests: setting 4 gives the 6:14 they expect, and Show Time
  // is on.
  EXPECT_EQ(switches.GetValue(0), 4u);
  EXPECT_EQ(switches.GetValue(1), 1u);
}

TEST(BoardEventTest, PrgWiringOfTheTwoHalves) {
  FpBoardBench bench({EVENT, 256, 0});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.PrgBank(0x8000), 0u);
  EXPECT_EQ(bench.PrgBank(0xE000), 3u);

  // In 0xA000, bit 3 chooses the half and bits 1-2 the 32K bank of the first half, so 0x04 selects
  // bank 2, 8K banks 8 to 11.
  WriteSerial(bench, 0xA000, 0x04);  // first 128K: 32K bank 2
  EXPECT_EQ(bench.PrgBank(0x8000), 8u);
  EXPECT_EQ(bench.PrgBank(0xE000), 11u);

  // The second half starts at 8K bank 16, so 16K bank 3 lies at 16 + 6 = 22 and the last bank at
  // 30.
  WriteSerial(bench, 0xE000, 0x03);
  WriteSerial(bench, 0xA000, 0x08);  // second 128K, last bank fixed
  EXPECT_EQ(bench.PrgBank(0x8000), 22u);
  EXPECT_EQ(bench.PrgBank(0xC000), 30u);

  WriteSerial(bench, 0x8000, 0x08);  // first bank fixed
  EXPECT_EQ(bench.PrgBank(0x8000), 16u);
  EXPECT_EQ(bench.PrgBank(0xC000), 22u);

  WriteSerial(bench, 0x8000, 0x00);  // 32K
  // In 32K mode the low bit of bank 3 is ignored, leaving 32K bank 1 of the second half: 16 + 4 =
  // 20.
  EXPECT_EQ(bench.PrgBank(0x8000), 20u);
}

TEST(BoardEventTest, CountdownStartsFromTheTimeSetting) {
  FpBoardBench bench({EVENT, 256, 0});
  ASSERT_TRUE(bench.board);
  Switches(bench).SetValue(0, 0);
  // The switch is read when the countdown is loaded, so it must be set before power-on. The lower
  // bound allows for the few cycles that pass before the state is taken.
  bench.PowerOn();
  const std::uint32_t count = Countdown(bench);
  EXPECT_LE(count, 0x1FFFFFFFu);
  EXPECT_GT(count, 0x1FFFFFFFu - 100);
}

TEST(BoardEventTest, CountdownRaisesTheIrqAndBitFourAcknowledgesIt) {
  FpBoardBench bench({EVENT, 256, 0});
  ASSERT_TRUE(bench.board);
  bench.LoadState(WithCountdown(bench, 3));
  EXPECT_FALSE(bench.IrqRaised());

  // Time passes here without the board noticing; the timer catches up at the next register write.
  // Eight cycles outlast the count of 3, so it runs out, raises the IRQ and reloads.
  bench.cpu.StealCycles(bench.cpu.GetClock(8));
  WriteSerial(bench, 0xE000, 0x01);  // catches the timer up
  EXPECT_TRUE(bench.IrqRaised());
  EXPECT_GT(Countdown(bench), 0x27000000u);  // reloaded once it had run out

  // Bit 4 drops the IRQ, clears the count and holds it there, so the next eight cycles change
  // nothing.
  WriteSerial(bench, 0xA000, 0x10);
  EXPECT_FALSE(bench.IrqRaised());
  EXPECT_EQ(Countdown(bench), 0u);

  bench.cpu.StealCycles(bench.cpu.GetClock(8));
  WriteSerial(bench, 0xE000, 0x02);
  EXPECT_EQ(Countdown(bench), 0u);
  EXPECT_FALSE(bench.IrqRaised());
}

TEST(BoardEventTest, TimeLeftIsShownOncePerSecondChange) {
  Messages messages;
  FpBoardBench bench({EVENT, 256, 0});
  ASSERT_TRUE(bench.board);

  bench.board->Sync(Board::EVENT_END_FRAME, nullptr);
  // No CPU time passes between the two frames, so the second finds the same time and adds no text.
  bench.board->Sync(Board::EVENT_END_FRAME, nullptr);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "Time left: 6:14");
}

TEST(BoardEventTest, NoTextWhenShowTimeIsOff) {
  Messages messages;
  FpBoardBench bench({EVENT, 256, 0});
  ASSERT_TRUE(bench.board);
  Switches(bench).SetValue(1, 0);
  bench.board->Sync(Board::EVENT_END_FRAME, nullptr);
  EXPECT_TRUE(messages.texts.empty());
}

// The longest PAL settings start above ten minutes; one minute digit shows at most 9:59.
TEST(BoardEventTest, LongPalSettingsShowNineFiftyNine) {
  Messages messages;
  FpBoardBench bench({EVENT, 256, 0});
  ASSERT_TRUE(bench.board);
  // The same count lasts longer on the slower PAL clock, about 1.66 MHz against 1.79 MHz, which
  // takes the setting labelled 9:42.1 past ten minutes.
  bench.cpu.SetModel(Vud::Core::CPU_RP2A07);
  Switches(bench).SetValue(0, 15);
  bench.PowerOn();
  bench.board->Sync(Board::EVENT_END_FRAME, nullptr);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "Time left: 9:59");
}

TEST(BoardEventTest, StateRoundTripsAndReportsTheTimeAgain) {
  Messages messages;
  FpBoardBench bench({EVENT, 256, 0});
  ASSERT_TRUE(bench.board);
  WriteSerial(bench, 0xA000, 0x04);
  bench.board->Sync(Board::EVENT_END_FRAME, nullptr);
  const std::string saved = bench.SaveState();

  // 0x12 both stops the countdown through bit 4 and moves PRG to 32K bank 1, so the load has two
  // things to put back.
  WriteSerial(bench, 0xA000, 0x12);
  bench.LoadState(saved);
  EXPECT_EQ(bench.PrgBank(0x8000), 8u);
  EXPECT_EQ(bench.SaveState(), saved);

  bench.board->Sync(Board::EVENT_END_FRAME, nullptr);
  // Loading forgets which time was shown last, so the unchanged time is reported a second time.
  EXPECT_EQ(messages.texts.size(), 2u);
}

TEST(BoardEventTest, ProgramRunsWhileTheTimeLeftIsShown) {
  Messages messages;
  ProgramRunner runner(ProgramRunner::Fixture("board_event"));
  EXPECT_EQ(runner.BoardName(), "EVENT");
  EXPECT_EQ(runner.RunUntilSet(ProgramRunner::VERDICT, 10), 1u);
  // Sixty frames are about one second, enough for the text to move from 6:14 to 6:13 while the IRQ
  // is still minutes away.
  runner.RunFrames(60);
  ASSERT_GE(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts.front(), "Time left: 6:14");
  EXPECT_EQ(messages.texts.back(), "Time left: 6:13");
  EXPECT_FALSE(runner.machine.cpu.GetIRQ() & Vud::Core::Cpu::IRQ_EXT);
}

}  // namespace
}  // namespace ZvrTest
