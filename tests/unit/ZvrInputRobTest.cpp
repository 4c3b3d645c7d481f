// The robot decodes commands from 13-frame flash sequences that a program shows, and answers
// its state like a pad; the Bandai light gun on the expansion port.

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZvrState.hpp"
#include "core/input/ZvrInpAdapter.hpp"
#include "core/input/ZvrInpRob.hpp"
#include "tests/unit/ZvrProgramRunner.hpp"

namespace Vud {
namespace Core {
namespace Input {
namespace {

// A console running the flashing program with the robot on the first port.
class RobConsole {
 public:
  explicit RobConsole(std::uint32_t code)
      : runner(Zvr::Test::ProgramRunner::Fixture("input_rob")), rob(new Rob(runner.machine.cpu, runner.machine.ppu)) {
    delete runner.machine.adapter->Connect(0, rob);
    rob->Reset();
    runner.machine.cpu.GetRam()[0] = static_cast<std::uint8_t>(code);
    runner.machine.cpu.GetRam()[1] = static_cast<std::uint8_t>(code >> 8);
  }

  // The robot's eight state bits as the program read them in the last frame.
  std::uint32_t State() const {
    std::uint32_t state = 0;
    for (unsigned n = 0; n < 8; ++n) state |= (runner.Ram(0x100 + n) & 1U) << n;
    return state;
  }

  // The state after each of count frames.
  std::vector<std::uint32_t> States(unsigned count) {
    std::vector<std::uint32_t> states;
    for (unsigned n = 0; n < count; ++n) {
      runner.RunFrame();
      states.push_back(State());
    }
    return states;
  }

  Zvr::Test::ProgramRunner runner;
  Rob* rob;
};

// The values the state went through, repeats folded.
std::vector<std::uint32_t> Changes(const std::vector<std::uint32_t>& states) {
  std::vector<std::uint32_t> changes;
  for (std::uint32_t state : states)
    if (changes.empty() || changes.back() != state) changes.push_back(state);
  return changes;
}

TEST(Rob, EachCommandTogglesItsStateBitOncePerSequence) {
  struct Case {
    std::uint32_t code, mask;
  };
  const Case cases[] = {{0x0EE8, 0x01}, {0x0FA8, 0x02}, {0x1AE8, 0x04}, {0x0AAA, 0x08},
                        {0x1BA8, 0x10}, {0x1BE8, 0x20}, {0x0BA8, 0x40}, {0x0AE8, 0x80}};
  for (const Case& c : cases) {
    RobConsole console(c.code);
    // Two sequences: the bit goes on, then off again.
    EXPECT_EQ(Changes(console.States(40)), (std::vector<std::uint32_t>{0, c.mask, 0})) << std::hex << c.code;
    EXPECT_EQ(console.runner.Ram(0x120) & 1, 0u) << "the robot answers on its own port only";
  }
}

TEST(Rob, OtherCodesAndLateFlashesAreNoCommand) {
  // 0x0EE8 without its first flash is no command; 0x1C40 shows no green in the first six
  // frames, so the decoder starts over before its flashes come.
  for (std::uint32_t code : {0x0EE0u, 0x1C40u, 0x0000u, 0x1FFFu}) {
    RobConsole console(code);
    EXPECT_EQ(Changes(console.States(40)), (std::vector<std::uint32_t>{0})) << std::hex << code;
  }
}

TEST(Rob, AStateSavedMidSequenceResumesWithTheGatheredBits) {
  RobConsole console(0x0EE8);
  console.runner.RunFrames(12);
  std::stringstream stream;
  State::Saver saver(&stream, false, false);
  console.runner.machine.SaveState(saver);
  const std::vector<std::uint32_t> first = console.States(20);
  State::Loader loader(&stream, false);
  ASSERT_TRUE(console.runner.machine.LoadState(loader, false));
  EXPECT_EQ(console.States(20), first);
  EXPECT_EQ(Changes(first), (std::vector<std::uint32_t>{0, 0x01}));
}

// The robot's chunk as written, from the six bytes given.
std::string RobChunk(std::initializer_list<std::uint8_t> bytes) {
  std::stringstream stream;
  State::Saver saver(&stream, false, false);
  saver.Begin(ChunkId("RO0"));
  for (std::uint8_t byte : bytes) saver.Write8(byte);
  saver.End();
  return stream.str();
}

// Loads the chunk into the robot, and gives back the chunk it then saves.
std::string LoadRobChunk(Rob& rob, const std::string& chunk) {
  std::stringstream in(chunk);
  State::Loader loader(&in, false);
  rob.LoadState(loader, loader.Begin() & 0xFFFF);
  loader.End();
  std::stringstream out;
  State::Saver saver(&out, false, false);
  rob.SaveState(saver, '0');
  return out.str();
}

TEST(Rob, HostileFieldsLoadAsTheValuesTheRobotCanHold) {
  // A strobe byte keeps its level bit and the command bits their thirteen.
  const std::string held = RobChunk({0x01, 0xA5, 0xFF, 11, 0xFF, 0x1F});
  RobConsole hostile(0x0EE8), valid(0x0EE8);
  EXPECT_EQ(LoadRobChunk(*hostile.rob, RobChunk({0xFF, 0xA5, 0xFF, 11, 0xFF, 0xFF})), held);
  EXPECT_EQ(LoadRobChunk(*valid.rob, held), held);
  const std::vector<std::uint32_t> states = hostile.States(40);
  EXPECT_EQ(states, valid.States(40));
  // Before its first read the program shows 0; then the loaded bits, toggled by each command.
  EXPECT_EQ(Changes(states), (std::vector<std::uint32_t>{0, 0xFF, 0xFE, 0xFF}));
}

TEST(Rob, ABitIndexPastTheSequenceRestartsTheDecoder) {
  for (std::uint8_t index : {13, 200, 255}) {
    RobConsole console(0x0EE8);
    std::stringstream stream;
    State::Saver saver(&stream, false, false);
    saver.Begin(ChunkId("RO0")).Write8(0).Write8(0).Write8(0).Write8(index).Write8(0xFF).Write8(0xFF).End();
    State::Loader loader(&stream, false);
    console.rob->LoadState(loader, loader.Begin() & 0xFFFF);
    loader.End();
    EXPECT_EQ(Changes(console.States(20)), (std::vector<std::uint32_t>{0, 0x01})) << "index " << int{index};
  }
}

}  // namespace
}  // namespace Input
}  // namespace Core
}  // namespace Vud
