/*
 * Runs whole machines on scripted pad input and checks that a saved state, loaded elsewhere,
 * continues exactly as the saved machine does. The remaining tests alter the saved bytes or the
 * machine's ports and check what a load accepts, asks about or refuses. Edits rely on the saved
 * layout: an 8-byte root header, then the 16-byte "NFO" child, then the other chunks. Comparing
 * two saves byte for byte serves as the test for "nothing changed".
 */
#include <gtest/gtest.h>

#include "ZvrSaveStateHarness.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/input/ZvrInpAdapter.hpp"
#include "core/input/ZvrInpPad.hpp"

namespace Vud {
namespace Core {
namespace {

using Testing::Console;

struct Program {
  const char* name;
  bool fixture;
  // Frames run before the state is taken.
  std::uint32_t saveFrame;
};

// The Console can be returned by value because its machine and sample pointers refer to heap
// storage that a move hands over intact.
Console Make(const Program& program) {
  return program.fixture ? Console::FromFixture(program.name) : Console::FromPublicProgram(program.name);
}

class SaveStateResume : public ::testing::TestWithParam<Program> {};

TEST_P(SaveStateResume, ResumedRunMatchesTheUninterruptedOne) {
  const Program program = GetParam();
  enum : std::uint32_t { FRAMES_AFTER = 300 };
  Console original = Make(program);
  for (std::uint32_t n = 0; n < program.saveFrame; ++n) ASSERT_EQ(original.Frame(), Success);
  const std::string state = original.Save();

  Console resumed = Make(program);
  // Some frames of its own first, so that the state really replaces something.
  for (std::uint32_t n = 0; n < 7; ++n) resumed.Frame();
  // The script index belongs to the harness and is not in the state. Without this line the resumed
  // run would press the pads of frame 7 while the original is at, say, 45.
  resumed.step = original.step;
  ASSERT_TRUE(resumed.Load(state));
  EXPECT_EQ(resumed.machine->frame, original.machine->frame);

  // Both consoles advance in lockstep, so a failure names the first frame that differs.
  for (std::uint32_t n = 0; n < FRAMES_AFTER; ++n) {
    ASSERT_EQ(original.Frame(), Success);
    ASSERT_EQ(resumed.Frame(), Success);
    ASSERT_EQ(resumed.PictureHash(), original.PictureHash()) << "frame " << n;
    ASSERT_EQ(resumed.SoundHash(), original.SoundHash()) << "frame " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, SaveStateResume,
                         ::testing::Values(Program{"states_demo", true, 45}, Program{"states_demo", true, 3},
                                           Program{"ppu/sprite_hit/01.basics.nes", false, 20},
                                           Program{"apu/apu_test/1-len_ctr.nes", false, 30}),
                         [](const ::testing::TestParamInfo<Program>& info) {
                           std::string name = std::to_string(info.index) + "_";
                           // Test names allow only letters, digits and underscores, and must be
                           // unique. The index separates the two "states_demo" entries:
                           // "0_states_demo" and "1_states_demo".
                           for (const char* c = info.param.name; *c; ++c) name += std::isalnum(*c) ? *c : '_';
                           return name;
                         });

// Installs a question callback for its own lifetime. The callback holds this object's address, so
// the destructor must unset it.
class Asked {
 public:
  explicit Asked(bool answer) {
    Api::User::questionCallback.Set(&Answer, this);
    this->answer = answer;
  }
  ~Asked() { Api::User::questionCallback.Unset(); }
  static bool Answer(void* self, UserQuestion question) {
    Asked& asked = *static_cast<Asked*>(self);
    // Counts only the question about another image, though other questions get the same answer.
    asked.questions += question == QUESTION_STATE_OF_OTHER_IMAGE;
    return asked.answer;
  }
  bool answer;
  int questions = 0;
};

// A state of the same program with another PRG checksum.
std::string StateOfOtherImage(std::uint32_t frames, bool infoLast) {
  std::vector<std::uint8_t> image = Console::FixtureImage("states_demo");
  image[16] ^= 0xFF;  // the first program byte
  Console other(image);
  for (std::uint32_t n = 0; n < frames; ++n) other.Frame();
  std::string state = other.Save();
  if (!infoLast) return state;
  // Moves "NFO" (the first child, 16 bytes) behind the others.
  const std::string info = state.substr(8, 16);
  // The move keeps the total size, so the root's length field stays valid.
  return state.substr(0, 8) + state.substr(24) + info;
}

// With the info chunk last, the checksum arrives after the other chunks, and a refusal must still
// leave the running game untouched.
TEST(SaveState, StateOfAnotherImageAsksAndARefusalChangesNothing) {
  for (const bool infoLast : {false, true}) {
    Console console = Console::FromFixture("states_demo");
    for (int n = 0; n < 30; ++n) console.Frame();
    const std::string before = console.Save();
    const std::string foreign = StateOfOtherImage(70, infoLast);
    {
      Asked no(false);
      EXPECT_FALSE(console.Load(foreign)) << infoLast;
      EXPECT_EQ(no.questions, 1);
    }
    EXPECT_EQ(console.Save(), before) << "info last: " << infoLast;
    {
      Asked yes(true);
      EXPECT_TRUE(console.Load(foreign));
      EXPECT_EQ(yes.questions, 1);
    }
    EXPECT_EQ(console.machine->frame, 70u);
  }
}

TEST(SaveState, NoCallbackOrNoChecksumLoadsWithoutAsking) {
  Console console = Console::FromFixture("states_demo");
  EXPECT_TRUE(console.Load(StateOfOtherImage(10, false)));
  std::string zeroCrc = StateOfOtherImage(10, false);
  // Bytes 16 to 19 follow the root's and the child's 8-byte headers and hold the checksum; zero
  // counts as none.
  for (int i = 0; i < 4; ++i) zeroCrc[16 + i] = 0;
  Asked no(false);
  EXPECT_TRUE(console.Load(zeroCrc));
  EXPECT_EQ(no.questions, 0);
}

TEST(SaveState, UnknownChunksAreSkippedAndAWrongRootChangesNothing) {
  Console console = Console::FromFixture("states_demo");
  for (int n = 0; n < 10; ++n) console.Frame();
  std::string state = console.Save();
  // An unknown child at the end of the root.
  const char unknown[] = {'Q', 'Q', 'Q', 0, 2, 0, 0, 0, 1, 2};
  std::string extended = state + std::string(unknown, sizeof unknown);
  // The root's length leaves out its own 8-byte header but must cover the ten appended bytes.
  const std::uint32_t rootLength = static_cast<std::uint32_t>(extended.size() - 8);
  for (int i = 0; i < 4; ++i) extended[4 + i] = static_cast<char>(rootLength >> (8 * i));
  EXPECT_TRUE(console.Load(extended));
  EXPECT_EQ(console.Save(), state);

  // One more frame makes the running game differ from the state, so a partial load would show.
  console.Frame();
  const std::string running = console.Save();
  std::string wrong = state;
  wrong[0] = 'X';
  try {
    console.Load(wrong);
    FAIL();
  } catch (Result result) {
    EXPECT_EQ(result, InvalidFile);
  }
  EXPECT_EQ(console.Save(), running) << "a refused state leaves the game where it was";
}

TEST(SaveState, HostileStatesFailCleanly) {
  Console console = Console::FromFixture("states_demo");
  for (int n = 0; n < 20; ++n) console.Frame();
  const std::string state = console.Save();
  // Success, a false return and a thrown negative Result all pass; another exception type fails
  // the test.
  const auto tryLoad = [&console](const std::string& bytes) {
    try {
      console.Load(bytes);
    } catch (Result result) {
      EXPECT_LT(result, 0);
    }
    // Whatever was loaded must run.
    console.Frame();
    console.machine->Reset(true);
  };
  // Tries each length up to 64, where the first headers lie, then steps by 97: 161, 258 and so on.
  for (std::size_t length = 0; length < state.size(); length += length < 64 ? 1 : 97) tryLoad(state.substr(0, length));
  for (std::size_t at = 0; at < state.size(); at += at < 256 ? 1 : 61) {
    for (const std::uint8_t flip : {0x01, 0x80, 0xFF}) {
      std::string corrupt = state;
      corrupt[at] = static_cast<char>(corrupt[at] ^ flip);
      tryLoad(corrupt);
    }
  }
}

TEST(SaveState, FourPlayerStateLoadsIntoTwoPorts) {
  Console four = Console::FromFixture("states_demo");
  Machine& machine = *four.machine;
  // The devices are reached through the adapter, so they must be deleted before it.
  for (std::uint32_t port = 0; port < machine.adapter->NumPorts(); ++port) delete machine.adapter->GetDevice(port);
  delete machine.adapter;
  machine.adapter = new Input::AdapterFour(new Input::Pad(machine.cpu, 0), new Input::Pad(machine.cpu, 1),
                                           new Input::Pad(machine.cpu, 2), new Input::Pad(machine.cpu, 3));
  machine.Reset(true);
  for (int n = 0; n < 20; ++n) four.Frame();
  const std::string state = four.Save();
  // Proves that the state really holds four-player data before the two-port load is tried.
  ASSERT_NE(state.find("4SC"), std::string::npos);
  ASSERT_NE(state.find(std::string("PD3")), std::string::npos) << "a pad chunk per port";

  Console two = Console::FromFixture("states_demo");
  EXPECT_TRUE(two.Load(state));
  EXPECT_EQ(two.machine->frame, 20u);
  EXPECT_EQ(two.Frame(), Success);
}

}  // namespace
}  // namespace Core
}  // namespace Vud
