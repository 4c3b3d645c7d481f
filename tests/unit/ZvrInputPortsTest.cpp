// Controller ports seen by a 6502 program on the machine: the pads through $4016/$4017 with the
// open-bus bits, the microphone, the four-player adapter's signature and the Zapper.

#include <gtest/gtest.h>

#include <vector>

#include "ZvrMachineHarness.hpp"
#include "core/ZvrMachine.hpp"
#include "core/input/ZvrInpAdapter.hpp"
#include "core/input/ZvrInpControllers.hpp"
#include "core/input/ZvrInpPad.hpp"
#include "core/input/ZvrInpZapper.hpp"

namespace Vud {
namespace Core {
namespace Input {
namespace {

using Buttons = Controllers::Pad;
using Testing::RunFrames;
using Testing::TestImage;

// What a port answers: the device's bits over the open-bus 0x40.
std::vector<std::uint32_t> PadBytes(std::uint32_t buttons, std::vector<std::uint32_t> tail, std::uint32_t extra = 0) {
  std::vector<std::uint32_t> bytes;
  // For A and UP, bits 0 and 4, this gives 0x41, three times 0x40, 0x41, then three times 0x40.
  // The extra bits are merged into each byte, the tail included.
  for (unsigned n = 0; n < 8; ++n) bytes.push_back(0x40 | extra | (buttons >> n & 1));
  for (std::uint32_t bits : tail) bytes.push_back(0x40 | extra | bits);
  return bytes;
}

class PortsTest : public ::testing::Test {
 protected:
  PortsTest() : image(new TestImage(machine.cpu, "input_pads")) { MachineTestAccess::Attach(machine, image); }

  // Runs frames until the program has stored one pass of the frame's record.
  void Run(unsigned frames = 4) {
    machine.Reset(true);
    RunFrames(machine, frames, &controllers);
    // A failed ASSERT leaves only this method, so the calling test still goes on to its own
    // comparisons.
    ASSERT_GT(image->Wram(0x6040), 0u) << "the program read the ports";
  }

  // The program keeps its reads of $4016 from 0x6000 and those of $4017 from 0x6020, one byte per
  // read in the order they were made.
  std::vector<std::uint32_t> Seen(std::uint32_t first, unsigned count) {
    std::vector<std::uint32_t> bytes;
    for (unsigned n = 0; n < count; ++n) bytes.push_back(image->Wram(first + n));
    return bytes;
  }

  // Declared before image because the constructor builds the image from machine.cpu, and members
  // are initialized in declaration order.
  Machine machine;
  TestImage* image;
  Controllers controllers;
};

TEST_F(PortsTest, TwoPadsAnswerWithTheOpenBusBit) {
  controllers.pad[0].buttons = Buttons::A | Buttons::UP;
  controllers.pad[1].buttons = Buttons::B | Buttons::RIGHT;
  Run();
  // The tail of two ones stands for reads 9 and 10, after the eight buttons have been shifted out.
  EXPECT_EQ(Seen(0x6000, 10), PadBytes(Buttons::A | Buttons::UP, {1, 1}));
  EXPECT_EQ(Seen(0x6020, 10), PadBytes(Buttons::B | Buttons::RIGHT, {1, 1}));
  EXPECT_EQ(image->Wram(0x6000), 0x41) << "serial bit 1";
  EXPECT_EQ(image->Wram(0x6001), 0x40) << "serial bit 0";
}

TEST_F(PortsTest, SecondPadMicrophoneShowsOn4016Only) {
  controllers.pad[1].mic = Buttons::MIC;
  Run();
  // The microphone bit sits in all nine bytes, whichever button is being shifted out, so it is
  // passed as the extra bits and not as a button.
  EXPECT_EQ(Seen(0x6000, 9), PadBytes(0, {1}, Buttons::MIC));
  EXPECT_EQ(Seen(0x6020, 9), PadBytes(0, {1}));
}

TEST_F(PortsTest, NoRecordMeansNoButtons) {
  controllers.pad[0].buttons = 0xFF;
  machine.Reset(true);
  // Run would pass the record, so the frames are run by hand with a null one. The 0xFF set above
  // must then leave no trace in the eight button reads.
  RunFrames(machine, 4, nullptr);
  EXPECT_EQ(Seen(0x6000, 9), PadBytes(0, {1}));
}

TEST_F(PortsTest, FourPlayerAdapterSignature) {
  // Both pads are fetched before their adapter is deleted and then go into its replacement, so
  // this relies on the adapter's destructor leaving its devices alive.
  Device* pad1 = machine.adapter->GetDevice(0);
  Device* pad2 = machine.adapter->GetDevice(1);
  delete machine.adapter;
  machine.adapter = new AdapterFour(pad1, pad2, new Pad(machine.cpu, 2), new Pad(machine.cpu, 3));

  controllers.pad[0].buttons = Buttons::A;
  controllers.pad[1].buttons = Buttons::B;
  controllers.pad[2].buttons = Buttons::SELECT | Buttons::START;
  controllers.pad[3].buttons = Buttons::DOWN;
  Run();

  std::vector<std::uint32_t> port0 = PadBytes(Buttons::A, {});
  std::vector<std::uint32_t> port1 = PadBytes(Buttons::B, {});
  // Each port answers 24 reads: eight for its first pad, eight for its second and eight of
  // signature. Pads 0 and 2 share the first port, pads 1 and 3 the second. The signature has its
  // single one at read 20 on the first port and at read 19 on the second, which tells the ports
  // apart.
  for (std::uint32_t byte : PadBytes(Buttons::SELECT | Buttons::START, {0, 0, 0, 1, 0, 0, 0, 0})) port0.push_back(byte);
  for (std::uint32_t byte : PadBytes(Buttons::DOWN, {0, 0, 1, 0, 0, 0, 0, 0})) port1.push_back(byte);
  EXPECT_EQ(Seen(0x6000, 24), port0);
  EXPECT_EQ(Seen(0x6020, 24), port1);
}

// Aims the gun and runs a program that shows one backdrop colour; returns what it stored:
// whether light was seen, and the trigger bit of its last read.
struct Shot {
  bool light;
  std::uint32_t trigger;
};

Shot Shoot(std::uint32_t x, std::uint32_t y, std::uint32_t fire, std::uint8_t backdrop) {
  Machine machine;
  auto* image = new TestImage(machine.cpu, "input_zapper");
  MachineTestAccess::Attach(machine, image);
  // Connect gives back the device that was on the port, and the caller has to delete it.
  delete machine.adapter->Connect(1, new Zapper(machine.cpu, machine.ppu));
  Controllers controllers;
  controllers.zapper.x = x;
  controllers.zapper.y = y;
  controllers.zapper.fire = fire;
  // Stored before the reset, so that the program finds its colour from the first frame on.
  image->Wram(0x6100) = backdrop;
  machine.Reset(true);
  RunFrames(machine, 6, &controllers);
  // Light is reduced to yes or no, while the trigger byte stays raw so that tests can compare it
  // with 0x10.
  return {image->Wram(0x6000) != 0, image->Wram(0x6001)};
}

TEST(ZapperTest, SeesAWhiteScreenWhereItAims) {
  const Shot shot = Shoot(128, 120, 0, 0x30);
  EXPECT_TRUE(shot.light);
  EXPECT_EQ(shot.trigger, 0u);
}

TEST(ZapperTest, DarkScreenOrAimOffTheScreenShowsNoLight) {
  struct Case {
    std::uint32_t x, y;
    std::uint8_t backdrop;
  };
  // The first two cases aim at the centre of a dark screen. The last two keep the white 0x30 that
  // is seen at the centre, and miss by aim alone: x 300 is past column 255, and y 240 is one below
  // the last line, 239.
  const Case cases[] = {{128, 120, 0x0F}, {128, 120, 0x0D}, {300, 120, 0x30}, {128, 240, 0x30}};
  for (const Case& c : cases) {
    const Shot shot = Shoot(c.x, c.y, 1, c.backdrop);
    EXPECT_FALSE(shot.light) << c.x << "," << c.y << " colour " << unsigned{c.backdrop};
    EXPECT_EQ(shot.trigger, 0x10u) << "the trigger shows anyway";
  }
}

// The serial word as a VS System program sees it over a frame of black with the given $2001.
std::vector<std::uint32_t> ShootArcade(std::uint8_t ctrl1, std::uint32_t fire) {
  Machine machine;
  auto* image = new TestImage(machine.cpu, "input_zapper_vs", Image::CARTRIDGE, CONSOLE_VS_UNISYSTEM);
  // A picture unit without a colour remap, so that black stays black.
  image->vsModel = PPU_RC2C03B;
  // The same address that holds a colour in Shoot carries the value for $2001 here.
  image->Wram(0x6100) = ctrl1;
  MachineTestAccess::Attach(machine, image);
  delete machine.adapter->Connect(1, new Zapper(machine.cpu, machine.ppu));
  Controllers controllers;
  controllers.zapper.x = 128;
  controllers.zapper.y = 120;
  controllers.zapper.fire = fire;
  machine.Reset(true);
  RunFrames(machine, 6, &controllers);
  std::vector<std::uint32_t> bits;
  // Each address holds one serial bit, in the order it was read, so index 0 of the result is the
  // first read.
  for (std::uint32_t address = 0x6000; address < 0x6008; ++address) bits.push_back(image->Wram(address));
  return bits;
}

TEST(ZapperArcadeTest, EmphasisedPixelIsAlwaysLight) {
  // In the word, index 4 is set in all four cases, index 6 is light and index 7 is the trigger.
  // The top three bits of $2001 are the emphasis bits: 0xE0 sets them all and 0x20 just one, and
  // either is enough to turn black into light.
  EXPECT_EQ(ShootArcade(0x00, 0), (std::vector<std::uint32_t>{0, 0, 0, 0, 1, 0, 0, 0})) << "plain black";
  EXPECT_EQ(ShootArcade(0x00, 1), (std::vector<std::uint32_t>{0, 0, 0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(ShootArcade(0xE0, 0), (std::vector<std::uint32_t>{0, 0, 0, 0, 1, 0, 1, 0})) << "emphasised black";
  EXPECT_EQ(ShootArcade(0x20, 1), (std::vector<std::uint32_t>{0, 0, 0, 0, 1, 0, 1, 1}));
}

TEST(ZapperArcadeTest, SerialWordOffScreen) {
  Cpu cpu;
  Ppu ppu(cpu);
  Zapper zapper(cpu, ppu);
  Controllers controllers;
  // 256 is the first column past the right edge, so the light bit must stay 0 while the trigger
  // still shows.
  controllers.zapper.x = 256;
  controllers.zapper.fire = 1;
  zapper.Initialize(true);
  zapper.Reset();
  zapper.BeginFrame(&controllers);

  zapper.Poke(1);
  EXPECT_EQ(zapper.Peek(0), 0u);
  EXPECT_EQ(zapper.Peek(0), 0u) << "a held strobe repeats bit 0";
  zapper.Poke(0);
  std::vector<std::uint32_t> bits;
  // The two reads under the held strobe consumed nothing, so the fixed one still arrives at read 5
  // and the trigger at read 8. Reads 9 and 10 give zeros, unlike a pad, which goes on with ones.
  for (unsigned n = 0; n < 10; ++n) bits.push_back(zapper.Peek(0));
  EXPECT_EQ(bits, (std::vector<std::uint32_t>{0, 0, 0, 0, 1, 0, 0, 1, 0, 0}));
}

TEST(ZapperLightMapTest, LitColoursPerEmphasis) {
  struct Case {
    std::uint32_t pixel;
    bool lit;
  };
  // The low six bits of a pixel are the colour and the three above them the emphasis. So 0xC2 is
  // colour 0x02 with emphasis 3, lit although plain 0x02 is not, and 0x1D7 and 0x1D6 are the
  // neighbours 0x17 and 0x16 under full emphasis, on either side of the threshold.
  const Case cases[] = {
      {0x00, true},  {0x0D, false}, {0x0F, false}, {0x10, true},  {0x1C, true},  {0x1D, false},
      {0x2D, true},  {0x2E, false}, {0x30, true},  {0x3D, true},  {0x3E, false}, {0x02, false},
      {0xC2, true},  {0xD1, false}, {0xED, false}, {0x154, true}, {0x151, false}, {0x191, true},
      {0x1D7, true}, {0x1D6, false}, {0x1FD, true}, {0x1EC, true}, {0x1ED, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Zapper::lightMap[c.pixel] >= Zapper::LIGHT_THRESHOLD, c.lit) << std::hex << c.pixel;
}

}  // namespace
}  // namespace Input
}  // namespace Core
}  // namespace Vud
