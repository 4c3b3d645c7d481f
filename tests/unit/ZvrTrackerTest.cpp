/*
 * Runs machines frame by frame through the tracker and checks what it does with failing frames,
 * movies and rewinding. The rewinder tests record frames from a fixture first, since going back is
 * refused until enough history exists, then turn around and check states, picture and RAM hashes
 * or sound samples. Where the state changes matter, a StateLog is registered before the turn and
 * collects them in order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ZvrSaveStateHarness.hpp"
#include "api/ZvrApiRewinder.hpp"
#include "core/ZvrCheats.hpp"

namespace Vud {
namespace Core {
namespace {

using Testing::Console;

// An image whose frames fail with a chosen result once armed.
class FailingCartridge : public Image {
 public:
  FailingCartridge() : Image(CARTRIDGE) {}
  void Reset(bool) override {}
  void VSync() override {
    if (failure) throw *failure;
  }
  Region GetDesiredRegion() const override { return REGION_NTSC; }
  // Not owned. It points at the test's loop variable and is read on each frame, so that variable
  // has to outlive the frames run.
  const Result* failure = nullptr;
};

TEST(Tracker, AFailingFramePowersOffWithItsResult) {
  for (const Result thrown : {CorruptData, Unsupported}) {
    Machine machine;
    FailingCartridge* cartridge = new FailingCartridge;
    machine.image = cartridge;
    machine.state |= Machine::CARTRIDGE;
    machine.Reset(true);
    // The first frame runs with no failure set, so the result of the next one comes from the armed
    // throw and not from a bad setup.
    EXPECT_EQ(machine.tracker.Execute(machine, nullptr, nullptr, nullptr), Success);
    cartridge->failure = &thrown;
    EXPECT_EQ(machine.tracker.Execute(machine, nullptr, nullptr, nullptr), thrown);
    EXPECT_FALSE(machine.state & Machine::ON);
    // The count is taken after power-off, and the refused frame must not advance it.
    const std::uint32_t frames = machine.tracker.Frame();
    EXPECT_EQ(machine.tracker.Execute(machine, nullptr, nullptr, nullptr), NotReady);
    EXPECT_EQ(machine.tracker.Frame(), frames);
  }
}

TEST(Tracker, MoviesAreRefused) {
  Machine machine;
  std::stringstream movie;
  EXPECT_EQ(machine.tracker.PlayMovie(machine, movie), NotReady);
  EXPECT_EQ(machine.tracker.RecordMovie(machine, movie, false), NotReady);

  Console console = Console::FromFixture("states_demo");
  Machine& loaded = *console.machine;
  loaded.tracker.EnableRewinder(&loaded);
  // 70 frames are more than the 61 that make rewinding possible in a test below, so the NotReady
  // at the end comes from the lost history and not from a short one.
  for (int n = 0; n < 70; ++n) console.Frame();
  EXPECT_EQ(loaded.tracker.StopRewinding(), NothingToDo);
  EXPECT_EQ(loaded.tracker.PlayMovie(loaded, movie), Unsupported);
  EXPECT_EQ(loaded.tracker.RecordMovie(loaded, movie, true), Unsupported);
  EXPECT_FALSE(loaded.tracker.IsMoviePlaying());
  EXPECT_TRUE(loaded.tracker.IsRewinderEnabled());
  // The history went with the refusal.
  EXPECT_EQ(loaded.tracker.StartRewinding(), NotReady);
}

// Collects state changes for as long as it lives. The callback is static and holds a pointer to
// this object, so it must not be copied, and two must not overlap, as the first to go would unset
// the callback for both.
class StateLog {
 public:
  StateLog() { Api::Rewinder::stateCallback.Set(&Record, this); }
  ~StateLog() { Api::Rewinder::stateCallback.Unset(); }
  static void Record(void* self, RewinderState state) { static_cast<StateLog*>(self)->states.push_back(state); }
  std::vector<int> states;
};

TEST(Rewinder, NeedsACompleteKeyAndACheatChangeClearsIt) {
  Console console = Console::FromFixture("states_demo");
  Machine& machine = *console.machine;
  EXPECT_EQ(machine.tracker.StartRewinding(), NotReady);
  EXPECT_EQ(machine.tracker.EnableRewinder(&machine), Success);
  EXPECT_EQ(machine.tracker.EnableRewinder(&machine), NothingToDo);
  // 60 frames are one short: the same call is refused here but succeeds after the 61 frames run
  // later.
  for (int n = 0; n < 60; ++n) console.Frame();
  EXPECT_EQ(machine.tracker.StartRewinding(), NotReady);
  console.Frame();

  machine.cheats = new Cheats(machine.cpu);
  // The result of SetCode tells TryResync whether anything changed. This new code does change
  // something, and the 61 frames recorded so far are dropped.
  machine.tracker.TryResync(machine.cheats->SetCode(0x0010, 1, 0, false, true));
  EXPECT_EQ(machine.tracker.StartRewinding(), NotReady);
  for (int n = 0; n < 61; ++n) console.Frame();
  // The same code again changes nothing and keeps the history.
  machine.tracker.TryResync(machine.cheats->SetCode(0x0010, 1, 0, false, true));
  EXPECT_EQ(machine.tracker.StartRewinding(), Success);
  EXPECT_EQ(machine.tracker.StartRewinding(), NothingToDo);
  // No frame has run since the start, so the turn is still pending and cannot be stopped yet.
  EXPECT_EQ(machine.tracker.StopRewinding(), NotReady);
  EXPECT_TRUE(machine.tracker.IsLocked());
}

TEST(Rewinder, BackwardAndForwardAgainReproduceTheRecording) {
  enum : std::uint32_t { RECORDED = 200, BACK = 90 };
  Console console = Console::FromFixture("states_demo");
  Machine& machine = *console.machine;
  machine.tracker.EnableRewinder(&machine);
  machine.tracker.EnableRewinderSound(true);

  std::vector<std::uint32_t> ram, pictures;
  for (std::uint32_t n = 0; n < RECORDED; ++n) {
    ASSERT_EQ(console.Frame(), Success);
    ram.push_back(console.RamHash());
    pictures.push_back(console.PictureHash());
  }

  StateLog log;
  ASSERT_EQ(machine.tracker.StartRewinding(), Success);
  // Backward play shows the recorded pictures in reverse, from the one shown when turning.
  for (std::uint32_t n = 0; n < BACK; ++n) {
    ASSERT_EQ(console.Frame(), Success);
    ASSERT_TRUE(machine.tracker.IsRewinding());
    EXPECT_EQ(console.PictureHash(), pictures[RECORDED - 1 - n]) << "back " << n;
  }
  EXPECT_EQ(log.states, (std::vector<int>{REWINDER_PREPARING, REWINDER_REWINDING}));

  ASSERT_EQ(machine.tracker.StopRewinding(), Success);
  // The last picture shown was number 200 - 1 - 89 = 110, so play resumes with 111. The console's
  // step is set to that number too, to line up with the recording.
  const std::uint32_t shown = RECORDED - BACK;
  console.step = shown + 1;
  ASSERT_EQ(console.Frame(), Success);
  EXPECT_EQ(log.states, (std::vector<int>{REWINDER_PREPARING, REWINDER_REWINDING, REWINDER_PREPARING,
                                          REWINDER_FORWARD}));
  EXPECT_FALSE(machine.tracker.IsRewinding());
  // Forward again: the game plays on after the last picture shown, as it was recorded.
  EXPECT_EQ(console.RamHash(), ram[shown + 1]);
  EXPECT_EQ(console.PictureHash(), pictures[shown + 1]);
  for (std::uint32_t n = shown + 2; n < RECORDED; ++n) {
    ASSERT_EQ(console.Frame(), Success);
    ASSERT_EQ(console.RamHash(), ram[n]) << "frame " << n;
    ASSERT_EQ(console.PictureHash(), pictures[n]) << "frame " << n;
  }
}

TEST(Rewinder, StopsAtTheOldestKey) {
  Console console = Console::FromFixture("states_demo");
  Machine& machine = *console.machine;
  machine.tracker.EnableRewinder(&machine);
  for (int n = 0; n < 130; ++n) console.Frame();
  StateLog log;
  ASSERT_EQ(machine.tracker.StartRewinding(), Success);
  int frames = 0;
  // The turn forward has to come by itself, as StopRewinding is not called. The bound of 400 ends
  // the loop if it does not come.
  while (machine.tracker.IsRewinding() && frames < 400) {
    ASSERT_EQ(console.Frame(), Success);
    ++frames;
  }
  EXPECT_LT(frames, 400);
  EXPECT_EQ(log.states.back(), REWINDER_FORWARD);
  EXPECT_EQ(console.Frame(), Success);
}

TEST(Rewinder, BackwardPlaySoundsOnlyWithReverseSound) {
  for (const bool soundOn : {true, false}) {
    Console console = Console::FromFixture("states_demo");
    Machine& machine = *console.machine;
    machine.tracker.EnableRewinderSound(soundOn);
    machine.tracker.EnableRewinder(&machine);
    for (int n = 0; n < 130; ++n) console.Frame();
    ASSERT_EQ(machine.tracker.StartRewinding(), Success);
    bool sounding = false;
    for (int n = 0; n < 40; ++n) {
      // A marker set ahead of each frame tells samples left untouched from written silence, which
      // is 0.
      std::fill(console.samples.begin(), console.samples.end(), std::int16_t{0x1234});
      ASSERT_EQ(console.Frame(), Success);
      for (const std::int16_t sample : console.samples) {
        // Every sample of the frame is written, with sound or with silence.
        ASSERT_NE(sample, 0x1234);
        sounding |= sample != 0;
      }
    }
    EXPECT_EQ(sounding, soundOn);
  }
}

}  // namespace
}  // namespace Core
}  // namespace Vud
