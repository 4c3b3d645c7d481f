// The four-port adapter: the four-player adapter's read sequence and signature, its
// counters under a held strobe and in its state, and the Famicom wiring.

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

// Plugs four pads, each holding one different button, into a four-port adapter, so that every bit
// read back tells which pad it came from. The constructor fills the button record, resets the
// adapter and starts a frame; a test then strobes and collects single reads of a port, or passes
// the counters through a state chunk. The last test needs no buttons and checks plain port
// handling on both adapter sizes.
class AdapterFourTest : public ::testing::Test {
 protected:
  AdapterFourTest()
      : pads{Pad(cpu, 0), Pad(cpu, 1), Pad(cpu, 2), Pad(cpu, 3)},
        adapter(&pads[0], &pads[1], &pads[2], &pads[3]) {
    controllers.pad[0].buttons = Buttons::A;
    controllers.pad[1].buttons = Buttons::B;
    controllers.pad[2].buttons = Buttons::SELECT;
    controllers.pad[3].buttons = Buttons::START;
    adapter.Reset();
    adapter.BeginFrame(&controllers);
  }

  void Strobe() {
    adapter.Poke(1);
    adapter.Poke(0);
  }

  // Outside a held strobe each Peek moves that port's counter on by one, so two calls in a row
  // continue the stream instead of repeating it.
  std::vector<std::uint32_t> Read(std::uint32_t port, unsigned count) {
    std::vector<std::uint32_t> bits;
    for (unsigned n = 0; n < count; ++n) bits.push_back(adapter.Peek(port));
    return bits;
  }

  Cpu cpu;
  Controllers controllers;
  // Members are built in this order: the pads take the cpu, and the adapter takes pointers to the
  // pads, so it must come last.
  Pad pads[4];
  AdapterFour adapter;
};

// 8 bits of the near pad, 8 of the far pad, then the given tail.
std::vector<std::uint32_t> Sequence(std::uint32_t nearPad, std::uint32_t farPad, std::vector<std::uint32_t> tail) {
  std::vector<std::uint32_t> bits;
  // The shift binds tighter than the mask: SELECT is 4, so it gives 0, 0, 1 and then five zeros.
  for (unsigned n = 0; n < 8; ++n) bits.push_back(nearPad >> n & 1);
  for (unsigned n = 0; n < 8; ++n) bits.push_back(farPad >> n & 1);
  bits.insert(bits.end(), tail.begin(), tail.end());
  return bits;
}

TEST_F(AdapterFourTest, FourPlayerReadsEndInTheSignature) {
  Strobe();
  // The tail starts at read 16, so port 0 has its single signature bit at read 19 and port 1 at
  // read 18, counted from 0. The last four reads lie past the signature and give 0.
  EXPECT_EQ(Read(0, 24), Sequence(Buttons::A, Buttons::SELECT, {0, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(Read(1, 24), Sequence(Buttons::B, Buttons::START, {0, 0, 1, 0, 0, 0, 0, 0}));
}

TEST_F(AdapterFourTest, HeldStrobeKeepsTheCountersAtTheFirstBit) {
  adapter.Poke(1);
  // Pad 0 holds A, the first bit, and pad 1 does not, hence all ones and all zeros. Thirty reads
  // go past the whole sequence, so a moving counter would show.
  EXPECT_EQ(Read(0, 30), std::vector<std::uint32_t>(30, 1));
  EXPECT_EQ(Read(1, 30), std::vector<std::uint32_t>(30, 0));
}

TEST_F(AdapterFourTest, StateKeepsCountersAndRefusesOnesPastTheEnd) {
  Strobe();
  Read(0, 5);
  Read(1, 12);
  std::stringstream stream;
  State::Saver saver(&stream, false, false);
  adapter.SaveState(saver, ChunkId("4SC"));
  const std::string bytes = stream.str();
  ASSERT_EQ(bytes.size(), 8u + 3u);
  // The length is given because the first byte, the strobe, is zero and would end a plain C
  // string.
  EXPECT_EQ(bytes.substr(8), std::string("\x00\x05\x0C", 3));

  struct Case {
    std::uint8_t strobe, count0, count1;
    std::uint32_t expect0, expect1;
  };
  // A count above 20 is no position the adapter can reach; it loads as a fresh start.
  const Case cases[] = {{0, 5, 12, 5, 12}, {0, 25, 20, 0, 20}, {1, 21, 255, 0, 0}};
  for (const Case& c : cases) {
    std::stringstream chunk;
    State::Saver writer(&chunk, false, false);
    // The same layout as a saved chunk: strobe, then one count per port. In the second case 25
    // becomes 0 while 20, the last valid count, is kept.
    writer.Begin(ChunkId("4SC")).Write8(c.strobe).Write8(c.count0).Write8(c.count1).End();
    AdapterFour loaded(&pads[0], &pads[1], &pads[2], &pads[3]);
    State::Loader loader(&chunk, false);
    ASSERT_EQ(loader.Begin(), ChunkId("4SC"));
    loaded.LoadState(loader);
    loader.End();

    // The counters have no accessor, so the loaded values are seen by saving them again and
    // skipping the 8-byte header.
    std::stringstream again;
    State::Saver check(&again, false, false);
    loaded.SaveState(check, ChunkId("4SC"));
    const std::string out = again.str().substr(8);
    EXPECT_EQ(static_cast<std::uint8_t>(out[0]), c.strobe & 1);
    EXPECT_EQ(static_cast<std::uint8_t>(out[1]), c.expect0) << "count0 " << unsigned{c.count0};
    EXPECT_EQ(static_cast<std::uint8_t>(out[2]), c.expect1) << "count1 " << unsigned{c.count1};
  }
}

TEST_F(AdapterFourTest, FamicomWiringPutsPadsThreeAndFourInBitOne) {
  // SetType tells whether the type changed, so asking for the same type again gives false.
  EXPECT_TRUE(adapter.SetType(Api::Input::ADAPTER_FAMICOM));
  EXPECT_FALSE(adapter.SetType(Api::Input::ADAPTER_FAMICOM));
  Strobe();
  const std::vector<std::uint32_t> port0 = Read(0, 9);
  const std::vector<std::uint32_t> port1 = Read(1, 9);
  // Pad 0 arrives on bit 0 and pad 2 on bit 1: its SELECT is the third read, worth 2. The ninth
  // read is 3 because both pads send ones after their eight buttons.
  EXPECT_EQ(port0, (std::vector<std::uint32_t>{1, 0, 2, 0, 0, 0, 0, 0, 3}));
  EXPECT_EQ(port1, (std::vector<std::uint32_t>{0, 1, 0, 2, 0, 0, 0, 0, 3}));

  std::stringstream stream;
  State::Saver saver(&stream, false, false);
  adapter.SaveState(saver, ChunkId("4SC"));
  EXPECT_TRUE(stream.str().empty()) << "only the four-player adapter has a state";
}

TEST_F(AdapterFourTest, TypeChangeRestartsTheCounters) {
  Strobe();
  // Ten reads leave the counter two bits into the far pad before the type changes.
  Read(0, 10);
  adapter.SetType(Api::Input::ADAPTER_FAMICOM);
  adapter.SetType(Api::Input::ADAPTER_VUD);
  Strobe();
  EXPECT_EQ(Read(0, 24), Sequence(Buttons::A, Buttons::SELECT, {0, 0, 0, 1, 0, 0, 0, 0}));
}

TEST(AdapterTest, ConnectSwapsDevicesAndRefusesMissingPorts) {
  Cpu cpu;
  Pad a(cpu, 0), b(cpu, 1), c(cpu, 2);
  AdapterTwo two(&a, &b);
  EXPECT_EQ(two.NumPorts(), 2u);
  // Connect returns the device it replaces. For a port that does not exist it throws, while
  // GetDevice just gives null.
  EXPECT_EQ(two.Connect(1, &c), &b);
  EXPECT_EQ(two.GetDevice(1), &c);
  EXPECT_EQ(two.GetDevice(2), nullptr);
  EXPECT_THROW(two.Connect(2, &b), Result);

  AdapterFour four(&a, &b, &c, &c);
  EXPECT_EQ(four.NumPorts(), 4u);
  EXPECT_EQ(four.GetDevice(4), nullptr);
  EXPECT_THROW(four.Connect(4, &a), Result);
}

}  // namespace
}  // namespace Input
}  // namespace Core
}  // namespace Vud
