// The paddle, the floor mats, the glove, the mouse, the tablet and the trackball: their
// serial streams read after read, their sampling once a frame, and their state chunks.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"
#include "core/input/ZvrInpAdapter.hpp"
#include "core/input/ZvrInpBandaiHyperShot.hpp"
#include "core/input/ZvrInpControllers.hpp"
#include "core/input/ZvrInpFamilyTrainer.hpp"
#include "core/input/ZvrInpHoriTrack.hpp"
#include "core/input/ZvrInpMouse.hpp"
#include "core/input/ZvrInpOekaKidsTablet.hpp"
#include "core/input/ZvrInpPaddle.hpp"
#include "core/input/ZvrInpPowerGlove.hpp"
#include "core/input/ZvrInpPowerPad.hpp"
#include "tests/unit/ZvrProgramRunner.hpp"

namespace Vud {
namespace Core {
namespace Input {
namespace {

using Reads = std::vector<std::uint32_t>;

// GoogleTest builds a new fixture for each test, so inputs set in controllers do not leak into the
// next one. The devices are built on cpu and live inside the test bodies, so they are gone before
// it is destroyed.
class AccessoryTest : public ::testing::Test {
 protected:
  // The rising and falling write together latch the inputs and start the serial stream at its
  // first bit.
  static void Strobe(Device& device) {
    device.Poke(1);
    device.Poke(0);
  }

  // Peek has a side effect, as it moves the stream on, so the values depend on how many reads came
  // before.
  static Reads Read(Device& device, unsigned count, std::uint32_t port) {
    Reads values;
    for (unsigned n = 0; n < count; ++n) values.push_back(device.Peek(port));
    return values;
  }

  // count reads of one bit, first read in the most significant place.
  static std::uint32_t Serial(Device& device, std::uint32_t port, std::uint32_t mask, unsigned count = 8) {
    // For example, reads whose masked bit is 1, 0, 1 give binary 101. Any nonzero masked value
    // counts as 1, so the mask may name any data line.
    std::uint32_t value = 0;
    for (unsigned n = 0; n < count; ++n) value = value << 1 | ((device.Peek(port) & mask) ? 1U : 0U);
    return value;
  }

  Cpu cpu;
  Controllers controllers;
};

// The positions 20 and 200 lie outside the travel and must send the same bytes as its ends, 32 and
// 176. For x = 100 the division gives 81, plus 82 is 163 or 0xA3, and inverted that is 0x5C.
TEST_F(AccessoryTest, PaddleSendsTheKnobMostSignificantBitFirstClampedToItsTravel) {
  struct Case {
    std::uint32_t x;
    std::uint32_t sent;
  };
  // ~((x * 172 - 5504) / 144 + 82) over x 32..176.
  const Case cases[] = {{20, 0xAD}, {32, 0xAD}, {100, 0x5C}, {176, 0x01}, {200, 0x01}};
  for (const Case& c : cases) {
    // The flag selects the wiring. The controller version sends the knob on bit 4 and the button
    // on bit 3 of the same read; the expansion version sends both on bit 1, the button on port 0
    // and the knob on port 1.
    Paddle controller(cpu, false), expansion(cpu, true);
    for (Paddle* paddle : {&controller, &expansion}) {
      paddle->Reset();
      Controllers frame = controllers;
      frame.paddle.x = c.x;
      frame.paddle.button = 1;
      paddle->BeginFrame(&frame);
      Strobe(*paddle);
    }
    EXPECT_EQ(Serial(controller, 0, 0x10), c.sent) << c.x;
    // Read through port 1 after port 0 was drained: the controller version has one stream,
    // whichever port is asked. With the eight bits gone, bit 4 stays clear.
    EXPECT_EQ(Read(controller, 3, 1), (Reads{0x08, 0x08, 0x08})) << "the button stays, the position runs out";
    EXPECT_EQ(expansion.Peek(0), 0x02u);
    EXPECT_EQ(Serial(expansion, 1, 0x02), c.sent) << c.x;
    EXPECT_EQ(expansion.Peek(1), 0u);
  }
}

// While the strobe is high the position does not advance. The button is up, so bit 3 stays clear
// and each read is exactly 0x10.
TEST_F(AccessoryTest, PaddleRepeatsItsFirstBitWhileStrobed) {
  Paddle paddle(cpu, false);
  paddle.Reset();
  controllers.paddle.x = 32;  // 0xAD: the first bit is 1
  paddle.BeginFrame(&controllers);
  paddle.Poke(1);
  paddle.Poke(0);
  paddle.Poke(1);
  EXPECT_EQ(Read(paddle, 4, 0), (Reads{0x10, 0x10, 0x10, 0x10}));
}

// Bit 3 carries eight pads and bit 4 the other four. Past its last pad a line reads as ones, which
// gives 0x10 from the fifth read and 0x18 from the ninth, even with nothing pressed. Pressing
// after the strobe has no effect until the next rising write.
TEST_F(AccessoryTest, PowerPadLatchesOnTheRisingStrobeAndSendsTwoPadsARead) {
  PowerPad mat(cpu);
  mat.Reset();
  controllers.powerPad.sideA[0] = true;  // register bit 0x20: bit 3 of the second read
  controllers.powerPad.sideB[0] = true;  // as side A pad 2, bit 0x40: bit 4 of the second read
  mat.BeginFrame(&controllers);
  mat.Poke(0);
  EXPECT_EQ(Read(mat, 10, 0), (Reads{0, 0, 0, 0, 0x10, 0x10, 0x10, 0x10, 0x18, 0x18})) << "nothing latched yet";
  mat.Poke(1);
  EXPECT_EQ(Read(mat, 2, 0), (Reads{0, 0})) << "the strobe holds the first read";
  mat.Poke(0);
  EXPECT_EQ(Read(mat, 10, 0), (Reads{0, 0x18, 0, 0, 0x10, 0x10, 0x10, 0x10, 0x18, 0x18}));
}

// The lowest clear bit of the write picks the group: 0x00 picks 8-11, 0x01 picks 4-7 and 0x03
// picks 0-3; with all three bits set no group answers and the read is 0. An idle group reads 0x1E,
// and a pressed pad clears its bit. The fourth pad is bit 4, so group 8-11 reads 0x1E - 0x10 =
// 0x0E.
TEST_F(AccessoryTest, FamilyTrainerAnswersTheSelectedGroupActiveLow) {
  FamilyTrainer mat(cpu);
  mat.Reset();
  controllers.familyTrainer.sideA[5] = true;   // group 4-7, second pad
  controllers.familyTrainer.sideA[11] = true;  // group 8-11, fourth pad
  controllers.familyTrainer.sideB[0] = true;   // as side A pad 2: group 0-3, third pad
  mat.BeginFrame(&controllers);
  struct Case {
    std::uint32_t write, read;
  };
  for (const Case& c : {Case{0x00, 0x0E}, Case{0x01, 0x1A}, Case{0x03, 0x16}, Case{0x07, 0x00}}) {
    mat.Poke(c.write);
    EXPECT_EQ(mat.Peek(1), c.read) << c.write;
    EXPECT_EQ(mat.Peek(0), 0u);
  }
}

// Adds the two steps the glove needs before its data can be compared: the write sequence that
// unlocks it and the reading of a whole packet.
class GloveTest : public AccessoryTest {
 protected:
  // Eight writes with bit 0 set, then eleven more before the packet starts.
  static void Unlock(PowerGlove& glove) {
    for (unsigned n = 0; n < 8; ++n) glove.Poke(1);
    for (unsigned n = 0; n < 11; ++n) glove.Poke(0);
  }

  // Twelve bytes of eight reads are the 96 bits of one packet. The line carries them inverted, so
  // each byte is complemented here, and the tables can list the plain values.
  static std::vector<std::uint8_t> Packet(PowerGlove& glove) {
    std::vector<std::uint8_t> bytes;
    for (unsigned n = 0; n < 12; ++n) bytes.push_back(static_cast<std::uint8_t>(~Serial(glove, 0, 1)));
    return bytes;
  }
};

TEST_F(GloveTest, SendsNothingUntilUnlockedThenRepeatsTheInvertedPacket) {
  PowerGlove glove(cpu);
  glove.Reset();
  // x is sent as 0x80 + x and y as 0x80 - y, so 10 and 20 become 0x8A and 0x6C in the second and
  // third byte.
  controllers.powerGlove.x = 10;
  controllers.powerGlove.y = 20;
  controllers.powerGlove.distance = -1;
  controllers.powerGlove.wrist = 1;
  controllers.powerGlove.gesture = 0x55;
  controllers.powerGlove.buttons = 2;
  glove.BeginFrame(&controllers);
  // 18 of the 19 writes that Unlock makes, eight set and ten clear, so the stream still has to be
  // silent.
  for (unsigned n = 0; n < 18; ++n) glove.Poke(n < 8 ? 1 : 0);
  EXPECT_EQ(Read(glove, 4, 0), (Reads{0, 0, 0, 0})) << "one write short of the packet";
  glove.Poke(0);
  const std::vector<std::uint8_t> packet = {0xA0, 0x8A, 0x6C, 0x00, 0xFF, 0x55, 0x82, 0x00, 0x00, 0x3F, 0xFF, 0xFF};
  EXPECT_EQ(Packet(glove), packet);
  EXPECT_EQ(Packet(glove), packet) << "the 96 bits repeat";
  for (unsigned n = 0; n < 8; ++n) glove.Poke(1);
  EXPECT_EQ(glove.Peek(0), 0u) << "a new unlock silences it";
}

TEST_F(GloveTest, HostileStateFallsBackToIdleAndAFullUnlockCount) {
  PowerGlove glove(cpu);
  glove.Reset();
  std::stringstream stream;
  State::Saver saver(&stream, false, false);
  // A chunk written by hand with values the device would not save itself. Loading it must bring
  // them back into range instead of indexing past the packet.
  saver.Begin(ChunkId("PG0")).Write8(0).Write8(200).Write8(0xFF).Write8(250).End();
  State::Loader loader(&stream, false);
  glove.LoadState(loader, loader.Begin() & 0xFFFF);
  loader.End();
  EXPECT_EQ(glove.Peek(0), 0u) << "a position past the packet is idle";
  glove.Poke(0);
  // 0x5F is the inverted 0xA0, the first packet byte, so the stream begins at its start.
  EXPECT_EQ(Serial(glove, 0, 1), 0x5Fu) << "an unlock count above 10 starts the packet at the next write";
}

// After the button, reads 2 and 3 say whether x moved and whether to the left; reads 4 and 5 say
// the same for y and up. From the ninth read on the line gives ones.
TEST_F(AccessoryTest, MouseReportsButtonAndDirectionsThenOnes) {
  Mouse mouse(cpu);
  mouse.Reset();
  struct Case {
    std::uint32_t x, y, button;
    Reads reads;
  };
  // One mouse goes through all the rows, and each reports its movement from the row before, so
  // their order matters. The last row proves the clamp: had 300 been kept, going to 255 would
  // count as a move left.
  const Case cases[] = {
      {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},     // still, no button
      {10, 5, 1, {1, 0, 1, 0, 1, 0, 0, 0, 1, 1}},    // right and down from 0, 0
      {3, 5, 0, {0, 0, 1, 1, 0, 0, 0, 0, 1, 1}},     // left
      {300, 300, 0, {0, 0, 1, 0, 1, 0, 0, 0, 1, 1}}, // clamped to 255, 239
      {255, 0, 0, {0, 0, 0, 0, 1, 1, 0, 0, 1, 1}},   // up
  };
  for (const Case& c : cases) {
    Controllers frame = controllers;
    frame.mouse = {c.x, c.y, c.button};
    mouse.BeginFrame(&frame);
    Strobe(mouse);
    EXPECT_EQ(Read(mouse, 10, 0), c.reads) << c.x << "," << c.y;
  }
}

// For y = 120 the scaled value is 128, less 12 is 116, times 4 is 464. y = 10 would fall below
// zero and is sent as 0. Bit 0 is the button; bit 1 is set at y = 120 but not at 10 or 47.
TEST_F(AccessoryTest, TabletClocksOutEighteenBitsOfPositionAndPen) {
  struct Case {
    std::uint32_t x, y, button, report;
  };
  // X = x * 240 / 256 + 8 in bits 10-17, Y = (y * 256 / 240 - 12) * 4, pen in bits 0-1.
  const Case cases[] = {{128, 120, 0, 128 << 10 | 464 | 2}, {128, 120, 1, 128 << 10 | 464 | 3},
                        {0, 10, 0, 8 << 10}, {0, 47, 0, 8 << 10 | 152}};
  for (const Case& c : cases) {
    OekaKidsTablet tablet(cpu);
    tablet.Reset();
    Controllers frame = controllers;
    frame.oekaKidsTablet = {c.x, c.y, c.button};
    tablet.BeginFrame(&frame);
    // Writing 0 takes the sample. After that each bit needs a write of 1 and then of 3, and the
    // rise of bit 1 brings out the next one.
    tablet.Poke(0);
    EXPECT_EQ(tablet.Peek(1), 0u);
    std::uint32_t report = 0;
    for (unsigned n = 0; n < 18; ++n) {
      tablet.Poke(1);
      EXPECT_EQ(tablet.Peek(1), 4u) << "ready between bits";
      tablet.Poke(3);
      // The data line is active low, so a read of 0 is a one in the report.
      report = report << 1 | (tablet.Peek(1) == 0 ? 1U : 0U);
    }
    EXPECT_EQ(report, c.report) << c.x << "," << c.y;
    EXPECT_EQ(tablet.Peek(0), 0u);
  }
}

// The 21-bit report holds the buttons in bits 0-7, the x code in bits 8-11, the y code in bits
// 12-15 and the mode from bit 16 up. Code 15 means no movement, so 0x8FF00 is a ball at rest in
// mode 0.
TEST_F(AccessoryTest, TrackballCodesEachAxisBySpeedRow) {
  HoriTrack track(cpu);
  track.Reset();
  struct Case {
    std::uint32_t x, y, mode, report;
  };
  // The same ball runs through all rows, and its movement is the distance from the previous row:
  // 100 to 97 is 3 left, and a second 97 is no movement.
  const Case cases[] = {
      {100, 0, 0, 0x8F600},  // 100 right in the slow row: the fastest code
      {97, 0, 0, 0x8F700},   // 3 left, under s1: code 7
      {97, 0, 0, 0x8FF00},   // still
      {87, 10, 2, 0xA7700},  // fast row: 10 left and 10 down both fall short of s1 = 16
      {87, 10, 1, 0x9FF00},
  };
  for (const Case& c : cases) {
    Controllers frame = controllers;
    frame.horiTrack = {c.x, c.y, 0, c.mode};
    track.BeginFrame(&frame);
    Strobe(track);
    std::uint32_t report = 0;
    // The first read is bit 0 here, the reverse of Serial, and the data comes on bit 1 of the
    // port.
    for (unsigned n = 0; n < 21; ++n) report |= ((track.Peek(0) >> 1) & 1) << n;
    EXPECT_EQ(report, c.report) << c.x << "," << c.y << " mode " << c.mode;
    EXPECT_EQ(track.Peek(1), 0u);
  }
}

// Each device reads back what it saved and then answers the next frame as the saved one does.
TEST_F(AccessoryTest, StateChunksRoundTrip) {
  // The loaded device never sees the first frame or its strobes, so whatever it shares with the
  // saved one must have come through the chunk.
  struct Case {
    std::unique_ptr<Device> saved, loaded;
    std::uint32_t id;
  };
  Case cases[] = {
      {std::make_unique<Paddle>(cpu, false), std::make_unique<Paddle>(cpu, false), ChunkId("PL0")},
      {std::make_unique<Paddle>(cpu, true), std::make_unique<Paddle>(cpu, true), ChunkId("PL0")},
      {std::make_unique<PowerPad>(cpu), std::make_unique<PowerPad>(cpu), ChunkId("PP0")},
      {std::make_unique<FamilyTrainer>(cpu), std::make_unique<FamilyTrainer>(cpu), ChunkId("FT0")},
      {std::make_unique<PowerGlove>(cpu), std::make_unique<PowerGlove>(cpu), ChunkId("PG0")},
      {std::make_unique<Mouse>(cpu), std::make_unique<Mouse>(cpu), ChunkId("MS0")},
      {std::make_unique<OekaKidsTablet>(cpu), std::make_unique<OekaKidsTablet>(cpu), ChunkId("OT0")},
      {std::make_unique<HoriTrack>(cpu), std::make_unique<HoriTrack>(cpu), ChunkId("HT0")},
  };
  controllers.paddle = {100, 1};
  controllers.powerPad.sideA[3] = true;
  controllers.familyTrainer.sideA[1] = true;
  // The last pointer position is not saved: the pointers stay where they start.
  controllers.mouse = {0, 0, 1};
  controllers.horiTrack = {0, 0, 0x81, 1};
  for (Case& c : cases) {
    c.saved->Reset();
    c.loaded->Reset();
    Controllers frame = controllers;
    c.saved->BeginFrame(&frame);
    for (unsigned n = 0; n < 8; ++n) c.saved->Poke(1);  // unlocks the glove too
    // Leaves the device in the middle of its work, one read into the stream and with the strobe
    // high, so that the chunk has more than reset values to carry.
    c.saved->Poke(0);
    c.saved->Peek(0);
    c.saved->Poke(1);

    std::stringstream stream;
    State::Saver saver(&stream, false, false);
    c.saved->SaveState(saver, '0');
    State::Loader loader(&stream, false);
    const std::uint32_t id = loader.Begin();
    EXPECT_EQ(id, c.id);
    // LoadState takes the low 16 bits of the chunk id, while the check above compares the whole
    // id.
    c.loaded->LoadState(loader, id & 0xFFFF);
    EXPECT_NO_THROW(loader.End());
    // Both get an identical frame and the falling write, so the 24 reads on either port have to
    // agree.
    for (Device* device : {c.saved.get(), c.loaded.get()}) {
      Controllers next = controllers;
      device->BeginFrame(&next);
      device->Poke(0);
    }
    for (std::uint32_t port = 0; port < 2; ++port)
      EXPECT_EQ(Read(*c.loaded, 24, port), Read(*c.saved, 24, port)) << id;
  }
}

// A 6502 program strobes and reads both registers through the machine.
class AccessoryProgramTest : public ::testing::Test {
 protected:
  AccessoryProgramTest() : runner(Zvr::Test::ProgramRunner::Fixture("inputs_expansion")) {}

  // RAM 0 and 1 hold the two values the program strobes with. It leaves its reads of $4016 from
  // 0x100 on and those of $4017 from 0x120 on; a nonzero 0x140 shows that it got that far.
  void Run(std::uint8_t high, std::uint8_t low) {
    runner.machine.cpu.GetRam()[0] = high;
    runner.machine.cpu.GetRam()[1] = low;
    runner.RunFrames(3);
    ASSERT_GT(runner.Ram(0x140), 0u) << "the program read the ports";
  }

  // Bit `bit` of the reads stored from first on, the first read most significant.
  std::uint32_t Seen(std::uint32_t first, unsigned count, unsigned bit) {
    std::uint32_t value = 0;
    for (unsigned n = 0; n < count; ++n) value = value << 1 | ((runner.Ram(first + n) >> bit) & 1);
    return value;
  }

  Zvr::Test::ProgramRunner runner;
};

TEST_F(AccessoryProgramTest, PaddleOnTheExpansionPortSplitsButtonAndKnob) {
  // The machine holds its expansion device by raw pointer, so the old one is deleted before the
  // new one takes its place. The newcomer missed the machine's own reset and gets one here.
  delete runner.machine.expansion;
  runner.machine.expansion = new Paddle(runner.machine.cpu, true);
  runner.machine.expansion->Reset();
  runner.controllers.paddle = {100, 1};
  Run(1, 0);
  EXPECT_EQ(Seen(0x100, 8, 1), 0xFFu) << "the button on every read of $4016";
  EXPECT_EQ(Seen(0x120, 8, 1), 0x5Cu);
}

TEST_F(AccessoryProgramTest, TrackballStreamArrivesOnTheFirstRegister) {
  delete runner.machine.expansion;
  runner.machine.expansion = new HoriTrack(runner.machine.cpu);
  runner.machine.expansion->Reset();
  // Buttons 0xA5 fill the low byte, and a ball at rest gives 0x8FF above it, hence 0x8FFA5.
  runner.controllers.horiTrack = {0, 0, 0xA5, 0};
  Run(1, 0);
  std::uint32_t report = 0;
  for (unsigned n = 0; n < 21; ++n) report |= ((runner.Ram(0x100 + n) >> 1) & 1) << n;
  EXPECT_EQ(report, 0x8FFA5u);
}

TEST_F(AccessoryProgramTest, MouseOnTheSecondControllerPort) {
  // Connect hands back the device it displaces, and deleting that is up to the caller.
  delete runner.machine.adapter->Connect(1, new Mouse(runner.machine.cpu));
  runner.machine.adapter->GetDevice(1)->Reset();
  runner.controllers.mouse = {0, 0, 1};
  Run(1, 0);
  EXPECT_EQ(Seen(0x120, 10, 0), 0x203u) << "button, seven clear bits, then ones";
}

TEST_F(AccessoryProgramTest, FamilyTrainerGroupPickedByTheProgram) {
  delete runner.machine.expansion;
  runner.machine.expansion = new FamilyTrainer(runner.machine.cpu);
  runner.machine.expansion->Reset();
  runner.controllers.familyTrainer.sideA[2] = true;
  // Both strobe values are 3, so group 0-3 stays selected throughout the reads. Pad 2 clears bit
  // 3, which turns 0x1E into 0x16; the mask drops bits that are not pads.
  Run(3, 3);
  for (unsigned n = 0; n < 24; ++n) EXPECT_EQ(runner.Ram(0x120 + n) & 0x1E, 0x16u) << n;
}

TEST_F(AccessoryProgramTest, PowerPadOnTheFirstControllerPort) {
  delete runner.machine.adapter->Connect(0, new PowerPad(runner.machine.cpu));
  runner.machine.adapter->GetDevice(0)->Reset();
  runner.controllers.powerPad.sideA[0] = true;
  Run(1, 0);
  // Ten reads of bit 3 give 0100000011, which is 0x103; bit 4 is clear for four reads and then set
  // for six, which is 0x3F.
  EXPECT_EQ(Seen(0x100, 10, 3), 0x103u) << "bit 3: the pad on the second read, the unused from the ninth on";
  EXPECT_EQ(Seen(0x100, 10, 4), 0x3Fu) << "bit 4: the unused positions from the fifth read on";
}

TEST_F(AccessoryProgramTest, BandaiGunAnswersBothRegisters) {
  delete runner.machine.expansion;
  runner.machine.expansion = new BandaiHyperShot(runner.machine.cpu, runner.machine.ppu);
  runner.machine.expansion->Reset();
  // The x of 300 lies to the right of the 256-pixel picture. Bits 1, 3 and 4, together 0x1A, are
  // expected on every read of both registers.
  runner.controllers.bandaiHyperShot = {300, 0, 1, 1};
  Run(1, 0);
  for (unsigned n = 0; n < 24; ++n) {
    EXPECT_EQ(runner.Ram(0x100 + n) & 0x1A, 0x1Au) << n;
    EXPECT_EQ(runner.Ram(0x120 + n) & 0x1A, 0x1Au) << n;
  }
}

TEST(TabletProgram, AProgramClocksOutThePenReport) {
  Zvr::Test::ProgramRunner runner(Zvr::Test::ProgramRunner::Fixture("input_tablet"));
  delete runner.machine.expansion;
  runner.machine.expansion = new OekaKidsTablet(runner.machine.cpu);
  runner.machine.expansion->Reset();
  runner.controllers.oekaKidsTablet = {128, 120, 1};
  runner.RunFrames(3);
  ASSERT_GT(runner.Ram(0x140), 0u);
  std::uint32_t report = 0;
  // Bit 3 is active low as in the direct test, so a stored set bit counts as zero.
  for (unsigned n = 0; n < 18; ++n) report = report << 1 | ((runner.Ram(0x100 + n) & 0x08) ? 0U : 1U);
  EXPECT_EQ(report, 128u << 10 | 464 | 3);
  EXPECT_EQ(runner.Ram(0x120) & 0x0C, 0x04u) << "ready between bits";
}

TEST(GloveProgram, AProgramUnlocksTheGloveAndReadsItsPacket) {
  Zvr::Test::ProgramRunner runner(Zvr::Test::ProgramRunner::Fixture("input_glove"));
  delete runner.machine.adapter->Connect(0, new PowerGlove(runner.machine.cpu));
  runner.machine.adapter->GetDevice(0)->Reset();
  runner.controllers.powerGlove.x = 10;
  runner.controllers.powerGlove.y = 20;
  runner.controllers.powerGlove.gesture = 0x55;
  runner.controllers.powerGlove.buttons = 1;
  runner.RunFrames(3);
  ASSERT_GT(runner.Ram(0x140), 0u);
  // The program stores the bytes already inverted back, so they compare with the plain packet.
  // Distance and wrist are left alone here, which is why the fifth byte is 0x00 and not 0xFF.
  const std::vector<std::uint32_t> packet = {0xA0, 0x8A, 0x6C, 0x00, 0x00, 0x55, 0x83, 0x00, 0x00, 0x3F, 0xFF, 0xFF};
  std::vector<std::uint32_t> seen;
  for (unsigned n = 0; n < 12; ++n) seen.push_back(runner.Ram(0x100 + n));
  EXPECT_EQ(seen, packet);
}

}  // namespace
}  // namespace Input
}  // namespace Core
}  // namespace Vud
