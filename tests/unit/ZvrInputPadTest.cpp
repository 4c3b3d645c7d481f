// The standard pad's serial register, its once-per-frame sampling, the axis filter, the
// microphone and its state chunk.

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"
#include "core/input/ZvrInpAdapter.hpp"
#include "core/input/ZvrInpControllers.hpp"
#include "core/input/ZvrInpPad.hpp"

namespace Vud {
namespace Core {
namespace Input {
namespace {

using Buttons = Controllers::Pad;

// Drives Pad objects directly, without a running machine. A test fills the shared controllers
// record, hands it over with BeginFrame, pulses the strobe and compares the bits that Peek shifts
// out. That order matters, because a change to the record reaches the register only through
// BeginFrame followed by a strobe. The microphone test goes through an adapter instead, since the
// bit of one pad has to appear on the port of another.
class PadTest : public ::testing::Test {
 protected:
  // The callback is static and outlives the fixture, so the one set by a test would otherwise go
  // on editing the records of later tests.
  void TearDown() override { Controllers::Pad::callback.Unset(); }

  void Strobe(Device& device) {
    // The 1 opens the register and the 0 closes it, so the next Peek gives bit 0. Stopping at 1
    // would repeat the A button on each read.
    device.Poke(1);
    device.Poke(0);
  }

  std::vector<std::uint32_t> Read(Device& device, unsigned count, std::uint32_t port = 0) {
    std::vector<std::uint32_t> bits;
    // Each Peek shifts the register, so a second Read carries on where the first stopped.
    for (unsigned n = 0; n < count; ++n) bits.push_back(device.Peek(port));
    return bits;
  }

  Cpu cpu;
  Controllers controllers;
};

TEST_F(PadTest, ReadsBeforeAnyStrobeGiveEightZerosThenOnes) {
  Pad pad(cpu, 0);
  pad.Reset();
  EXPECT_EQ(Read(pad, 10), (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
}

TEST_F(PadTest, ButtonsLeaveTheRegisterAFirstThenOnes) {
  Pad pad(cpu, 0);
  pad.Reset();
  // A, START and RIGHT are bits 0, 3 and 7, which puts the ones at reads 1, 4 and 8. Reads 9 and
  // 10 are the filler after the last button.
  controllers.pad[0].buttons = Buttons::A | Buttons::START | Buttons::RIGHT;
  pad.BeginFrame(&controllers);
  Strobe(pad);
  EXPECT_EQ(Read(pad, 10), (std::vector<std::uint32_t>{1, 0, 0, 1, 0, 0, 0, 1, 1, 1}));
}

TEST_F(PadTest, EachPadReadsItsOwnEntryAndHasItsType) {
  controllers.pad[2].buttons = Buttons::B;
  Pad pad(cpu, 2);
  EXPECT_EQ(pad.GetType(), Api::Input::PAD3);
  pad.Reset();
  pad.BeginFrame(&controllers);
  Strobe(pad);
  EXPECT_EQ(Read(pad, 2), (std::vector<std::uint32_t>{0, 1}));
}

TEST_F(PadTest, OppositeDirectionsCancelUnlessAllowed) {
  struct Case {
    std::uint32_t buttons;
    bool allow;
    std::uint32_t expected;
  };
  // Only a complete pair is dropped: UP with LEFT survives, while 0xFF loses both pairs and keeps
  // the low four buttons, 0x0F.
  const Case cases[] = {
      {Buttons::LEFT | Buttons::RIGHT, false, 0},
      {Buttons::LEFT | Buttons::RIGHT, true, Buttons::LEFT | Buttons::RIGHT},
      {Buttons::UP | Buttons::DOWN | Buttons::A, false, Buttons::A},
      {Buttons::UP | Buttons::DOWN | Buttons::LEFT, true, Buttons::UP | Buttons::DOWN | Buttons::LEFT},
      {Buttons::UP | Buttons::LEFT, false, Buttons::UP | Buttons::LEFT},
      {0xFF, false, 0x0F},
  };
  for (const Case& c : cases) {
    Pad pad(cpu, 0);
    pad.Reset();
    controllers.pad[0].buttons = c.buttons;
    controllers.pad[0].allowSimulAxes = c.allow;
    pad.BeginFrame(&controllers);
    Strobe(pad);
    std::uint32_t seen = 0;
    // The first read is bit 0, so shifting each read by its index rebuilds the button mask.
    for (unsigned bit = 0; bit < 8; ++bit) seen |= pad.Peek(0) << bit;
    EXPECT_EQ(seen, c.expected) << "buttons " << c.buttons << " allow " << c.allow;
  }
}

TEST_F(PadTest, SamplesOncePerFrameAndReloadsFromThatSample) {
  Pad pad(cpu, 0);
  pad.Reset();
  controllers.pad[0].buttons = Buttons::A;
  pad.BeginFrame(&controllers);
  Strobe(pad);
  // This change comes after the frame's sample was taken, so B must wait for the next BeginFrame.
  controllers.pad[0].buttons = Buttons::B;
  Strobe(pad);
  EXPECT_EQ(Read(pad, 2), (std::vector<std::uint32_t>{1, 0})) << "the second strobe of a frame keeps the sample";
  pad.BeginFrame(&controllers);
  Strobe(pad);
  EXPECT_EQ(Read(pad, 2), (std::vector<std::uint32_t>{0, 1}));
}

TEST_F(PadTest, StrobeHighReadsTheLiveAButton) {
  Pad pad(cpu, 0);
  pad.Reset();
  controllers.pad[0].buttons = Buttons::A | Buttons::B;
  pad.BeginFrame(&controllers);
  // With the strobe left high nothing shifts: B is held too, yet it could not be told from A here
  // because each read repeats bit 0.
  pad.Poke(1);
  EXPECT_EQ(Read(pad, 3), (std::vector<std::uint32_t>{1, 1, 1}));
}

TEST_F(PadTest, CallbackThatRefusesKeepsTheLastSample) {
  Pad pad(cpu, 0);
  pad.Reset();
  controllers.pad[0].buttons = Buttons::A;
  pad.BeginFrame(&controllers);
  Strobe(pad);

  // Static, because the callback lambda captures nothing; both are set again below so that a
  // repeated run starts fresh.
  static bool answer;
  static unsigned calls;
  answer = false;
  calls = 0;
  Controllers::Pad::callback.Set(
      [](void*, Controllers::Pad& entry, unsigned index) {
        ++calls;
        EXPECT_EQ(index, 0u);
        entry.buttons = Buttons::SELECT;
        return answer;
      },
      nullptr);

  // The record says B and the callback writes SELECT, but the refusal discards both.
  controllers.pad[0].buttons = Buttons::B;
  pad.BeginFrame(&controllers);
  Strobe(pad);
  EXPECT_EQ(calls, 1u);
  EXPECT_EQ(Read(pad, 3), (std::vector<std::uint32_t>{1, 0, 0})) << "still A from the frame before";

  answer = true;
  pad.BeginFrame(&controllers);
  Strobe(pad);
  EXPECT_EQ(Read(pad, 3), (std::vector<std::uint32_t>{0, 0, 1})) << "what the callback filled in";
}

TEST_F(PadTest, SecondPadMicrophoneShowsOn4016OnlyForTheFrame) {
  Pad pad1(cpu, 0), pad2(cpu, 1);
  AdapterTwo adapter(&pad1, &pad2);
  adapter.Reset();
  controllers.pad[1].mic = Buttons::MIC;
  adapter.BeginFrame(&controllers);
  adapter.Poke(1);
  adapter.Poke(0);
  for (unsigned n = 0; n < 8; ++n) {
    EXPECT_EQ(adapter.Peek(0) & Buttons::MIC, Buttons::MIC) << "read " << n;
    EXPECT_EQ(adapter.Peek(1) & Buttons::MIC, 0u) << "read " << n;
  }
  adapter.BeginFrame(&controllers);
  // No strobe follows, so the cleared bit below comes from BeginFrame and not from sampling this
  // zero.
  controllers.pad[1].mic = 0;
  EXPECT_EQ(adapter.Peek(0) & Buttons::MIC, 0u) << "a new frame clears the gathered bits";
}

TEST_F(PadTest, ReadsStayWithinOneByteWhateverTheRecordHolds) {
  Pad pad(cpu, 1);
  pad.Reset();
  controllers.pad[1].buttons = 0xFFFFFFFF;
  controllers.pad[1].mic = 0xFFFFFFFF;
  pad.BeginFrame(&controllers);
  Strobe(pad);
  for (unsigned n = 0; n < 10; ++n) {
    EXPECT_LE(pad.Peek(0), 0xFFu);
    EXPECT_LE(pad.Peek(1), 0xFFu);
  }
}

TEST_F(PadTest, StateRoundTripKeepsStrobeAndRegister) {
  Pad pad(cpu, 0);
  pad.Reset();
  controllers.pad[0].buttons = Buttons::A | Buttons::SELECT | Buttons::LEFT;
  pad.BeginFrame(&controllers);
  Strobe(pad);
  // One read before saving leaves the register partly shifted. The eight reads to match are then
  // 0, 1, 0, 0, 0, 1, 0, 1, which a register reloaded from the start would not give.
  pad.Peek(0);

  std::stringstream stream;
  State::Saver saver(&stream, false, false);
  pad.SaveState(saver, '1');
  const std::vector<std::uint32_t> expected = Read(pad, 8);

  Pad loaded(cpu, 0);
  loaded.Reset();
  State::Loader loader(&stream, false);
  const std::uint32_t id = loader.Begin();
  EXPECT_EQ(id, ChunkId("PD1"));
  loaded.LoadState(loader, id & 0xFFFF);
  loader.End();
  EXPECT_EQ(Read(loaded, 8), expected);
}

}  // namespace
}  // namespace Input
}  // namespace Core
}  // namespace Vud
