/*
 * Polls the frontend's joypads and light gun and adds what is held to the console's controller
 * record. Update picks a button table, serves the gun only when it sits on the second port, then
 * reads the four joypads. The gun position, the turbo phase and the table pointer live on between
 * updates. DrawCross draws at the place the last gun update left, so it belongs after Update.
 */
#include "frontend/ZvrRetroInput.hpp"

#include <algorithm>

#include "core/input/ZvrInpControllers.hpp"
#include "frontend/ZvrRetroHost.hpp"

namespace Vud {
namespace Retro {

namespace {

using Pad = Core::Input::Controllers::Pad;

// The order is a rule: UpdatePads pulses entries 2 and 3, the places TURBO_A and TURBO_B name.
// Here those are X and Y, in the shifted table A and X.
const InputMapper::Binding bindingsDefault[InputMapper::NUM_BINDINGS] = {
    {RETRO_DEVICE_ID_JOYPAD_A, Pad::A},          {RETRO_DEVICE_ID_JOYPAD_B, Pad::B},
    {RETRO_DEVICE_ID_JOYPAD_X, Pad::A},          {RETRO_DEVICE_ID_JOYPAD_Y, Pad::B},
    {RETRO_DEVICE_ID_JOYPAD_SELECT, Pad::SELECT}, {RETRO_DEVICE_ID_JOYPAD_START, Pad::START},
    {RETRO_DEVICE_ID_JOYPAD_UP, Pad::UP},        {RETRO_DEVICE_ID_JOYPAD_DOWN, Pad::DOWN},
    {RETRO_DEVICE_ID_JOYPAD_LEFT, Pad::LEFT},    {RETRO_DEVICE_ID_JOYPAD_RIGHT, Pad::RIGHT},
};

const InputMapper::Binding bindingsShifted[InputMapper::NUM_BINDINGS] = {
    {RETRO_DEVICE_ID_JOYPAD_B, Pad::A},          {RETRO_DEVICE_ID_JOYPAD_Y, Pad::B},
    {RETRO_DEVICE_ID_JOYPAD_A, Pad::A},          {RETRO_DEVICE_ID_JOYPAD_X, Pad::B},
    {RETRO_DEVICE_ID_JOYPAD_SELECT, Pad::SELECT}, {RETRO_DEVICE_ID_JOYPAD_START, Pad::START},
    {RETRO_DEVICE_ID_JOYPAD_UP, Pad::UP},        {RETRO_DEVICE_ID_JOYPAD_DOWN, Pad::DOWN},
    {RETRO_DEVICE_ID_JOYPAD_LEFT, Pad::LEFT},    {RETRO_DEVICE_ID_JOYPAD_RIGHT, Pad::RIGHT},
};

#define ZVR_PAD_DESCRIPTORS(port)                                                  \
  {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_LEFT, "D-Pad Left"},       \
      {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_UP, "D-Pad Up"},       \
      {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_DOWN, "D-Pad Down"},   \
      {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, "D-Pad Right"}, \
      {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_B, "B"},               \
      {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A, "A"},               \
      {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_X, "Turbo A"},         \
      {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_Y, "Turbo B"},         \
      {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_L, "(FDS) Disk Side Change"}, \
      {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_R, "(FDS) Eject Disk"}

#define ZVR_PAD_MENU_DESCRIPTORS(port)                                    \
  {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_SELECT, "Select"}, \
      {port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START, "Start"}

const retro_input_descriptor descriptors[] = {
    ZVR_PAD_DESCRIPTORS(0),
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_L2, "(VSSystem) Coin 1"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_R2, "(VSSystem) Coin 2"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_L3, "(Famicom) Microphone"},
    ZVR_PAD_MENU_DESCRIPTORS(0),
    ZVR_PAD_DESCRIPTORS(1),
    ZVR_PAD_MENU_DESCRIPTORS(1),
    ZVR_PAD_DESCRIPTORS(2),
    ZVR_PAD_MENU_DESCRIPTORS(2),
    ZVR_PAD_DESCRIPTORS(3),
    ZVR_PAD_MENU_DESCRIPTORS(3),
    {0, 0, 0, 0, nullptr},
};

#undef ZVR_PAD_DESCRIPTORS
#undef ZVR_PAD_MENU_DESCRIPTORS

// A held pressed position: left alone while in range, pulled back without motion otherwise.
int Follow(int position, int low, int high, int motion) {
  // Motion is added unchecked, so a result can pass the edge for one update: at 250 with high 255,
  // a motion of 10 gives 260, and the next call returns 255 and drops its own motion.
  if (position > high)
    return high;
  if (position < low)
    return low;
  return position + motion;
}

}  // namespace

const retro_input_descriptor* InputMapper::Descriptors() { return descriptors; }

void InputMapper::Shift(bool shifted) { bindings = shifted ? bindingsShifted : bindingsDefault; }

void InputMapper::Update(const Host& host, const Frame& frame, Core::Input::Controllers& controllers) {
  // The table is null until Shift is called, and UpdatePads indexes it without a check.
  if (!bindings)
    bindings = bindingsDefault;
  if (frame.zapperOnPort2)
    UpdateLightGun(host, frame, controllers);
  UpdatePads(host, frame, controllers);
}

void InputMapper::UpdateLightGun(const Host& host, const Frame& frame, Core::Input::Controllers& controllers) {
  // Masked overscan takes 8 pixels from each side: 0 to 255 becomes 8 to 247, and 0 to 239 becomes
  // 8 to 231.
  const int xMin = frame.overscanH ? 8 : 0, xMax = frame.overscanH ? 247 : 255;
  const int yMin = frame.overscanV ? 8 : 0, yMax = frame.overscanV ? 231 : 239;
  if (!zapperPlaced) {
    zapperPlaced = true;
    zapX = xMin;
    zapY = yMin;
  }
  zapX = Follow(zapX, xMin, xMax, host.inputState(1, RETRO_DEVICE_LIGHTGUN, 0, RETRO_DEVICE_ID_LIGHTGUN_X));
  zapY = Follow(zapY, yMin, yMax, host.inputState(1, RETRO_DEVICE_LIGHTGUN, 0, RETRO_DEVICE_ID_LIGHTGUN_Y));
  // The held position may lie past an edge, but DrawCross turns the cross position into a pixel
  // index and needs it inside the picture.
  crossX = std::clamp(zapX, xMin, xMax);
  crossY = std::clamp(zapY, yMin, yMax);
  Core::Input::Controllers::Zapper& zapper = controllers.zapper;
  if (host.inputState(1, RETRO_DEVICE_LIGHTGUN, 0, RETRO_DEVICE_ID_LIGHTGUN_TRIGGER)) {
    zapper.x = static_cast<std::uint32_t>(zapX);
    zapper.y = static_cast<std::uint32_t>(zapY);
    zapper.fire = 1;
  }
  // Tested after the trigger so that its x wins when both are held: 0xFFFFFFFE lies far outside 0
  // to 255, a shot off the picture.
  if (host.inputState(1, RETRO_DEVICE_LIGHTGUN, 0, RETRO_DEVICE_ID_LIGHTGUN_RELOAD)) {
    zapper.x = 0xFFFFFFFEu;
    zapper.fire = 1;
  }
}

void InputMapper::UpdatePads(const Host& host, const Frame& frame, Core::Input::Controllers& controllers) {
  std::uint32_t masks[NUM_PORTS] = {};
  if (frame.supportsBitmasks) {
    // The callback returns a signed 16-bit value; the cast keeps bit 15 from spreading upwards, so
    // -32768 becomes 0x8000 and not 0xFFFF8000.
    for (unsigned port = 0; port < NUM_PORTS; ++port)
      masks[port] = static_cast<std::uint16_t>(
          host.inputState(port, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_MASK));
  }
  const auto held = [&](unsigned port, unsigned id) -> bool {
    if (frame.supportsBitmasks)
      return (masks[port] >> id) & 1;
    return host.inputState(port, RETRO_DEVICE_JOYPAD, 0, id) != 0;
  };

  const bool l3 = held(0, RETRO_DEVICE_ID_JOYPAD_L3);
  const bool l2 = held(0, RETRO_DEVICE_ID_JOYPAD_L2);
  const bool r2 = held(0, RETRO_DEVICE_ID_JOYPAD_R2);
  heldL = held(0, RETRO_DEVICE_ID_JOYPAD_L);
  heldR = held(0, RETRO_DEVICE_ID_JOYPAD_R);

  for (unsigned port = 0; port < NUM_PORTS; ++port) {
    std::uint32_t& buttons = controllers.pad[port].buttons;
    for (unsigned n = 0; n < NUM_BINDINGS; ++n) {
      if (held(port, bindings[n].id))
        buttons |= bindings[n].bit;
    }
    // The loop above has already set the turbo bits like plain ones. Outside phase 0 they are
    // cleared again, even if the plain button for the same bit is held, so both together still
    // pulse.
    for (unsigned turbo : {unsigned(TURBO_A), unsigned(TURBO_B)}) {
      if (!held(port, bindings[turbo].id))
        continue;
      if (turboPhase == 0)
        buttons |= bindings[turbo].bit;
      else
        buttons &= ~bindings[turbo].bit;
    }
  }
  // One counter serves all ports and runs even when no turbo button is held. With a pulse of 2 it
  // goes 2, 1, 0, 2, so the bit is set in one update of three; with 0 it stays set.
  turboPhase = turboPhase ? turboPhase - 1 : turboPulse;

  // The Famicom has its microphone in the second controller, so L3 of the first joypad lands in
  // pad 1.
  if (l3)
    controllers.pad[1].mic |= Pad::MIC;
  if (l2)
    controllers.vsSystem.insertCoin |= Core::Input::Controllers::VsSystem::COIN_1;
  if (r2)
    controllers.vsSystem.insertCoin |= Core::Input::Controllers::VsSystem::COIN_2;
}

void InputMapper::DrawCross(std::uint32_t* pixels, int width, bool ntscFilter) const {
  // The filter stretches 256 columns to 602: column 255 gives 601.8, cut to 601, the last one.
  const int x = ntscFilter ? static_cast<int>(crossX * 2.36) : crossX;
  const int y = crossY;
  const auto shade = [](int step) { return (step & 1) ? 0x00000000u : 0xFFFFFFFFu; };
  // The limits cut the arms at the picture's edge: with x at 0 the steps run from 0 to 3, and none
  // falls into the row before.
  for (int i = std::max(-3, -x); i <= std::min(3, width - 1 - x); ++i)
    pixels[y * width + x + i] = shade(i);
  for (int j = std::max(-3, -y); j <= std::min(3, 239 - y); ++j)
    pixels[(y + j) * width + x] = shade(j);
}

}  // namespace Retro
}  // namespace Vud
