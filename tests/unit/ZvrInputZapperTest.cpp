// The Zapper's light window: a lit pixel is seen only while the beam is at most 384 pixels
// past it, and never before the beam has drawn it in this frame.

#include <gtest/gtest.h>

#include "ZvrMachineHarness.hpp"
#include "core/ZvrMachine.hpp"
#include "core/input/ZvrInpAdapter.hpp"
#include "core/input/ZvrInpBandaiHyperShot.hpp"
#include "core/input/ZvrInpControllers.hpp"
#include "core/input/ZvrInpZapper.hpp"

namespace Vud {
namespace Core {
namespace Input {
namespace {

constexpr std::uint32_t NO_LIGHT = 0x08;

// Moves the beam by hand, without running the program, and reads the gun at chosen points.
class LightWindowTest : public ::testing::Test {
 protected:
  LightWindowTest() : zapper(new Zapper(machine.cpu, machine.ppu)) {
    MachineTestAccess::Attach(machine, new Testing::TestImage(machine.cpu, "machine_frames"));
    delete machine.adapter->Connect(1, zapper);
    machine.Reset(true);
    Testing::RunFrames(machine, 3);
    machine.ppu.BeginFrame(false);
  }

  ~LightWindowTest() override {
    machine.ppu.EndFrame();
    machine.cpu.EndFrame();
  }

  // Advances the beam dot by dot until it stands the given pixels past pos.
  void BeamTo(std::uint32_t pos, std::uint32_t past) {
    while (machine.ppu.GetPixelCycles() == 0xFFFFFFFF || machine.ppu.GetPixelCycles() < pos + past) {
      machine.cpu.StealCycles(machine.ppu.GetClock());
      machine.ppu.Update();
    }
  }

  // Aims at (x, y), lets the beam draw it and then paints it white.
  std::uint32_t AimAtWhite(std::uint32_t x, std::uint32_t y) {
    controllers.zapper.x = x;
    controllers.zapper.y = y;
    zapper->BeginFrame(&controllers);
    const std::uint32_t pos = y * Video::Screen::WIDTH + x;
    BeamTo(pos, 1);
    machine.ppu.GetScreen().pixels[pos] = 0x30;
    return pos;
  }

  bool Light() { return (zapper->Peek(1) & NO_LIGHT) == 0; }

  Machine machine;
  Zapper* zapper;
  Controllers controllers;
};

TEST_F(LightWindowTest, WhitePixelIsSeenUpTo384PixelsAfterTheBeam) {
  const std::uint32_t pos = AimAtWhite(100, 100);
  BeamTo(pos, 100);
  EXPECT_TRUE(Light()) << "100 pixels after";
  BeamTo(pos, 384);
  EXPECT_TRUE(Light()) << "384 pixels after";
  BeamTo(pos, 400);
  EXPECT_FALSE(Light()) << "400 pixels after";
}

TEST_F(LightWindowTest, PixelNotYetDrawnThisFrameIsDark) {
  controllers.zapper.x = 100;
  controllers.zapper.y = 100;
  zapper->BeginFrame(&controllers);
  const std::uint32_t pos = 100 * Video::Screen::WIDTH + 100;
  machine.ppu.GetScreen().pixels[pos] = 0x30;
  BeamTo(pos - 10, 0);
  EXPECT_FALSE(Light()) << "last frame's picture does not count";
}

TEST_F(LightWindowTest, TopLeftPixelIsSeenOnTheFirstLines) {
  const std::uint32_t pos = AimAtWhite(0, 0);
  BeamTo(pos, 100);
  EXPECT_TRUE(Light());
  BeamTo(pos, 400);
  EXPECT_FALSE(Light());
}

// The expansion-port gun senses through the same window and answers on both registers.
TEST_F(LightWindowTest, BandaiGunSensesTheSameWindowOnBothRegisters) {
  BandaiHyperShot gun(machine.cpu, machine.ppu);
  gun.Reset();
  controllers.bandaiHyperShot = {50, 60, 1, 1};
  gun.BeginFrame(&controllers);
  const std::uint32_t pos = 60 * Video::Screen::WIDTH + 50;
  BeamTo(pos, 1);
  machine.ppu.GetScreen().pixels[pos] = 0x30;
  BeamTo(pos, 100);
  EXPECT_EQ(gun.Peek(0), 0x12u) << "trigger and move, light seen";
  EXPECT_EQ(gun.Peek(1), 0x12u);
  BeamTo(pos, 400);
  EXPECT_EQ(gun.Peek(0), 0x1Au);
  EXPECT_EQ(gun.Peek(1), 0x1Au);

  BandaiHyperShot offScreen(machine.cpu, machine.ppu);
  offScreen.Reset();
  Controllers aside;
  aside.bandaiHyperShot = {300, 60, 1, 0};
  offScreen.BeginFrame(&aside);
  EXPECT_EQ(offScreen.Peek(1), 0x18u) << "aiming off the screen never sees light";
}

}  // namespace
}  // namespace Input
}  // namespace Core
}  // namespace Vud
