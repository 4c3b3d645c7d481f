// The movie, rewinder, sound-file, tape recorder and homebrew handles: their guards without a
// game and their results with one.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/ZvrApiEmulator.hpp"
#include "api/ZvrApiHomebrew.hpp"
#include "api/ZvrApiInput.hpp"
#include "api/ZvrApiMachine.hpp"
#include "api/ZvrApiMovie.hpp"
#include "api/ZvrApiNsf.hpp"
#include "api/ZvrApiRewinder.hpp"
#include "api/ZvrApiTapeRecorder.hpp"
#include "core/ZvrMachine.hpp"

namespace Vud {
namespace Api {
namespace {

// Checks the handles that play something back or talk to a running program: first the refusals
// without a game, then the results with one. The fixture holds one emulator and its machine
// handle, and each test builds the handle it needs on that same emulator. LoadGame both loads and
// powers on, so tests call it at the point where the refusals should end. Run then supplies the
// frames that the rewinder and the tape need before their next step can succeed.
class ApiPlaybackTest : public ::testing::Test {
 protected:
  void LoadGame() {
    std::ifstream file(ZVR_FIXTURE_DIR "/api_game.vud", std::ios::binary);
    ASSERT_EQ(machine.Load(file, Core::FAVORED_VUD_NTSC), Success);
    ASSERT_EQ(machine.Power(true), Success);
  }

  void Run(int frames) {
    for (int n = 0; n < frames; ++n) ASSERT_EQ(emulator.Execute(nullptr, nullptr, nullptr), Success);
  }

  Emulator emulator;
  Machine machine{emulator};
};

TEST_F(ApiPlaybackTest, MoviesAreRefusedWithAGameAndNotReadyWithout) {
  Movie movie(emulator);
  std::stringstream stream;
  EXPECT_EQ(movie.Play(stream), NotReady);
  EXPECT_EQ(movie.Record(stream), NotReady);
  LoadGame();
  // With a game running the answer changes from NotReady to Unsupported, whatever the stream
  // holds.
  EXPECT_EQ(movie.Play(stream), Unsupported);
  EXPECT_EQ(movie.Record(stream, Movie::APPEND), Unsupported);
  movie.Stop();
  EXPECT_TRUE(movie.IsStopped());
  EXPECT_FALSE(movie.IsPlaying() || movie.IsRecording());
}

TEST_F(ApiPlaybackTest, RewinderDirectionNeedsARunningGameAndABuffer) {
  Rewinder rewinder(emulator);
  EXPECT_EQ(rewinder.SetDirection(Rewinder::BACKWARD), NotReady) << "machine off";
  LoadGame();
  EXPECT_EQ(rewinder.SetDirection(Rewinder::BACKWARD), NotReady) << "no rewind buffer";
  // Forward is the normal direction, so asking for it is no change even while the rewinder is off.
  EXPECT_EQ(rewinder.SetDirection(Rewinder::FORWARD), NothingToDo);
  EXPECT_FALSE(rewinder.IsEnabled());
  EXPECT_EQ(rewinder.Enable(true), Success);
  EXPECT_EQ(rewinder.Enable(true), NothingToDo);
  EXPECT_TRUE(rewinder.IsEnabled());
  rewinder.EnableSound(true);
  EXPECT_TRUE(rewinder.IsSoundEnabled());
  // Going backwards needs recorded history, and 62 frames are enough for it.
  Run(62);
  EXPECT_EQ(rewinder.SetDirection(Rewinder::BACKWARD), Success);
  EXPECT_EQ(rewinder.GetDirection(), Rewinder::BACKWARD);
  // The change of direction takes effect over the following frames. Until then a second change is
  // refused, and two frames later it is accepted.
  EXPECT_EQ(rewinder.SetDirection(Rewinder::FORWARD), NotReady) << "still turning round";
  Run(2);
  EXPECT_EQ(rewinder.SetDirection(Rewinder::FORWARD), Success);
  EXPECT_EQ(rewinder.GetDirection(), Rewinder::FORWARD);
  rewinder.Reset();
  EXPECT_EQ(rewinder.Enable(false), Success);
  EXPECT_FALSE(rewinder.IsEnabled());
}

// A sound file of three songs starting at the second, whose init and play return at once.
std::string SoundFile() {
  // Lengths are given for the literals because they contain zero bytes that would otherwise cut
  // them short.
  std::string bytes("NESM\x1A\x01\x03\x02\x00\x80\x00\x80\x01\x80", 14);
  std::string name("Zvr Suite");
  // The name field has a fixed width, so the text is filled up with zeros to 32 bytes.
  name.resize(32, '\0');
  bytes += name + std::string(64, '\0');
  bytes += std::string("\x1A\x41", 2);
  bytes += std::string("\x00\x00\x00\x00\x00\x00\x00\x01", 8);
  bytes += std::string("\x20\x4E\x02\x00\x00\x00\x00\x00", 8);
  // The parts before this add up to 14 + 32 + 64 + 2 + 8 + 8 = 128 bytes of header; the two bytes
  // of program follow.
  return bytes + std::string("\x60\x60", 2);
}

TEST_F(ApiPlaybackTest, SoundFileHandleSelectsWithinTheSongs) {
  Nsf nsf(emulator);
  EXPECT_STREQ(nsf.GetName(), "");
  EXPECT_EQ(nsf.GetNumSongs(), 0u);
  // Song numbers count from 0, so -1 stands for no song. The file's second song is therefore
  // number 1 below.
  EXPECT_EQ(nsf.GetCurrentSong(), -1);
  EXPECT_EQ(nsf.GetStartingSong(), -1);
  EXPECT_EQ(nsf.SelectSong(0), NotReady);
  EXPECT_EQ(nsf.PlaySong(), NotReady);
  EXPECT_EQ(nsf.StopSong(), NotReady);

  std::istringstream stream(SoundFile());
  ASSERT_EQ(machine.LoadSound(stream, Core::FAVORED_VUD_NTSC), Success);
  std::vector<Nsf::Event> events;
  // Set after the load, so the log holds only what the calls below cause.
  Nsf::eventCallback.Set([](void* user, Nsf::Event event) { static_cast<std::vector<Nsf::Event>*>(user)->push_back(event); },
                         &events);
  EXPECT_STREQ(nsf.GetName(), "Zvr Suite");
  EXPECT_EQ(nsf.GetNumSongs(), 3u);
  EXPECT_EQ(nsf.GetStartingSong(), 1);
  EXPECT_EQ(nsf.GetMode(), Nsf::TUNE_MODE_BOTH);
  EXPECT_EQ(nsf.GetInitAddress(), 0x8000u);
  EXPECT_EQ(nsf.GetPlayAddress(), 0x8001u);
  EXPECT_TRUE(nsf.UsesBankSwitching());
  EXPECT_EQ(nsf.SelectSong(1), NothingToDo);
  EXPECT_EQ(nsf.SelectPrevSong(), Success);
  // Song 0 is the first, and the selection stops there instead of wrapping round to the last.
  EXPECT_EQ(nsf.SelectPrevSong(), BadParameter);
  EXPECT_EQ(nsf.GetCurrentSong(), 0);
  EXPECT_EQ(nsf.SelectSong(3), BadParameter);
  EXPECT_EQ(nsf.PlaySong(), Success);
  EXPECT_EQ(nsf.PlaySong(), NothingToDo);
  EXPECT_TRUE(nsf.IsPlaying());
  EXPECT_EQ(nsf.StopSong(), Success);
  EXPECT_EQ(nsf.StopSong(), NothingToDo);
  Nsf::eventCallback.Unset();
  // Calls that were refused or had nothing to do raise no event, and stepping to the previous song
  // is reported as an ordinary selection.
  EXPECT_EQ(events, (std::vector<Nsf::Event>{Nsf::EVENT_SELECT_SONG, Nsf::EVENT_PLAY_SONG, Nsf::EVENT_STOP_SONG}));
}

TEST_F(ApiPlaybackTest, TapeRecorderBelongsToTheKeyboard) {
  TapeRecorder tape(emulator);
  Input input(emulator);
  // The expansion port holds a device, but not the keyboard, so there is no recorder to play or
  // record with.
  ASSERT_EQ(input.ConnectController(Input::EXPANSION_PORT, Input::PADDLE), Success);
  EXPECT_EQ(tape.Stop(), NothingToDo);
  EXPECT_EQ(tape.Play(), NotReady);
  EXPECT_EQ(tape.Record(), NotReady);
  EXPECT_TRUE(tape.IsStopped());

  ASSERT_EQ(input.ConnectController(Input::EXPANSION_PORT, Input::FAMILYKEYBOARD), Success);
  EXPECT_EQ(tape.Record(), NotReady) << "the machine is off";
  LoadGame();
  EXPECT_EQ(tape.Play(), NotReady) << "an empty tape";
  EXPECT_EQ(tape.Record(), Success);
  EXPECT_EQ(tape.Record(), NothingToDo);
  // The tape cannot be played while it is being recorded.
  EXPECT_EQ(tape.Play(), NotReady);
  EXPECT_TRUE(tape.IsRecording());
  // These frames give the tape its content; before them it was empty and Play was refused.
  Run(2);
  EXPECT_EQ(tape.Stop(), Success);
  EXPECT_EQ(tape.Stop(), NothingToDo);
  EXPECT_TRUE(tape.IsPlayable());
  EXPECT_EQ(tape.Play(), Success);
  EXPECT_TRUE(tape.IsPlaying());
  Movie movie(emulator);
  std::stringstream stream;
  // The result is ignored because the request itself is refused; what counts is that it stops the
  // tape all the same.
  movie.Play(stream);
  EXPECT_TRUE(tape.IsStopped()) << "a movie request stops the tape";
}

TEST_F(ApiPlaybackTest, HomebrewPortsComeAndGoWithTheirObject) {
  Homebrew homebrew(emulator);
  Core::Machine& core = emulator.GetMachine();
  EXPECT_EQ(homebrew.ClearPorts(), NothingToDo);
  // Clearing a single port when none was ever set is BadParameter, while clearing them all is
  // NothingToDo.
  EXPECT_EQ(homebrew.ClearStdOutPort(), BadParameter);
  EXPECT_EQ(homebrew.NumPorts(), 0u);

  EXPECT_EQ(homebrew.SetStdErrPort(0x5000), Success);
  EXPECT_EQ(homebrew.NumPorts(), 0u) << "no game: linked at the next reset";
  // The object already exists and holds the address, although no port is linked yet.
  EXPECT_NE(core.homebrew, nullptr);

  LoadGame();
  EXPECT_EQ(homebrew.NumPorts(), 1u) << "the power-on linked the waiting port";
  EXPECT_EQ(homebrew.SetStdOutPort(0x5001), Success);
  EXPECT_EQ(homebrew.SetStdOutPort(0x5001), NothingToDo);
  EXPECT_EQ(homebrew.NumPorts(), 2u);
  EXPECT_EQ(homebrew.ClearStdErrPort(), Success);
  // The object is still there for the other port, so clearing this one twice is NothingToDo and
  // not the BadParameter seen at the start.
  EXPECT_EQ(homebrew.ClearStdErrPort(), NothingToDo);
  EXPECT_EQ(homebrew.ClearStdOutPort(), Success);
  EXPECT_EQ(core.homebrew, nullptr) << "the last port took the object with it";

  EXPECT_EQ(homebrew.SetExitPort(0x5002), Success);
  // Clearing all ports at once removes the object too, just as clearing the last single port did.
  EXPECT_EQ(homebrew.ClearPorts(), Success);
  EXPECT_EQ(core.homebrew, nullptr);
  EXPECT_EQ(homebrew.NumPorts(), 0u);
}

}  // namespace
}  // namespace Api
}  // namespace Vud
