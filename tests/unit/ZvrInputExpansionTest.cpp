// The game-specific controllers on the expansion port: their serial streams, their sampling
// once a frame, and their state chunks.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "api/ZvrApiEmulator.hpp"
#include "api/ZvrApiInput.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"
#include "core/input/ZvrInpCrazyClimber.hpp"
#include "core/input/ZvrInpExcitingBoxing.hpp"
#include "core/input/ZvrInpKonamiHyperShot.hpp"
#include "core/input/ZvrInpMahjong.hpp"
#include "core/input/ZvrInpPachinko.hpp"
#include "core/input/ZvrInpPartyTap.hpp"
#include "core/input/ZvrInpPokkunMoguraa.hpp"
#include "core/input/ZvrInpTopRider.hpp"
#include "tests/unit/ZvrProgramRunner.hpp"

namespace Vud {
namespace Core {
namespace Input {
namespace {

// Drives the expansion-port controllers directly through Poke and Peek, and later through a whole
// machine running a 6502 program. A test fills the shared controller record, hands it over with
// BeginFrame, strobes, and compares the bits that come back. The order matters: buttons changed
// after BeginFrame are not seen until the next frame, unless the device asks its callback on a
// write. State tests save one device, load the chunk into a second one and compare their reads.
class ExpansionTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The callbacks are static, so one left set would answer in later tests, and the mahjong one
    // points at a local variable of its test.
    Controllers::Pachinko::callback.Unset();
    Controllers::CrazyClimber::callback.Unset();
    Controllers::Mahjong::callback.Unset();
  }

  // The extra bits stay the same through both writes, so a select line such as PartyTap's 4 is
  // held while bit 0 rises and falls.
  static void Strobe(Device& device, std::uint32_t extra = 0) {
    device.Poke(1 | extra);
    device.Poke(extra);
  }

  static std::vector<std::uint32_t> Read(Device& device, unsigned count, std::uint32_t port) {
    std::vector<std::uint32_t> values;
    for (unsigned n = 0; n < count; ++n) values.push_back(device.Peek(port));
    return values;
  }

  // Eight reads of a one-bit stream on the given bit, as a byte, first read in bit 0.
  static std::uint32_t Byte(Device& device, std::uint32_t port, std::uint32_t mask) {
    std::uint32_t byte = 0;
    // Any bit under the mask counts as one, so the byte does not depend on which line carries the
    // stream. With mask 2, reads of 2, 0, 2 and then zeros give 0x05.
    for (unsigned n = 0; n < 8; ++n) byte |= (device.Peek(port) & mask ? 1U : 0U) << n;
    return byte;
  }

  Cpu cpu;
  Controllers controllers;
};

TEST_F(ExpansionTest, PachinkoSendsButtonsThenReversedThrottleThenOnes) {
  struct Case {
    std::int32_t throttle;
    std::uint32_t sent;
  };
  // 0 + 192 = 0xC0 leaves reversed as 0x03; 100 is clamped to 63 (0xFF), -100 to -64 (0x80).
  const Case cases[] = {{0, 0x03}, {100, 0xFF}, {-100, 0x01}, {1, 0x83}};
  // The last case shows the bit order best: 1 + 192 = 0xC1, binary 11000001, which reversed is
  // 10000011, or 0x83.
  for (const Case& c : cases) {
    Pachinko pachinko(cpu);
    pachinko.Reset();
    controllers.pachinko.buttons = 0xA5;
    controllers.pachinko.throttle = c.throttle;
    pachinko.BeginFrame(&controllers);
    Strobe(pachinko);
    EXPECT_EQ(Byte(pachinko, 0, 2), 0xA5u) << c.throttle;
    EXPECT_EQ(Byte(pachinko, 0, 2), c.sent) << c.throttle;
    // The stream holds 24 bits, buttons, throttle and eight ones; reads beyond them give zeros.
    EXPECT_EQ(Byte(pachinko, 0, 2), 0xFFu) << c.throttle;
    EXPECT_EQ(Byte(pachinko, 0, 2), 0x00u) << c.throttle;
    EXPECT_EQ(pachinko.Peek(1), 0u);
  }
}

TEST_F(ExpansionTest, PachinkoKeepsItsSampleWhenTheCallbackDeclinesAndSamplesOncePerFrame) {
  Pachinko pachinko(cpu);
  pachinko.Reset();
  controllers.pachinko.buttons = 0x11;
  pachinko.BeginFrame(&controllers);
  Strobe(pachinko);
  // Changed after BeginFrame, so the second strobe must still send 0x11.
  controllers.pachinko.buttons = 0x22;
  Strobe(pachinko);
  EXPECT_EQ(Byte(pachinko, 0, 2), 0x11u) << "the record is read once a frame";

  // A callback that returns false declines the update. The record holds 0x22 by now and a new
  // frame begins, yet the device goes on sending its old sample.
  Controllers::Pachinko::callback.Set([](void*, Controllers::Pachinko&) { return false; }, nullptr);
  pachinko.BeginFrame(&controllers);
  Strobe(pachinko);
  EXPECT_EQ(Byte(pachinko, 0, 2), 0x11u);
}

TEST_F(ExpansionTest, KonamiHyperShotLatchesFourButtonsOnTheFallingStrobe) {
  KonamiHyperShot shot(cpu);
  shot.Reset();
  controllers.konamiHyperShot.buttons = 0xFF;
  shot.BeginFrame(&controllers);
  // The frame has begun, but nothing shows before the strobe has fallen.
  EXPECT_EQ(shot.Peek(1), 0u);
  Strobe(shot);
  // All eight record bits are set, yet only bits 1 to 4 of the second port answer.
  EXPECT_EQ(shot.Peek(1), 0x1Eu);
  EXPECT_EQ(shot.Peek(0), 0u);
}

TEST_F(ExpansionTest, CrazyClimberDropsOppositeDirectionsAndRepeatsWhileStrobed) {
  CrazyClimber climber(cpu);
  climber.Reset();
  controllers.crazyClimber.left = 0x30 | 0x01;   // up and down together
  controllers.crazyClimber.right = 0xC0 | 0x20;  // left and right together
  climber.BeginFrame(&controllers);
  Strobe(climber);
  // The left stick is read on port 0 and the right one on port 1. Of 0x31 the opposite pair 0x30
  // is dropped and 0x01 stays; of 0xE0 the pair 0xC0 goes and 0x20 stays.
  EXPECT_EQ(Byte(climber, 0, 1), 0x01u);
  EXPECT_EQ(Byte(climber, 1, 1), 0x20u);

  controllers.crazyClimber.left = 0x11;
  climber.BeginFrame(&controllers);
  climber.Poke(1);
  climber.Poke(0);
  // The strobe is left high after the fall that latched 0x11, so every read repeats bit 0. A
  // moving stream would give 1, 0, 0, 0.
  climber.Poke(1);
  EXPECT_EQ(Read(climber, 4, 0), (std::vector<std::uint32_t>{1, 1, 1, 1}));
}

TEST_F(ExpansionTest, MahjongReadsNothingWithoutAGroupAndAsksOnEveryWrite) {
  Mahjong mahjong(cpu);
  mahjong.Reset();
  controllers.mahjong.buttons = 0xFF;
  mahjong.BeginFrame(&controllers);
  // Writing 0 picks no group, so none of the eight held buttons may show.
  mahjong.Poke(0);
  EXPECT_EQ(Byte(mahjong, 1, 2), 0u);

  unsigned parts = 0;
  Controllers::Mahjong::callback.Set(
      [](void* user, Controllers::Mahjong& m, unsigned part) {
        *static_cast<unsigned*>(user) |= 1U << part;
        m.buttons = part == 2 ? 0x81 : 0x42;
        return true;
      },
      &parts);
  // No new frame begins here: the write itself makes the device ask for the group it selects.
  mahjong.Poke(2);
  EXPECT_EQ(Byte(mahjong, 1, 2), 0x81u);
  mahjong.Poke(4);
  EXPECT_EQ(Byte(mahjong, 1, 2), 0x42u);
  EXPECT_EQ(parts, (1U << 2) | (1U << 4));
  EXPECT_EQ(mahjong.Peek(0), 0u);
}

TEST_F(ExpansionTest, ActiveLowSensorsReadAllClearWithoutARecord) {
  ExcitingBoxing boxing(cpu);
  PokkunMoguraa mat(cpu);
  for (Device* device : {static_cast<Device*>(&boxing), static_cast<Device*>(&mat)}) {
    device->Reset();
    device->Poke(0);
    // No frame has begun, so there is no record. A pressed sensor reads as 0 on these devices, so
    // 0x1E means that nothing is pressed.
    EXPECT_EQ(device->Peek(1), 0x1Eu);
  }
  controllers.excitingBoxing.buttons = 0x06;
  controllers.pokkunMoguraa.buttons = 0x18;
  boxing.BeginFrame(&controllers);
  mat.BeginFrame(&controllers);
  boxing.Poke(2);
  mat.Poke(6);
  // The pressed bits come back inverted within 0x1E: 0x06 gives 0x18 here, and 0x18 gives 0x06 on
  // the mat.
  EXPECT_EQ(boxing.Peek(1), 0x18u);
  EXPECT_EQ(mat.Peek(1), 0x06u);
  EXPECT_EQ(boxing.Peek(0) | mat.Peek(0), 0u);
}

TEST_F(ExpansionTest, PartyTapSendsSixUnitsInTwoReadsThenTheFill) {
  struct Case {
    std::uint32_t select;
    std::uint32_t fill;
  };
  for (const Case& c : {Case{0, 0x1C}, Case{4, 0x14}}) {
    PartyTap tap(cpu);
    tap.Reset();
    // The units are 0x2C | 0xA0 = 0xAC, sent three at a time on bits 2 to 4. The first read gives
    // 0xAC & 0x1C = 0x0C, the second (0xAC >> 3) & 0x1C = 0x14.
    controllers.partyTap.units = 0x0B << 2 | 0x05 << 5;
    tap.BeginFrame(&controllers);
    Strobe(tap, c.select);
    EXPECT_EQ(tap.Peek(1), 0x0Bu << 2 & 0x1C);
    EXPECT_EQ(tap.Peek(1), (0x0Bu << 2 | 0x05u << 5) >> 3 & 0x1C);
    // After the two data reads the stream is used up, and the fill depends on the select line held
    // during the strobe.
    for (unsigned n = 0; n < 4; ++n) EXPECT_EQ(tap.Peek(1), c.fill) << c.select << " read " << n;
    EXPECT_EQ(tap.Peek(0), 0u);
  }
}

class TopRiderTest : public ExpansionTest {
 protected:
  void Frames(TopRider& rider, std::uint32_t buttons, unsigned count) {
    controllers.topRider.buttons = buttons;
    // Steering, pedals and shift move on BeginFrame, so the number of calls is the time a button
    // is held.
    for (unsigned n = 0; n < count; ++n) rider.BeginFrame(&controllers);
  }

  // The two streams as the game reads them: bit 4 of A and bit 3 of B come first, so read n
  // carries bit n + 4 of A on bit 4 and bit n + 3 of B on bit 3.
  static void Streams(TopRider& rider, std::uint32_t& a, std::uint32_t& b) {
    // Strobing restarts both streams without moving the controls, so they can be read as often as
    // a test likes.
    Strobe(rider);
    a = b = 0;
    for (unsigned n = 0; n < 16; ++n) {
      const std::uint32_t value = rider.Peek(1);
      a |= ((value >> 4) & 1) << (n + 4);
      b |= ((value >> 3) & 1) << (n + 3);
    }
  }
};

TEST_F(TopRiderTest, SteeringHeldRightStopsAtTheEndAndReportsTheOuterBand) {
  TopRider rider(cpu);
  rider.Reset();
  // The steering stops at 20, well before the 30 frames are over. That is why three frames of
  // release reach 17 and a fourth reaches 16, out of the outer band; without the stop it would
  // still be at 26.
  Frames(rider, 0x80, 30);
  std::uint32_t a = 0, b = 0;
  Streams(rider, a, b);
  EXPECT_EQ(a, 0x0A0u);
  Frames(rider, 0, 3);  // springs back one step a frame: 17 is still the outer band
  Streams(rider, a, b);
  EXPECT_EQ(a, 0x0A0u);
  Frames(rider, 0, 1);
  Streams(rider, a, b);
  EXPECT_EQ(a, 0x020u);
  // Twenty frames are more than the 16 steps left to the centre.
  Frames(rider, 0x40 | 0x80, 20);  // both ways count as neither
  Streams(rider, a, b);
  EXPECT_EQ(a, 0u);
}

TEST_F(TopRiderTest, TheShiftButtonTogglesOncePerPress) {
  TopRider rider(cpu);
  rider.Reset();
  std::uint32_t a = 0, b = 0;
  // Five frames of holding count as one press, which turns the shift bit on; the release that
  // follows leaves it on.
  Frames(rider, 0x10, 5);
  Streams(rider, a, b);
  EXPECT_EQ(a & 0x400, 0x400u);
  Frames(rider, 0, 1);
  Streams(rider, a, b);
  EXPECT_EQ(a & 0x400, 0x400u);
  // Four is an even number on purpose: a toggle on every held frame would end where it began, with
  // the bit still set.
  Frames(rider, 0x10, 4);
  Streams(rider, a, b);
  EXPECT_EQ(a & 0x400, 0u);
}

TEST_F(TopRiderTest, PedalsRiseAndFallOneStepAFrame) {
  TopRider rider(cpu);
  rider.Reset();
  std::uint32_t a = 0, b = 0;
  Frames(rider, 0x01, 20);
  Streams(rider, a, b);
  EXPECT_EQ(a & 0x200, 0x200u);
  EXPECT_EQ(b, 0x010u);
  // The accelerator had reached 20 and loses one step in each of the 17 frames, while the brake
  // gains one.
  Frames(rider, 0x02, 17);  // accel falls to 3, brake rises to 17
  Streams(rider, a, b);
  EXPECT_EQ(a & 0x200, 0u);
  EXPECT_EQ(b, 0x008u);
  // A frame without a record clears both streams at once; the pedals do not fall step by step.
  rider.BeginFrame(nullptr);
  Streams(rider, a, b);
  EXPECT_EQ(a | b, 0u);
}

// Every device reads back exactly the chunk it wrote, and behaves as the saved one afterwards.
TEST_F(ExpansionTest, StateChunksRoundTrip) {
  struct Case {
    std::unique_ptr<Device> saved, loaded;
    std::uint32_t id;
    // Devices with an empty chunk come back with the strobe low: the game strobes again.
    bool keepsStrobe = true;
  };
  Case cases[] = {
      {std::make_unique<Pachinko>(cpu), std::make_unique<Pachinko>(cpu), ChunkId("PAX")},
      {std::make_unique<KonamiHyperShot>(cpu), std::make_unique<KonamiHyperShot>(cpu), ChunkId("HSX")},
      {std::make_unique<CrazyClimber>(cpu), std::make_unique<CrazyClimber>(cpu), ChunkId("CCX")},
      {std::make_unique<Mahjong>(cpu), std::make_unique<Mahjong>(cpu), ChunkId("MJX")},
      {std::make_unique<ExcitingBoxing>(cpu), std::make_unique<ExcitingBoxing>(cpu), ChunkId("EBX")},
      {std::make_unique<TopRider>(cpu), std::make_unique<TopRider>(cpu), ChunkId("TRX"), false},
      {std::make_unique<PokkunMoguraa>(cpu), std::make_unique<PokkunMoguraa>(cpu), ChunkId("PMX")},
      {std::make_unique<PartyTap>(cpu), std::make_unique<PartyTap>(cpu), ChunkId("PTX"), false},
  };
  controllers.pachinko.buttons = 0x5A;
  controllers.konamiHyperShot.buttons = 0x0A;
  controllers.crazyClimber.left = 0x96;
  controllers.crazyClimber.right = 0x69;
  controllers.mahjong.buttons = 0x3C;
  controllers.excitingBoxing.buttons = 0x12;
  controllers.topRider.buttons = 0x81;
  controllers.pokkunMoguraa.buttons = 0x0C;
  controllers.partyTap.units = 0xA4;
  for (Case& c : cases) {
    c.saved->Reset();
    c.loaded->Reset();
    // The strobe is high when the state is saved, so a device that keeps it in its chunk must see
    // the next low write as a fall after loading.
    c.saved->Poke(1);

    std::stringstream stream;
    State::Saver saver(&stream, false, false);
    c.saved->SaveState(saver, Device::EXPANSION_PORT_ID);
    State::Loader loader(&stream, false);
    const std::uint32_t id = loader.Begin();
    EXPECT_EQ(id, c.id);
    c.loaded->LoadState(loader, id & 0xFFFF);
    EXPECT_NO_THROW(loader.End());
    // The chunk did not carry the strobe, so it is raised by hand; otherwise the write of 6 would
    // be no fall for the loaded device.
    if (!c.keepsStrobe) c.loaded->Poke(1);

    for (Device* device : {c.saved.get(), c.loaded.get()}) {
      Controllers frame = controllers;
      device->BeginFrame(&frame);
      // Bit 0 of 6 is clear, which ends the strobe and latches, while bits 1 and 2 are set for the
      // devices that pick a group with them.
      device->Poke(6);
    }
    for (std::uint32_t port = 0; port < 2; ++port) EXPECT_EQ(Read(*c.loaded, 16, port), Read(*c.saved, 16, port)) << id;
  }
}

TEST_F(ExpansionTest, PachinkoStateKeepsTheShiftRegister) {
  Pachinko saved(cpu), loaded(cpu);
  saved.Reset();
  loaded.Reset();
  controllers.pachinko.buttons = 0x5A;
  saved.BeginFrame(&controllers);
  Strobe(saved);
  // One read before saving leaves the register in mid-stream, so the loaded device must go on with
  // the second bit and not the first.
  saved.Peek(0);
  std::stringstream stream;
  State::Saver saver(&stream, false, false);
  saved.SaveState(saver, Device::EXPANSION_PORT_ID);
  State::Loader loader(&stream, false);
  loaded.LoadState(loader, loader.Begin() & 0xFFFF);
  loader.End();
  EXPECT_EQ(Read(loaded, 32, 0), Read(saved, 32, 0));
}

TEST(ApiExpansionDevices, TheExpansionPortBuildsEveryControllerOfThisFamily) {
  const Api::Input::Type types[] = {Api::Input::PACHINKO,       Api::Input::KONAMIHYPERSHOT, Api::Input::CRAZYCLIMBER,
                                    Api::Input::MAHJONG,        Api::Input::EXCITINGBOXING,  Api::Input::TOPRIDER,
                                    Api::Input::POKKUNMOGURAA,  Api::Input::PARTYTAP};
  Api::Emulator emulator;
  Api::Input input(emulator);
  for (Api::Input::Type type : types) {
    EXPECT_EQ(input.ConnectController(Api::Input::EXPANSION_PORT, type), Success) << type;
    EXPECT_EQ(input.GetConnectedController(Api::Input::EXPANSION_PORT), type);
    // These devices belong on the expansion port only; a normal port must refuse them.
    EXPECT_EQ(input.ConnectController(Api::Input::PORT_1, type), BadParameter) << type;
  }
}

// A 6502 program strobes and reads the ports through the machine, which ORs the expansion
// device into both registers.
class ExpansionProgramTest : public ::testing::Test {
 protected:
  ExpansionProgramTest() : runner(Zvr::Test::ProgramRunner::Fixture("inputs_expansion")) {}

  void Plug(Device* device, std::uint8_t high, std::uint8_t low) {
    // The pointer is about to be overwritten, so the old device is deleted here, and the new one
    // stays with the machine. Addresses 0 and 1 hold the values the program uses for its strobe,
    // so Plug comes before Run.
    delete runner.machine.expansion;
    runner.machine.expansion = device;
    device->Reset();
    runner.machine.cpu.GetRam()[0] = high;
    runner.machine.cpu.GetRam()[1] = low;
  }

  std::vector<std::uint32_t> Seen(std::uint32_t first, unsigned count) {
    std::vector<std::uint32_t> bytes;
    for (unsigned n = 0; n < count; ++n) bytes.push_back(runner.Ram(first + n));
    return bytes;
  }

  void Run() {
    runner.RunFrames(3);
    // The program leaves a non-zero value at 0x140 once it has read the ports. Without this check,
    // untouched memory could pass for reads of zero.
    ASSERT_GT(runner.Ram(0x140), 0u) << "the program read the ports";
  }

  Zvr::Test::ProgramRunner runner;
};

TEST_F(ExpansionProgramTest, PachinkoArrivesOnBit1OfTheFirstRegister) {
  Plug(new Pachinko(runner.machine.cpu), 1, 0);
  runner.controllers.pachinko.buttons = 0x81;
  Run();
  std::uint32_t buttons = 0, throttle = 0;
  // Sixteen reads of the first register start at 0x100: eight buttons, then the throttle, which at
  // rest arrives as 0x03.
  const std::vector<std::uint32_t> first = Seen(0x100, 16);
  for (unsigned n = 0; n < 8; ++n) {
    buttons |= ((first[n] >> 1) & 1) << n;
    throttle |= ((first[n + 8] >> 1) & 1) << n;
  }
  EXPECT_EQ(buttons, 0x81u);
  EXPECT_EQ(throttle, 0x03u);
  for (std::uint32_t value : Seen(0x120, 24)) EXPECT_EQ(value & 0x1E, 0u);
}

TEST_F(ExpansionProgramTest, TheMoleMatAnswersTheRowTheProgramPicks) {
  // Both values are 6, so the selected row stays the same through the strobe.
  Plug(new PokkunMoguraa(runner.machine.cpu), 6, 6);
  runner.controllers.pokkunMoguraa.buttons = 0x0A;
  Run();
  // The mat answers inverted: ~0x0A & 0x1E = 0x14.
  for (std::uint32_t value : Seen(0x120, 24)) EXPECT_EQ(value & 0x1E, 0x14u);
}

}  // namespace
}  // namespace Input
}  // namespace Core
}  // namespace Vud
