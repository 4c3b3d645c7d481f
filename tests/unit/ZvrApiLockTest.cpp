// While the rewinder plays backwards the handles refuse user changes; a change made through a
// handle drops the rewinder's history.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "api/ZvrApiCheats.hpp"
#include "api/ZvrApiEmulator.hpp"
#include "api/ZvrApiMachine.hpp"
#include "api/ZvrApiVideo.hpp"
#include "core/ZvrMachine.hpp"

namespace Vud {
namespace Api {
namespace {

// Enough frames for the rewinder's first complete key.
constexpr int RECORDED_FRAMES = 62;

// Gives each test a running game whose rewinder already has enough history to start rewinding. The
// emulator is declared first because the core reference and the handles are all built from it.
class ApiWhileRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream file(ZVR_FIXTURE_DIR "/api_game.vud", std::ios::binary);
    ASSERT_EQ(machine.Load(file, Core::FAVORED_VUD_NTSC), Success);
    ASSERT_EQ(machine.Power(true), Success);
    ASSERT_EQ(core.tracker.EnableRewinder(&core), Success);
    Record();
  }

  void Record() {
    for (int n = 0; n < RECORDED_FRAMES; ++n) ASSERT_EQ(emulator.Execute(nullptr, nullptr, nullptr), Success);
  }

  Emulator emulator;
  Core::Machine& core = emulator.GetMachine();
  Machine machine{emulator};
  Video video{emulator};
  Cheats cheats{emulator};
};

TEST_F(ApiWhileRecording, ChangesWaitWhileRewinding) {
  // A new code drops the history recorded in SetUp, so Record has to run again before
  // StartRewinding can succeed.
  ASSERT_EQ(cheats.SetCode(Cheats::Code{0x0303, 1, 0, false}), Success);
  Record();
  ASSERT_EQ(core.tracker.StartRewinding(), Success);
  EXPECT_TRUE(machine.IsLocked());

  std::stringstream state;
  // Saving is still allowed. It also gives LoadState a real state, so the NotReady below comes
  // from the lock and not from bad data.
  EXPECT_EQ(machine.SaveState(state), Success);
  EXPECT_EQ(machine.LoadState(state), NotReady);
  EXPECT_EQ(machine.Reset(false), NotReady);
  EXPECT_EQ(video.EnableUnlimSprites(true), NotReady);
  EXPECT_EQ(video.EnableOverclocking(true), NotReady);
  EXPECT_EQ(cheats.SetCode(Cheats::Code{0x0304, 1, 0, false}), NotReady);
  EXPECT_EQ(cheats.DeleteCode(0), NotReady);
  EXPECT_EQ(cheats.ClearCodes(), NotReady);
  // The code set before rewinding is still the only one, so the refused calls changed nothing.
  EXPECT_EQ(cheats.NumCodes(), 1u);
  EXPECT_EQ(emulator.Execute(nullptr, nullptr, nullptr), Success);

  ASSERT_EQ(core.tracker.StopRewinding(), Success);
  EXPECT_FALSE(machine.IsLocked());
  // The same call was refused above; it succeeds now that rewinding has stopped.
  EXPECT_EQ(video.EnableUnlimSprites(true), Success);
}

TEST_F(ApiWhileRecording, AChangeDropsTheHistory) {
  EXPECT_EQ(video.EnableUnlimSprites(true), Success);
  EXPECT_EQ(core.tracker.StartRewinding(), NotReady);
  // History is rebuilt here so that the next NotReady can only come from the cheat code.
  Record();
  EXPECT_EQ(cheats.SetCode(Cheats::Code{0x0303, 1, 0, false}), Success);
  EXPECT_EQ(core.tracker.StartRewinding(), NotReady);
  Record();
  // Nothing changed, so the history stays.
  EXPECT_EQ(cheats.SetCode(Cheats::Code{0x0303, 1, 0, false}), NothingToDo);
  EXPECT_EQ(video.EnableUnlimSprites(true), NothingToDo);
  // Rewinding starts without another Record, which proves that the two calls above left the
  // history alone.
  EXPECT_EQ(core.tracker.StartRewinding(), Success);
}

}  // namespace
}  // namespace Api
}  // namespace Vud
