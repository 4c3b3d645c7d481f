// The emulator and machine handles: results of loading, power, resets, mode changes and
// states, and a game run through them.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrMachineHarness.hpp"
#include "api/ZvrApiEmulator.hpp"
#include "api/ZvrApiMachine.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrMachine.hpp"

namespace Vud {
namespace Api {
namespace {

using Core::MachineTestAccess;
using Core::Testing::EventLog;
using Core::Testing::TestImage;
using Entry = EventLog::Entry;

// Takes a console through loading, power, frames, states, resets and unloading, and checks the
// returned results against what the core then holds. Handles keep no console of their own:
// LoadGame works through a temporary Machine, and the test's own handle sees the effect. Where the
// order of events matters, an EventLog is made after the setup so that it records only the step
// under test. Where a failure is needed, a TestImage is attached straight to the core and told to
// fail. The frame counter the fixture game keeps at this RAM address shows whether time moved on
// or was taken back.
constexpr std::uint32_t FRAME_COUNT = 0x300;

std::ifstream Fixture(const std::string& name) {
  return std::ifstream(std::string(ZVR_FIXTURE_DIR "/") + name, std::ios::binary);
}

// Leaves the power switch alone: on a console that is off the game still needs Power(true), while
// on a running one the load itself powers the new game on.
Result LoadGame(Emulator& emulator, const std::string& name = "api_game.vud") {
  std::ifstream file = Fixture(name);
  return Machine(emulator).Load(file, Core::FAVORED_VUD_NTSC);
}

// A failed ASSERT here returns only from this helper, so the calling test carries on with its next
// line.
void RunFrames(Emulator& emulator, unsigned count) {
  for (unsigned n = 0; n < count; ++n) ASSERT_EQ(emulator.Execute(nullptr, nullptr, nullptr), Success);
}

TEST(ApiEmulator, RunsAGameLoadedThroughTheMachineHandle) {
  Emulator emulator;
  Machine machine(emulator);
  // Execute needs both an image and power. Here there is neither, and after the load below power
  // is still lacking.
  EXPECT_EQ(emulator.Execute(nullptr, nullptr, nullptr), NotReady);

  ASSERT_EQ(LoadGame(emulator), Success);
  EXPECT_EQ(machine.Is(Machine::CARTRIDGE), Machine::CARTRIDGE);
  EXPECT_TRUE(machine.Is(Machine::GAME, Machine::NTSC));
  // With two masks both must hold. The game is loaded but the power is off, so GAME with ON fails.
  EXPECT_FALSE(machine.Is(Machine::GAME, Machine::ON));
  EXPECT_EQ(emulator.Execute(nullptr, nullptr, nullptr), NotReady);

  EXPECT_EQ(machine.Power(true), Success);
  EXPECT_EQ(machine.Power(true), NothingToDo);
  RunFrames(emulator, 10);
  EXPECT_EQ(emulator.Frame(), 10u);
  const std::uint8_t* ram = emulator.GetMachine().cpu.GetRam();
  // The first NMI comes at the end of the first frame.
  EXPECT_GE(ram[FRAME_COUNT], 8);
  // Ten frames count at most ten times, and the lower bound of 8 leaves room for frames that pass
  // while the game starts up.
  EXPECT_LE(ram[FRAME_COUNT], 10);

  EXPECT_EQ(machine.Power(false), Success);
  EXPECT_EQ(machine.Power(false), NothingToDo);
  EXPECT_EQ(machine.Unload(), Success);
  EXPECT_EQ(machine.Unload(), NothingToDo);
  EXPECT_EQ(machine.Is(Machine::IMAGE), 0u);
}

TEST(ApiMachine, LoadingWhileOnPowersTheNewImageOn) {
  Emulator emulator;
  Machine machine(emulator);
  ASSERT_EQ(LoadGame(emulator), Success);
  ASSERT_EQ(machine.Power(true), Success);
  // Made after the first load and power-on, so only the events of the second load are recorded.
  EventLog events;
  ASSERT_EQ(LoadGame(emulator, "smoke.vud"), Success);
  EXPECT_TRUE(machine.Is(Machine::ON));
  // The old game is switched off and unloaded before the new one is loaded, and power comes back
  // last.
  const std::vector<Entry> expected = {{Core::EVENT_POWER_OFF, Success},
                                       {Core::EVENT_UNLOAD, Success},
                                       {Core::EVENT_LOAD, Success},
                                       {Core::EVENT_POWER_ON, Success}};
  EXPECT_EQ(events.Take(), expected);
}

TEST(ApiMachine, AFailedLoadLeavesNoImageAndStaysOff) {
  Emulator emulator;
  Machine machine(emulator);
  ASSERT_EQ(LoadGame(emulator), Success);
  ASSERT_EQ(machine.Power(true), Success);
  // The length is given because the literal contains zero bytes, which would otherwise end the
  // string early. Six bytes break off inside the file header.
  std::istringstream garbage(std::string("NES\x1A\x00\x00", 6));
  EXPECT_LT(machine.Load(garbage, Core::FAVORED_VUD_NTSC), 0);
  // Neither the broken file nor the game that ran before it is left, and the power is off.
  EXPECT_EQ(machine.Is(Machine::IMAGE | Machine::ON), 0u);
}

TEST(ApiMachine, KindLoadsRefuseOtherKinds) {
  Emulator emulator;
  Machine machine(emulator);
  // Each call gets its own freshly opened stream, so that a refused load cannot affect the next
  // one by having read from it.
  std::ifstream disk = Fixture("api_game.vud");
  EXPECT_EQ(machine.LoadDisk(disk, Core::FAVORED_VUD_NTSC), InvalidFile);
  std::ifstream sound = Fixture("api_game.vud");
  EXPECT_EQ(machine.LoadSound(sound, Core::FAVORED_VUD_NTSC), InvalidFile);
  std::ifstream cartridge = Fixture("api_game.vud");
  // The same file loads as a cartridge, which shows that the refusals above were about its kind.
  EXPECT_EQ(machine.LoadCartridge(cartridge, Core::FAVORED_VUD_NTSC), Success);
}

TEST(ApiMachine, ResetNeedsPower) {
  Emulator emulator;
  Machine machine(emulator);
  EXPECT_EQ(machine.Reset(false), NotReady);
  EXPECT_EQ(machine.Reset(true), NotReady);
  ASSERT_EQ(LoadGame(emulator), Success);
  ASSERT_EQ(machine.Power(true), Success);
  EventLog events;
  EXPECT_EQ(machine.Reset(false), Success);
  EXPECT_EQ(machine.Reset(true), Success);
  const std::vector<Entry> expected = {{Core::EVENT_RESET_SOFT, Success}, {Core::EVENT_RESET_HARD, Success}};
  EXPECT_EQ(events.Take(), expected);
}

TEST(ApiMachine, ModeChangeWhileOffStaysOffAndWhileOnPowersOnAgain) {
  Emulator emulator;
  Machine machine(emulator);
  EXPECT_EQ(machine.GetMode(), Machine::MODE_NTSC);
  EXPECT_EQ(machine.GetDesiredMode(), Machine::MODE_NTSC);
  EXPECT_EQ(machine.SetMode(Machine::MODE_NTSC), NothingToDo);
  // While the console is off the mode does change, as the next line shows, yet the result is
  // NothingToDo. Success is kept for the case below, where a running machine is switched off and
  // on again.
  EXPECT_EQ(machine.SetMode(Machine::MODE_PAL), NothingToDo);
  EXPECT_EQ(machine.GetMode(), Machine::MODE_PAL);
  EXPECT_FALSE(machine.Is(Machine::ON));

  ASSERT_EQ(LoadGame(emulator), Success);
  ASSERT_EQ(machine.Power(true), Success);
  EventLog events;
  // Success here also shows that loading the game left the mode at PAL.
  EXPECT_EQ(machine.SetMode(Machine::MODE_NTSC), Success);
  EXPECT_EQ(machine.GetMode(), Machine::MODE_NTSC);
  EXPECT_TRUE(machine.Is(Machine::ON));
  const std::vector<Entry> expected = {
      {Core::EVENT_POWER_OFF, Success}, {Core::EVENT_MODE_NTSC, Success}, {Core::EVENT_POWER_ON, Success}};
  EXPECT_EQ(events.Take(), expected);
}

TEST(ApiMachine, StatesNeedARunningGame) {
  Emulator emulator;
  Machine machine(emulator);
  std::stringstream state;
  EXPECT_EQ(machine.SaveState(state), NotReady);
  EXPECT_EQ(machine.LoadState(state), NotReady);

  // A sound file is an image but no game.
  Core::Machine& core = emulator.GetMachine();
  // Attach puts the image in without the loader, so no real sound file is needed. Power then
  // succeeds, but states are still refused because the image is not a game.
  MachineTestAccess::Attach(core, new TestImage(core.cpu, "smoke", Core::Image::SOUND));
  ASSERT_EQ(machine.Power(true), Success);
  EXPECT_EQ(machine.SaveState(state), NotReady);
  EXPECT_EQ(machine.LoadState(state), NotReady);

  // Loading while on powers the game on.
  ASSERT_EQ(LoadGame(emulator), Success);
  EXPECT_EQ(machine.SaveState(state), Success);
  // The game stays loaded, so these refusals come from the missing power alone.
  ASSERT_EQ(machine.Power(false), Success);
  EXPECT_EQ(machine.SaveState(state), NotReady);
  EXPECT_EQ(machine.LoadState(state), NotReady);
}

TEST(ApiMachine, StateTakesTheGameBack) {
  Emulator emulator;
  Machine machine(emulator);
  ASSERT_EQ(LoadGame(emulator), Success);
  ASSERT_EQ(machine.Power(true), Success);
  RunFrames(emulator, 5);
  std::stringstream state;
  ASSERT_EQ(machine.SaveState(state, Machine::NO_COMPRESSION), Success);
  const std::uint8_t* ram = emulator.GetMachine().cpu.GetRam();
  const std::uint8_t saved = ram[FRAME_COUNT];
  RunFrames(emulator, 5);
  // If the counter had not moved, the check after LoadState would pass without anything being
  // restored.
  ASSERT_NE(ram[FRAME_COUNT], saved);
  EXPECT_EQ(machine.LoadState(state), Success);
  EXPECT_EQ(ram[FRAME_COUNT], saved);

  std::istringstream notAState("not a state at all");
  EXPECT_EQ(machine.LoadState(notAState), InvalidFile);
  // A stream that is no state at all is refused without switching the running game off.
  EXPECT_TRUE(machine.Is(Machine::ON));
}

// A frontend's run-ahead saves into its own buffer and loads from it every frame.
TEST(ApiMachine, AStateInABlockIsTheStreamStateAndLoadsInPlace) {
  Emulator emulator;
  Machine machine(emulator);
  // The filler makes a write past the end of the state visible, since the byte after it must still
  // be 0xEE.
  std::vector<std::uint8_t> block(0x10000, 0xEE);
  // Starts at a nonzero value so that the check for 0 proves the refused save sets it.
  std::size_t written = 1;
  EXPECT_EQ(machine.SaveState(block.data(), block.size(), written), NotReady);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(machine.LoadState(block.data(), block.size()), NotReady);
  ASSERT_EQ(LoadGame(emulator), Success);
  ASSERT_EQ(machine.Power(true), Success);
  RunFrames(emulator, 5);
  EXPECT_EQ(machine.SaveState(nullptr, block.size(), written), BadParameter);
  EXPECT_EQ(machine.LoadState(nullptr, 1), BadParameter);

  std::stringstream stream;
  ASSERT_EQ(machine.SaveState(stream, Machine::NO_COMPRESSION), Success);
  const std::string streamed = stream.str();
  ASSERT_EQ(machine.SaveState(block.data(), block.size(), written), Success);
  // A block save equals the uncompressed stream save byte for byte, so a state from either can be
  // loaded through the other.
  ASSERT_EQ(written, streamed.size());
  EXPECT_EQ(std::string(block.begin(), block.begin() + written), streamed);
  EXPECT_EQ(block[written], 0xEE) << "nothing written past the state";
  // One byte too few is refused, so the block must hold the whole state.
  EXPECT_EQ(machine.SaveState(block.data(), written - 1, written), OutOfMemory);

  const std::uint8_t* ram = emulator.GetMachine().cpu.GetRam();
  const std::uint8_t saved = ram[FRAME_COUNT];
  RunFrames(emulator, 5);
  ASSERT_NE(ram[FRAME_COUNT], saved);
  // Padded, as a frontend's buffer is.
  std::vector<std::uint8_t> padded(streamed.begin(), streamed.end());
  padded.resize(padded.size() + 0x400, 0);
  EXPECT_EQ(machine.LoadState(padded.data(), padded.size()), Success);
  EXPECT_EQ(ram[FRAME_COUNT], saved);
  // An empty block is CorruptData, while bytes that are not a state give InvalidFile. The 18 in
  // the next call is the length of the text without its closing zero.
  EXPECT_EQ(machine.LoadState(padded.data(), 0), CorruptData);
  EXPECT_EQ(machine.LoadState("not a state at all", 18), InvalidFile);
}

// A state cut anywhere is refused, and the machine goes on exactly as it was.
TEST(ApiMachine, ACutStateInABlockLeavesTheMachineAsItWas) {
  Emulator emulator;
  Machine machine(emulator);
  ASSERT_EQ(LoadGame(emulator), Success);
  ASSERT_EQ(machine.Power(true), Success);
  RunFrames(emulator, 5);
  std::vector<std::uint8_t> state(0x10000);
  std::size_t size = 0;
  ASSERT_EQ(machine.SaveState(state.data(), state.size(), size), Success);
  state.resize(size);
  // The machine moves three frames beyond the saved state, so even a partly applied load would
  // differ from the snapshot taken next.
  RunFrames(emulator, 3);
  std::stringstream before;
  ASSERT_EQ(machine.SaveState(before, Machine::NO_COMPRESSION), Success);

  // Tries every length from 0 to 64 and then each 61st one (125, 186 and so on), which covers the
  // start closely without saving the machine at every byte.
  for (std::size_t cut = 0; cut < size; cut += cut < 64 ? 1 : 61) {
    // Exactly the cut bytes on the heap, so that the sanitizer build sees any read past them.
    const std::vector<std::uint8_t> piece(state.begin(), state.begin() + cut);
    EXPECT_TRUE(Failed(machine.LoadState(piece.data(), piece.size()))) << "cut at " << cut;
    std::stringstream after;
    ASSERT_EQ(machine.SaveState(after, Machine::NO_COMPRESSION), Success);
    // Comparing whole saved states catches a change in any part of the machine that a state holds.
    ASSERT_EQ(after.str(), before.str()) << "cut at " << cut;
  }
  // The uncut state loads, so the refusals above were due to the cuts.
  EXPECT_EQ(machine.LoadState(state.data(), state.size()), Success);
}

// Answers no to whatever the core asks the user.
bool Refuse(void*, Core::UserQuestion) { return false; }

TEST(ApiMachine, AStateOfAnotherGameIsRefusedWhenTheUserSaysNo) {
  Emulator emulator;
  Machine machine(emulator);
  ASSERT_EQ(LoadGame(emulator, "smoke.vud"), Success);
  ASSERT_EQ(machine.Power(true), Success);
  std::stringstream state;
  ASSERT_EQ(machine.SaveState(state), Success);

  ASSERT_EQ(LoadGame(emulator), Success);
  // The mismatch is put to the user as a question. With this callback the load fails; once it is
  // unset, the same state is accepted although it belongs to the other game.
  User::questionCallback.Set(&Refuse, nullptr);
  EXPECT_EQ(machine.LoadState(state), CrcMismatch);
  User::questionCallback.Unset();
  // The refused load has read from the stream, so its flags are cleared and it is wound back
  // before the second try.
  state.clear();
  state.seekg(0);
  EXPECT_EQ(machine.LoadState(state), Success);
}

TEST(ApiMachine, AFailingResetComesBackAsAResult) {
  Emulator emulator;
  Machine machine(emulator);
  Core::Machine& core = emulator.GetMachine();
  // The pointer is kept after Attach so that the test can switch failures on and off while the
  // machine uses the image.
  TestImage* image = new TestImage(core.cpu, "smoke");
  MachineTestAccess::Attach(core, image);
  image->failReset = true;
  EXPECT_EQ(machine.Power(true), CorruptData);
  EXPECT_FALSE(machine.Is(Machine::ON));
  image->failReset = false;
  ASSERT_EQ(machine.Power(true), Success);
  image->failReset = true;
  // A reset that fails on a running machine also switches it off, just as a failed power-on leaves
  // it off.
  EXPECT_EQ(machine.Reset(true), CorruptData);
  EXPECT_FALSE(machine.Is(Machine::ON));
}

TEST(ApiMachine, UnloadReportsUnsavedBatteryData) {
  Emulator emulator;
  Machine machine(emulator);
  Core::Machine& core = emulator.GetMachine();
  TestImage* image = new TestImage(core.cpu, "smoke");
  MachineTestAccess::Attach(core, image);
  ASSERT_EQ(machine.Power(true), Success);
  // Tells the image to report that its data could not be saved, which Unload passes on as a
  // warning instead of Success.
  image->saves = false;
  EXPECT_EQ(machine.Unload(), SaveLostWarning);
}

TEST(ApiMachine, RamPatternReachesTheCpuAtPowerOn) {
  struct Case {
    std::uint32_t pattern;
    std::uint8_t fill;
  };
  for (const Case& c : {Case{0, 0x00}, Case{1, 0xFF}}) {
    Emulator emulator;
    Machine machine(emulator);
    // The pattern is set before power-on, which is when RAM is filled.
    EXPECT_EQ(machine.SetRamPowerState(c.pattern), Success);
    ASSERT_EQ(LoadGame(emulator, "smoke.vud"), Success);
    ASSERT_EQ(machine.Power(true), Success);
    // No frame has been run, so the game has had no chance to overwrite the fill: pattern 0 gives
    // 0x00 and pattern 1 gives 0xFF.
    EXPECT_EQ(emulator.GetMachine().cpu.GetRam()[0x400], c.fill) << c.pattern;
  }
}

}  // namespace
}  // namespace Api
}  // namespace Vud
