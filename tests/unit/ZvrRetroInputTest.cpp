// The libretro core's mapping of joypads and the light gun onto the controller record.
#ifdef ZVR_CORE_PATH

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/input/ZvrInpControllers.hpp"
#include "frontend/ZvrRetroHost.hpp"
#include "frontend/ZvrRetroInput.hpp"

namespace {

using Vud::Core::Input::Controllers;
using Vud::Retro::Host;
using Vud::Retro::InputMapper;
using Pad = Controllers::Pad;

// What the fake frontend reports; read through the input callback.
struct Held {
  std::uint16_t joypad[4] = {};
  std::int16_t gunX = 0, gunY = 0;
  bool trigger = false, reload = false;
};
// A global, since libretro's input callback takes no user pointer. SetUp clears it, or buttons
// held in one test would still be down in the next.
Held held;

// Answers both ways of asking for buttons: the mask id returns the whole word, another id only its
// own bit. With bit 8 alone set, id 8 gives 1 and id 0 gives 0.
std::int16_t State(unsigned port, unsigned device, unsigned, unsigned id) {
  if (device == RETRO_DEVICE_JOYPAD && port < 4)
    return id == RETRO_DEVICE_ID_JOYPAD_MASK ? static_cast<std::int16_t>(held.joypad[port])
                                             : (held.joypad[port] >> id) & 1;
  if (device == RETRO_DEVICE_LIGHTGUN && port == 1) {
    switch (id) {
      case RETRO_DEVICE_ID_LIGHTGUN_X:
        return held.gunX;
      case RETRO_DEVICE_ID_LIGHTGUN_Y:
        return held.gunY;
      case RETRO_DEVICE_ID_LIGHTGUN_TRIGGER:
        return held.trigger;
      case RETRO_DEVICE_ID_LIGHTGUN_RELOAD:
        return held.reload;
    }
  }
  return 0;
}

class RetroInput : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    held = Held{};
    host.inputState = State;
  }

  // One frame as the core runs it: the record's per-frame fields cleared first.
  Controllers& Frame(bool zapper = false, bool overscan = false) {
    for (Pad& pad : controllers.pad)
      pad.buttons = 0;
    controllers.pad[1].mic = 0;
    // Only the fire flag is cleared. The position in x and y carries over from frame to frame, and
    // the reload test counts on y still being 50.
    controllers.zapper.fire = 0;
    controllers.vsSystem.insertCoin = 0;
    mapper.Update(host, {zapper, overscan, overscan, GetParam()}, controllers);
    return controllers;
  }

  static std::uint16_t Bit(unsigned id) { return static_cast<std::uint16_t>(1u << id); }

  Host host;
  // Keeps the turbo count between frames; the new fixture of each test starts it afresh.
  InputMapper mapper;
  Controllers controllers;
};

TEST_P(RetroInput, TurboPressesOnEveryThirdFrameFromTheStart) {
  held.joypad[2] = Bit(RETRO_DEVICE_ID_JOYPAD_X);
  std::vector<bool> pressed;
  for (int n = 0; n < 9; ++n)
    pressed.push_back(Frame().pad[2].buttons == Pad::A);
  EXPECT_EQ(pressed, (std::vector<bool>{false, false, true, false, false, true, false, false, true}));
}

// Both buttons drive the same A and the turbo wins: on its off frames even the steadily held
// button counts as up.
TEST_P(RetroInput, TurboReleasesAPlainButtonOnItsOffFrames) {
  held.joypad[0] = Bit(RETRO_DEVICE_ID_JOYPAD_A) | Bit(RETRO_DEVICE_ID_JOYPAD_X);
  EXPECT_EQ(Frame().pad[0].buttons, 0u);
  EXPECT_EQ(Frame().pad[0].buttons, 0u);
  EXPECT_EQ(Frame().pad[0].buttons, Pad::A);
}

TEST_P(RetroInput, PulseZeroHoldsTurboSteadily) {
  mapper.SetTurboPulse(0);
  held.joypad[1] = Bit(RETRO_DEVICE_ID_JOYPAD_Y);
  // These two frames go unchecked. The next four must all be pressed, where the pulse of the tests
  // above would press only the third and the sixth frame.
  Frame();
  Frame();
  for (int n = 0; n < 4; ++n)
    EXPECT_EQ(Frame().pad[1].buttons, Pad::B);
}

TEST_P(RetroInput, ShiftedMapTurnsAIntoTurboAndBIntoPlainA) {
  mapper.Shift(true);
  held.joypad[0] = Bit(RETRO_DEVICE_ID_JOYPAD_B) | Bit(RETRO_DEVICE_ID_JOYPAD_Y) | Bit(RETRO_DEVICE_ID_JOYPAD_START);
  EXPECT_EQ(Frame().pad[0].buttons, Pad::A | Pad::B | Pad::START);
  // The turbo count already ran on the first frame, when no turbo button was down. So A comes on
  // frame 3, the second frame of holding it, and not on the third.
  held.joypad[0] = Bit(RETRO_DEVICE_ID_JOYPAD_A);
  EXPECT_EQ(Frame().pad[0].buttons, 0u) << "turbo off on the second frame";
  EXPECT_EQ(Frame().pad[0].buttons, Pad::A);
}

TEST_P(RetroInput, CoinsAndMicrophoneComeOnlyFromTheFirstJoypad) {
  const std::uint16_t specials =
      Bit(RETRO_DEVICE_ID_JOYPAD_L2) | Bit(RETRO_DEVICE_ID_JOYPAD_R2) | Bit(RETRO_DEVICE_ID_JOYPAD_L3);
  // The other three joypads go first, so what appears once joypad[0] joins in comes from it alone.
  // Its microphone button lands in pad[1], not in pad[0].
  held.joypad[1] = held.joypad[2] = held.joypad[3] = specials;
  Frame();
  EXPECT_EQ(controllers.vsSystem.insertCoin, 0u);
  EXPECT_EQ(controllers.pad[1].mic, 0u);
  held.joypad[0] = specials;
  Frame();
  EXPECT_EQ(controllers.vsSystem.insertCoin, 0x60u);
  EXPECT_EQ(controllers.pad[1].mic, Pad::MIC);
}

TEST_P(RetroInput, LightGunMovesFiresAndReloadsOffScreen) {
  held.gunX = 100;
  held.gunY = 50;
  held.trigger = true;
  Frame(true);
  EXPECT_EQ(controllers.zapper.x, 100u);
  EXPECT_EQ(controllers.zapper.y, 50u);
  EXPECT_EQ(controllers.zapper.fire, 1u);

  held = Held{};
  held.reload = true;
  Frame(true);
  // This is -2 as an unsigned number, a column no screen has; reload fires there although the
  // trigger is up.
  EXPECT_EQ(controllers.zapper.x, 0xFFFFFFFEu);
  EXPECT_EQ(controllers.zapper.y, 50u) << "reload leaves y alone";
  EXPECT_EQ(controllers.zapper.fire, 1u);

  held = Held{};
  Frame(true);
  EXPECT_EQ(controllers.zapper.fire, 0u);
}

TEST_P(RetroInput, CrossAtTheRightEdgeWithTheFilterStopsAtTheLastColumn) {
  held.gunX = 400;  // pushed past the edge: clamped on the next frame
  held.gunY = 239;
  Frame(true);
  held = Held{};
  Frame(true);
  // The fill colour is neither black nor white, so untouched pixels can be told from the cross.
  // The centre is the last pixel of the buffer, 239 * 602 + 601 = 144479 of 144480, which leaves
  // no room for the arms to the right and below.
  std::vector<std::uint32_t> pixels(602 * 240, 0x12345678u);
  mapper.DrawCross(pixels.data(), 602, true);
  EXPECT_EQ(pixels[239 * 602 + 601], 0xFFFFFFFFu) << "255 becomes 601, white at the centre";
  EXPECT_EQ(pixels[239 * 602 + 600], 0u);
  EXPECT_EQ(pixels[239 * 602 + 599], 0xFFFFFFFFu);
  EXPECT_EQ(pixels[239 * 602 + 598], 0u);
  EXPECT_EQ(pixels[239 * 602 + 597], 0x12345678u);
  EXPECT_EQ(pixels[238 * 602 + 601], 0u);
  EXPECT_EQ(pixels[237 * 602 + 601], 0xFFFFFFFFu);
  EXPECT_EQ(pixels[236 * 602 + 601], 0u);
  EXPECT_EQ(pixels[235 * 602 + 601], 0x12345678u);
}

// Runs each test with both values of the setting that Frame passes last; State answers either way
// of reading, so the results must not differ.
INSTANTIATE_TEST_SUITE_P(BitmaskOrSingleButtons, RetroInput, ::testing::Bool());

}  // namespace

#endif
