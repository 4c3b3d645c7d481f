// The keyboards' matrix scans and the data recorder: its tape levels, its rate, its size cap,
// its tape kept through the file callback, and its state.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

#include "api/ZvrApiTapeRecorder.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"
#include "core/input/ZvrInpDoremikkoKeyboard.hpp"
#include "core/input/ZvrInpFamilyKeyboard.hpp"
#include "core/input/ZvrInpSuborKeyboard.hpp"
#include "tests/unit/ZvrProgramRunner.hpp"

namespace Vud {
namespace Core {
namespace Input {
namespace {

using Rows = std::vector<std::pair<unsigned, unsigned>>;

// Scans the keyboards' key matrix by hand, with callbacks that log each row and column asked for
// and answer with a known pattern. A write selects the row and column, and the following read
// makes the keyboard ask its callback. The second fixture puts a keyboard into a running machine,
// where a program does the scanning and the data recorder plays or records a tape that the file
// callback supplies or takes away. Tape tests measure time in console frames, and state tests
// write chunks by hand to reach values that a normal run would not.
class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each key group answers with its own pattern, and the scan is logged.
    Controllers::FamilyKeyboard::callback.Set(&Scan<Controllers::FamilyKeyboard>, &scanned);
    Controllers::SuborKeyboard::callback.Set(&Scan<Controllers::SuborKeyboard>, &scanned);
  }

  // The callbacks are static and hold a pointer to this fixture's log, so they must go before the
  // fixture does. The Doremikko one is set by a single test and cleared here too.
  void TearDown() override {
    Controllers::FamilyKeyboard::callback.Unset();
    Controllers::SuborKeyboard::callback.Unset();
    Controllers::DoremikkoKeyboard::callback.Unset();
  }

  // One template serves both matrix keyboards, since their callbacks differ only in the record
  // type. It fills just the row asked for.
  template <class Kind>
  static bool Scan(void* user, Kind& keyboard, unsigned row, unsigned column) {
    static_cast<Rows*>(user)->emplace_back(row, column);
    keyboard.parts[row] = static_cast<std::uint8_t>(Pattern(row, column));
    return true;
  }

  // Keeps the answer on bits 1 to 4. Row 3, column 1 gives 7 << 1 = 0x0E; from row 8 on the
  // patterns repeat.
  static std::uint32_t Pattern(unsigned row, unsigned column) { return ((row * 2 + column) << 1) & 0x1E; }

  Cpu cpu;
  Controllers controllers;
  Rows scanned;
};

TEST_F(KeyboardTest, RowsAdvanceOnEachFallOfTheColumnBit) {
  FamilyKeyboard keyboard(cpu, false);
  keyboard.Reset();
  keyboard.BeginFrame(&controllers);
  // Bit 2 enables the matrix, bit 1 is the column and bit 0 returns to row 0. Each 0x06 to 0x04
  // drops the column bit and moves one row on, up to row 2; then 0x05 starts again at row 0.
  for (std::uint32_t data : {0x04u, 0x06u, 0x04u, 0x06u, 0x04u, 0x05u, 0x06u}) {
    keyboard.Poke(data);
    keyboard.Peek(1);
  }
  EXPECT_EQ(scanned, (Rows{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {0, 0}, {0, 1}}));
  keyboard.Poke(0x02);
  keyboard.Poke(0x00);
  keyboard.Peek(1);
  EXPECT_EQ(scanned.back(), (std::pair<unsigned, unsigned>{0, 1})) << "bit 2 clear leaves the matrix alone";
  EXPECT_EQ(keyboard.Peek(0), 0u) << "no recorder, no tape bit";
}

TEST_F(KeyboardTest, RowsPastTheKeysReadAllUpWithoutAsking) {
  struct Case {
    bool subor;
    unsigned rows, selectable;
  };
  // The scan can select more rows than have keys: 10 against 9 on the family keyboard, 13 against
  // 10 on the Subor.
  for (const Case& c : {Case{false, 9, 10}, Case{true, 10, 13}}) {
    FamilyKeyboard family(cpu, false);
    SuborKeyboard subor(cpu);
    Device& keyboard = c.subor ? static_cast<Device&>(subor) : family;
    keyboard.Reset();
    keyboard.BeginFrame(&controllers);
    keyboard.Poke(0x05);
    // One step more than the selectable rows, so the last pass must wrap to row 0. The first 0x04
    // follows 0x05, where the column bit was already low, so it does not leave row 0.
    for (unsigned row = 0; row < c.selectable + 1; ++row) {
      scanned.clear();
      keyboard.Poke(0x04);
      const std::uint32_t left = keyboard.Peek(1);
      keyboard.Poke(0x06);
      const std::uint32_t right = keyboard.Peek(1);
      const unsigned selected = row % c.selectable;
      if (selected < c.rows) {
        // A pressed key reads as 0, so the pattern comes back inverted. Row 3 on the right has
        // 0x0E pressed and reads 0x10.
        EXPECT_EQ(left, ~Pattern(selected, 0) & 0x1E) << c.subor << " row " << row;
        EXPECT_EQ(right, ~Pattern(selected, 1) & 0x1E) << c.subor << " row " << row;
        EXPECT_EQ(scanned.size(), 2u);
      } else {
        // Joins both halves into one value, so that a single check covers left and right.
        EXPECT_EQ(left | right << 8, 0x1E1Eu) << c.subor << " row " << row;
        // The callback is not asked for a row without keys, so it is never handed a row number
        // that its parts do not cover.
        EXPECT_TRUE(scanned.empty()) << c.subor << " row " << row;
      }
    }
    keyboard.BeginFrame(nullptr);
    EXPECT_EQ(keyboard.Peek(1), 0x1Eu) << "no record: all keys up";
  }
}

TEST_F(KeyboardTest, DoremikkoStepsGroupsAndAlternatesHalves) {
  std::vector<std::pair<unsigned, unsigned>> asked;
  Controllers::DoremikkoKeyboard::callback.Set(
      [](void* user, Controllers::DoremikkoKeyboard& keys, unsigned part, unsigned mode) {
        static_cast<Rows*>(user)->emplace_back(part, mode);
        keys.keys = 0xFF;
        return true;
      },
      &asked);
  DoremikkoKeyboard keyboard(cpu);
  keyboard.Reset();
  // Here a pressed key reads as 1, the reverse of the matrix keyboards, so no record gives 0 and
  // not 0x1E.
  EXPECT_EQ(keyboard.Peek(1), 0u) << "no record";
  keyboard.BeginFrame(&controllers);
  keyboard.Poke(0x02);
  EXPECT_EQ(keyboard.Peek(1), 0x1Eu);
  // Reading twice without a write moves from the first half of the group to the second, logged as
  // mode 0 and then 1.
  keyboard.Peek(1);
  // A rise of bit 0 while bit 1 stays high steps to the next group. Dropping bit 1 and raising it
  // again, as done further down, goes back to group 0.
  keyboard.Poke(0x03);
  keyboard.Peek(1);
  keyboard.Poke(0x02);
  keyboard.Poke(0x03);
  keyboard.Peek(1);
  keyboard.Poke(0x00);
  keyboard.Poke(0x02);
  keyboard.Peek(1);
  EXPECT_EQ(asked, (Rows{{0, 0}, {0, 1}, {1, 0}, {2, 0}, {0, 0}})) << "each new group starts with its first half";
  EXPECT_EQ(keyboard.Peek(0), 0u);
}

TEST_F(KeyboardTest, MatrixStateRoundTripsAndHostileRowsBecomeRowZero) {
  struct Case {
    bool subor;
    std::uint8_t packed;
    unsigned row, column;
  };
  // The column is bit 0 and the row lies above it. Row 9 has no keys but can be selected, so it is
  // kept. 10 << 1 | 1 names a row past the end, which becomes row 0 with its column still 1; 0xFF
  // is row 127 and ends the same way.
  const Case cases[] = {{false, 2 << 1 | 1, 2, 1}, {false, 9 << 1, 9, 0}, {false, 10 << 1 | 1, 0, 1},
                        {true, 12 << 1, 12, 0},   {true, 13 << 1, 0, 0},  {true, 0xFF, 0, 1}};
  for (const Case& c : cases) {
    FamilyKeyboard family(cpu, false);
    SuborKeyboard subor(cpu);
    Device& keyboard = c.subor ? static_cast<Device&>(subor) : family;
    keyboard.Reset();
    std::stringstream stream;
    State::Saver saver(&stream, false, false);
    // The Subor keyboard stores the byte directly in its chunk. The family keyboard wraps it in a
    // chunk of its own, as its state can also hold the recorder's.
    if (c.subor)
      saver.Begin(ChunkId("SKX")).Write8(c.packed).End();
    else
      saver.Begin(ChunkId("FBX")).Begin(ChunkId("KBD")).Write8(c.packed).End().End();
    State::Loader loader(&stream, false);
    keyboard.LoadState(loader, loader.Begin() & 0xFFFF);
    loader.End();

    std::stringstream again;
    State::Saver resaver(&again, false, false);
    keyboard.SaveState(resaver, Device::EXPANSION_PORT_ID);
    const std::string bytes = again.str();
    ASSERT_FALSE(bytes.empty());
    // The packed byte is the last one written in both layouts, so the end of the stream shows the
    // row and column that were accepted.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes.back()), c.column | c.row << 1) << c.subor << " " << int{c.packed};
  }
}

// A console scanning the keyboard each frame, with the recorder's tape served by the file
// callback as a frontend would.
class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Api::User::fileIoCallback.Set(&Serve, this);
    Api::TapeRecorder::eventCallback.Set(
        [](void* user, Api::TapeRecorder::Event event) { static_cast<RecorderTest*>(user)->events.push_back(event); },
        this);
  }

  // Runs before the runner is destroyed, so a keyboard still plugged in no longer reaches Serve
  // when it goes. A test that wants to see the saved tape deletes the keyboard itself.
  void TearDown() override {
    Api::User::fileIoCallback.Unset();
    Api::TapeRecorder::eventCallback.Unset();
  }

  static void Serve(void* user, Api::User::File& request) {
    auto& test = *static_cast<RecorderTest*>(user);
    // With no tape set, the request is left unanswered, which the keyboard takes as an empty
    // recorder.
    if (request.GetAction() == Api::User::File::LOAD_TAPE && !test.tape.empty()) {
      request.SetContent(test.tape.data(), test.tape.size());
    } else if (request.GetAction() == Api::User::File::SAVE_TAPE) {
      const void* data = nullptr;
      unsigned long size = 0;
      request.GetContent(data, size);
      const auto* bytes = static_cast<const std::uint8_t*>(data);
      // Copies the bytes into the fixture, so they can be checked after the keyboard is gone.
      test.saved.assign(bytes, bytes + size);
    }
  }

  // Builds the keyboard with its recorder and replaces the device on the port. Tests that need a
  // tape fill it before this call. The returned reference ends with the device, so it must not be
  // used once the port is given another one.
  FamilyKeyboard& Plug() {
    auto* keyboard = new FamilyKeyboard(runner.machine.cpu, true);
    delete runner.machine.expansion;
    runner.machine.expansion = keyboard;
    keyboard->Reset();
    return *keyboard;
  }

  // Puts the device on the expansion port and lets the program scan it for three frames.
  void Scan(Device* device) {
    delete runner.machine.expansion;
    runner.machine.expansion = device;
    device->Reset();
    runner.RunFrames(3);
  }

  // Samples the recorder takes in count frames of the console.
  double Samples(unsigned frames) const {
    const Cpu& cpu = runner.machine.cpu;
    // Cycles times divider over the clock base is the time in seconds, and 32000 is the sample
    // rate. Sixty NTSC frames last about 0.9984 seconds, or some 31947 samples. Converting to
    // double first keeps the product from overflowing an integer.
    return static_cast<double>(frames) * cpu.GetFrameCycles() * cpu.GetClockDivider() * 32000.0 / cpu.GetClockBase();
  }

  std::vector<std::uint8_t> tape;
  std::vector<std::uint8_t> saved;
  std::vector<Api::TapeRecorder::Event> events;
  // Declared last and so destroyed first, while the vectors above still exist.
  Zvr::Test::ProgramRunner runner{Zvr::Test::ProgramRunner::Fixture("input_keyboard")};
};

TEST_F(RecorderTest, TheProgramScansTheMatrixThroughTheMachine) {
  Controllers::FamilyKeyboard::callback.Set(
      [](void*, Controllers::FamilyKeyboard& keyboard, unsigned row, unsigned column) {
        // Only the right column has a key down, on a bit that moves with the row from 1 to 4, so a
        // swapped column or a missed step shows.
        keyboard.parts[row] = static_cast<std::uint8_t>(column ? 1 << (row % 4 + 1) : 0);
        return true;
      },
      nullptr);
  Plug();
  runner.RunFrames(3);
  // Cleared here because this fixture's TearDown handles only the file and event callbacks.
  Controllers::FamilyKeyboard::callback.Unset();
  ASSERT_GT(runner.Ram(0x140), 0u);
  for (unsigned row = 0; row < 13; ++row) {
    // The program steps through 13 rows but this matrix wraps after 10, so the last three repeat
    // rows 0 to 2.
    const unsigned selected = row % 10;
    EXPECT_EQ(runner.Ram(0x100 + 2 * row) & 0x1E, 0x1Eu) << row;
    // Row 5 has bit 2 pressed and reads 0x1E & ~0x04 = 0x1A. Row 9 has no keys and reads all up.
    EXPECT_EQ(runner.Ram(0x101 + 2 * row) & 0x1E, selected < 9 ? 0x1E & ~(1U << (selected % 4 + 1)) : 0x1Eu) << row;
  }
}

TEST_F(RecorderTest, TheProgramScansTheSuborMatrixAndThePianoThroughTheMachine) {
  Controllers::SuborKeyboard::callback.Set(
      [](void*, Controllers::SuborKeyboard& keyboard, unsigned row, unsigned column) {
        // This time the keys are in the left column, so the right one must read all up.
        keyboard.parts[row] = static_cast<std::uint8_t>(column ? 0 : 1 << (row % 4 + 1));
        return true;
      },
      nullptr);
  Scan(new SuborKeyboard(runner.machine.cpu));
  Controllers::SuborKeyboard::callback.Unset();
  for (unsigned row = 0; row < 13; ++row) {
    EXPECT_EQ(runner.Ram(0x100 + 2 * row) & 0x1E, row < 10 ? 0x1E & ~(1U << (row % 4 + 1)) : 0x1Eu) << row;
    EXPECT_EQ(runner.Ram(0x101 + 2 * row) & 0x1E, 0x1Eu) << row;
  }

  // The piano: the $07 that ends each frame steps to group 1, which the first read sees; then
  // every $06 returns to group 0 and its first half, and the read after the next $04 gives the
  // second half.
  Controllers::DoremikkoKeyboard::callback.Set(
      [](void*, Controllers::DoremikkoKeyboard& keys, unsigned part, unsigned mode) {
        keys.keys = part == 0 ? (mode ? 0x12 : 0x0C) : 0;
        return true;
      },
      nullptr);
  Scan(new DoremikkoKeyboard(runner.machine.cpu));
  Controllers::DoremikkoKeyboard::callback.Unset();
  EXPECT_EQ(runner.Ram(0x100) & 0x1E, 0u);
  // Odd reads see the first half of group 0 and even reads the second, through all 13 pairs.
  for (unsigned n = 1; n < 26; ++n) EXPECT_EQ(runner.Ram(0x100 + n) & 0x1E, n % 2 ? 0x0Cu : 0x12u) << n;
}

TEST_F(RecorderTest, RecordsAt32000SamplesASecondWhatTheProgramWrites) {
  FamilyKeyboard& keyboard = Plug();
  runner.RunFrames(2);
  EXPECT_EQ(keyboard.RecordTape(), Success);
  // The refused calls must change nothing: the list of events at the end holds just one start and
  // one stop.
  EXPECT_EQ(keyboard.RecordTape(), NothingToDo);
  EXPECT_EQ(keyboard.PlayTape(), NotReady) << "busy recording";
  runner.RunFrames(60);
  EXPECT_EQ(keyboard.StopTape(), Success);
  EXPECT_EQ(keyboard.StopTape(), NothingToDo);
  EXPECT_TRUE(keyboard.IsTapePlayable());
  // Destroying the keyboard hands its tape to the file callback. A plain device takes its place at
  // once, so the machine is not left with a deleted pointer.
  delete runner.machine.expansion;
  runner.machine.expansion = new Device(runner.machine.cpu);

  // Two samples of slack allow for where within a sample the recording starts and stops.
  EXPECT_NEAR(static_cast<double>(saved.size()), Samples(60), 2.0) << "the tape reached the file callback";
  const auto highs = std::count(saved.begin(), saved.end(), std::uint8_t{144});
  const auto lows = std::count(saved.begin(), saved.end(), std::uint8_t{112});
  // The tape holds two levels and nothing between them: 144 for a high output and 112 for a low
  // one.
  EXPECT_EQ(static_cast<std::size_t>(highs + lows), saved.size());
  EXPECT_GT(lows, 0) << "during the scan the last write is $04 or $06";
  EXPECT_GT(highs, 20 * lows) << "between scans it is $07";
  EXPECT_EQ(events, (std::vector<Api::TapeRecorder::Event>{Api::TapeRecorder::EVENT_RECORDING,
                                                            Api::TapeRecorder::EVENT_STOPPED}));
}

// A tape holds time, not CPU cycles: a second recorded on an NTSC console (60.0988 frames a
// second) plays for a second on a PAL one (50.007 frames a second).
TEST_F(RecorderTest, ATapeRecordedOnNtscPlaysAsLongOnPal) {
  FamilyKeyboard& keyboard = Plug();
  runner.RunFrames(1);
  ASSERT_EQ(keyboard.RecordTape(), Success);
  runner.RunFrames(60);
  ASSERT_EQ(keyboard.StopTape(), Success);
  // The keyboard stays plugged in through the switch and the reset, so the same tape meets a
  // console with another clock.
  runner.machine.SwitchMode();
  runner.machine.Reset(true);
  ASSERT_EQ(runner.machine.GetRegion(), REGION_PAL);
  ASSERT_EQ(keyboard.PlayTape(), Success);
  // 0.9984 seconds of tape: 49.9 PAL frames.
  runner.RunFrames(49);
  EXPECT_TRUE(keyboard.IsTapePlaying());
  runner.RunFrames(2);
  EXPECT_TRUE(keyboard.IsTapeStopped());
}

TEST_F(RecorderTest, AStateSavedWhilePlayingOnNtscResumesAtTheSameTapeTimeOnPal) {
  tape.assign(FamilyKeyboard::DataRecorder::SAMPLE_RATE, 200);
  FamilyKeyboard& keyboard = Plug();
  ASSERT_EQ(keyboard.PlayTape(), Success);
  runner.RunFrames(30);
  std::stringstream stream;
  State::Saver saver(&stream, false, false);
  keyboard.SaveState(saver, '0');
  runner.machine.SwitchMode();
  runner.machine.Reset(true);
  State::Loader loader(&stream, false);
  // Loaded after the switch, so the tape clock saved on NTSC has to be converted to the PAL one.
  // Thirty NTSC frames had used up about 0.4992 of the one second.
  keyboard.LoadState(loader, loader.Begin() & 0xFFFF);
  loader.End();
  ASSERT_TRUE(keyboard.IsTapePlaying());
  // Half a second of tape was left: 25.04 PAL frames.
  runner.RunFrames(24);
  EXPECT_TRUE(keyboard.IsTapePlaying());
  runner.RunFrames(2);
  EXPECT_TRUE(keyboard.IsTapeStopped());
}

TEST_F(RecorderTest, PlaysTheLoadedTapeWithADeadBandAndStopsAtItsEnd) {
  struct Segment {
    std::uint8_t level;
    std::uint32_t bit;
  };
  // Each segment lasts four frames; the bit the program reads at the end of the fourth.
  const Segment segments[] = {{200, 2}, {120, 2}, {116, 0}, {139, 0}, {140, 2}};
  const std::size_t length = static_cast<std::size_t>(Samples(4));
  for (const Segment& s : segments) tape.insert(tape.end(), length, s.level);
  FamilyKeyboard& keyboard = Plug();
  runner.RunFrames(1);
  EXPECT_EQ(keyboard.PlayTape(), Success);
  for (const Segment& s : segments) {
    runner.RunFrames(4);
    EXPECT_EQ(runner.Ram(0x130) & 2, s.bit) << int{s.level};
  }
  // The five segments fill 20 frames less a few samples, so one more frame is sure to pass the
  // end.
  runner.RunFrames(1);
  EXPECT_TRUE(keyboard.IsTapeStopped());
  EXPECT_EQ(events, (std::vector<Api::TapeRecorder::Event>{Api::TapeRecorder::EVENT_PLAYING,
                                                            Api::TapeRecorder::EVENT_STOPPED}));
  EXPECT_EQ(keyboard.PlayTape(), Success) << "the tape is still there";
}

TEST_F(RecorderTest, AnEmptyTapeDoesNotPlay) {
  FamilyKeyboard& keyboard = Plug();
  EXPECT_FALSE(keyboard.IsTapePlayable());
  EXPECT_EQ(keyboard.PlayTape(), NotReady);
  EXPECT_EQ(keyboard.StopTape(), NothingToDo);
  // A refused play or stop raises no event.
  EXPECT_TRUE(events.empty());
  // A keyboard built without a recorder answers with the same codes as one with an empty tape.
  FamilyKeyboard bare(runner.machine.cpu, false);
  EXPECT_EQ(bare.PlayTape(), NotReady);
  EXPECT_EQ(bare.RecordTape(), NotReady);
  EXPECT_EQ(bare.StopTape(), NothingToDo);
}

TEST_F(RecorderTest, RecordingStopsAtFourMegabytes) {
  FamilyKeyboard& keyboard = Plug();
  // Starts 100 samples below the cap through a loaded state, since recording that far would take
  // more than two minutes of console time.
  std::vector<std::uint8_t> full(FamilyKeyboard::DataRecorder::MAX_LENGTH - 100, 112);
  std::stringstream stream;
  State::Saver saver(&stream, false, false);
  saver.Begin(ChunkId("FBX")).Begin(ChunkId("DTR"));
  // The clock multiplier is the one for this console, its divider times the sample rate.
  saver.Begin(ChunkId("REC")).Write8(7).Write32(0).Write32(runner.machine.cpu.GetClockDivider() * 32000).End();
  saver.Begin(ChunkId("DAT")).Write32(static_cast<std::uint32_t>(full.size())).Compress(full.data(), full.size()).End();
  saver.End().End();
  State::Loader loader(&stream, false);
  keyboard.LoadState(loader, loader.Begin() & 0xFFFF);
  loader.End();
  ASSERT_TRUE(keyboard.IsTapeRecording());
  // Two frames are over a thousand samples, far more than the 100 that still fit.
  runner.RunFrames(2);
  EXPECT_TRUE(keyboard.IsTapeStopped());
  delete runner.machine.expansion;
  runner.machine.expansion = new Device(runner.machine.cpu);
  // The tape is filled to the cap exactly, and what was recorded up to there is still saved.
  EXPECT_EQ(saved.size(), std::size_t{FamilyKeyboard::DataRecorder::MAX_LENGTH});
}

// The tape clock of a state is rescaled and bounded: a hostile clock neither stalls the tape
// nor lets it race.
TEST_F(RecorderTest, StateClockIsRescaledAndBounded) {
  tape.assign(static_cast<std::size_t>(Samples(3)), 200);
  struct Case {
    std::uint32_t cycles, multiplier;
  };
  // The cases are a clock far beyond one sample, the same clock with a multiplier of zero, which
  // cannot serve as a divisor, and a multiplier at the top of its range.
  for (const Case& c : {Case{0xFFFFFFFF, 1}, Case{0xFFFFFFFF, 0}, Case{12345, 0xFFFFFFFF}}) {
    FamilyKeyboard& keyboard = Plug();
    std::stringstream stream;
    State::Saver saver(&stream, false, false);
    saver.Begin(ChunkId("FBX")).Begin(ChunkId("DTR"));
    // Position 0, a low level, then the clock and the multiplier it was measured with.
    saver.Begin(ChunkId("PLY")).Write32(0).Write8(0).Write32(c.cycles).Write32(c.multiplier).End();
    saver.End().End();
    State::Loader loader(&stream, false);
    keyboard.LoadState(loader, loader.Begin() & 0xFFFF);
    loader.End();
    ASSERT_TRUE(keyboard.IsTapePlaying());
    // The tape is three frames long, so five are enough unless the loaded clock holds it up.
    runner.RunFrames(5);
    EXPECT_TRUE(keyboard.IsTapeStopped()) << c.cycles << " " << c.multiplier;
  }
}

TEST_F(RecorderTest, TapeSizesOutsideTheCapAreIgnored) {
  // An empty tape, one byte over the cap, and the largest size the field can hold.
  for (std::uint32_t size : {0u, FamilyKeyboard::DataRecorder::MAX_LENGTH + 1, 0xFFFFFFFFu}) {
    FamilyKeyboard& keyboard = Plug();
    std::stringstream stream;
    State::Saver saver(&stream, false, false);
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    saver.Begin(ChunkId("FBX")).Begin(ChunkId("DTR"));
    // The data is four bytes in each case; just the size in front of it is wrong.
    saver.Begin(ChunkId("DAT")).Write32(size).Compress(bytes, sizeof bytes).End();
    saver.End().End();
    State::Loader loader(&stream, false);
    keyboard.LoadState(loader, loader.Begin() & 0xFFFF);
    // A refused size must still leave the loader able to close the chunk, so the rest of a state
    // could go on loading.
    EXPECT_NO_THROW(loader.End());
    EXPECT_FALSE(keyboard.IsTapePlayable()) << size;
  }
}

TEST_F(RecorderTest, PlayingStateResumesWhereItWasSaved) {
  // A square wave of 500 samples high and 500 low. A frame is about 532 samples, so the bit
  // depends on the exact tape position.
  for (std::size_t n = 0; n < static_cast<std::size_t>(Samples(6)); ++n) tape.push_back(n % 1000 < 500 ? 200 : 50);
  FamilyKeyboard& keyboard = Plug();
  runner.RunFrames(1);
  ASSERT_EQ(keyboard.PlayTape(), Success);
  runner.RunFrames(2);
  std::stringstream stream;
  State::Saver saver(&stream, false, false);
  // Saves the whole machine, so the program and the tape go back to the same moment together.
  runner.machine.SaveState(saver);
  std::vector<std::uint32_t> first, second;
  for (unsigned n = 0; n < 3; ++n) {
    runner.RunFrame();
    first.push_back(runner.Ram(0x130) & 2);
  }
  State::Loader loader(&stream, false);
  ASSERT_TRUE(runner.machine.LoadState(loader, false));
  for (unsigned n = 0; n < 3; ++n) {
    runner.RunFrame();
    second.push_back(runner.Ram(0x130) & 2);
  }
  EXPECT_EQ(second, first);
  // Two frames before the save and three after it make five of the tape's six, so it must still be
  // running.
  EXPECT_TRUE(keyboard.IsTapePlaying());
}

}  // namespace
}  // namespace Input
}  // namespace Core
}  // namespace Vud
