#include "core/vs/ZvrVsInputMapper.hpp"

#include "api/ZvrApiInput.hpp"

namespace Vud {
namespace Core {

using InputMapper = Cartridge::VsSystem::InputMapper;
using Pad = Input::Controllers::Pad;

namespace {

constexpr std::uint32_t BUTTON_A = Pad::A;
constexpr std::uint32_t BUTTON_B = Pad::B;
constexpr std::uint32_t SELECT = Pad::SELECT;
constexpr std::uint32_t START = Pad::START;
constexpr std::uint32_t SELECT_START = SELECT | START;

std::uint32_t SwapSelectStart(std::uint32_t buttons) {
  return (buttons & ~SELECT_START) | (buttons & SELECT ? START : 0) |
         (buttons & START ? SELECT : 0);
}

std::uint32_t If(std::uint32_t buttons, std::uint32_t button, std::uint32_t result) {
  return (buttons & button) ? result : 0;
}

// Pad indices of 4 or more are ports without a pad: they read 0 and take no write.
std::uint32_t Read(const Pad (&pads)[Input::Controllers::NUM_PADS], unsigned index) {
  return index < Input::Controllers::NUM_PADS ? pads[index].buttons : 0;
}

void Write(Pad (&pads)[Input::Controllers::NUM_PADS], unsigned index, std::uint32_t buttons) {
  if (index < Input::Controllers::NUM_PADS) pads[index].buttons = buttons;
}

// Both results from the buttons as they were, port 2 written first.
void WriteBoth(Pad (&pads)[Input::Controllers::NUM_PADS], const unsigned (&ports)[2], std::uint32_t first,
               std::uint32_t second) {
  Write(pads, ports[1], second);
  Write(pads, ports[0], first);
}

}  // namespace

InputMapper* InputMapper::Create(Type type) {
  switch (type) {
    case TYPE_1:
      return new Type1;
    case TYPE_2:
      return new Type2;
    case TYPE_3:
      return new Type3;
    case TYPE_4:
      return new Type4;
    case TYPE_5:
      return new Type5;
    default:
      return nullptr;
  }
}

void InputMapper::Begin(const Api::Input& input, Input::Controllers* controllers) {
  Pad::callback.Get(savedFunction, savedUserData);
  if (!controllers) return;

  unsigned ports[2];
  for (unsigned port = 0; port < 2; ++port) {
    const Api::Input::Type type = input.GetConnectedController(port);
    ports[port] = static_cast<unsigned>(type) - 1U;
    if (type >= Api::Input::PAD1 && type <= Api::Input::PAD4 && savedFunction)
      savedFunction(savedUserData, controllers->pad[ports[port]], ports[port]);
  }
  // The pads keep what was read now for the whole frame.
  Pad::callback.Unset();
  Fix(controllers->pad, ports);
}

void InputMapper::End() const { Pad::callback.Set(savedFunction, savedUserData); }

void InputMapper::Type1::Fix(Pad (&pads)[Input::Controllers::NUM_PADS], const unsigned (&ports)[2]) const {
  const std::uint32_t a = Read(pads, ports[0]);
  const std::uint32_t b = Read(pads, ports[1]);
  Write(pads, ports[1], SwapSelectStart(b));
  Write(pads, ports[0], SwapSelectStart(a));
}

void InputMapper::Type2::Fix(Pad (&pads)[Input::Controllers::NUM_PADS], const unsigned (&ports)[2]) const {
  const std::uint32_t a = Read(pads, ports[0]);
  const std::uint32_t b = Read(pads, ports[1]);
  WriteBoth(pads, ports, (b & ~SELECT_START) | (SwapSelectStart(a) & SELECT_START),
            (a & ~SELECT_START) | (SwapSelectStart(b) & SELECT_START));
}

void InputMapper::Type3::Fix(Pad (&pads)[Input::Controllers::NUM_PADS], const unsigned (&ports)[2]) const {
  const std::uint32_t a = Read(pads, ports[0]);
  const std::uint32_t b = Read(pads, ports[1]);
  WriteBoth(pads, ports, (b & ~SELECT) | If(a, START, SELECT), a & ~SELECT_START);
}

void InputMapper::Type4::Fix(Pad (&pads)[Input::Controllers::NUM_PADS], const unsigned (&ports)[2]) const {
  const std::uint32_t a = Read(pads, ports[0]);
  const std::uint32_t b = Read(pads, ports[1]);
  WriteBoth(pads, ports, (b & ~SELECT_START) | If(a, START, SELECT) | (a & SELECT ? 0 : START),
            (a & ~SELECT_START) | If(b, START, SELECT) | (b & SELECT ? 0 : START));
}

void InputMapper::Type5::Fix(Pad (&pads)[Input::Controllers::NUM_PADS], const unsigned (&ports)[2]) const {
  const std::uint32_t a = Read(pads, ports[0]);
  const std::uint32_t b = Read(pads, ports[1]);
  WriteBoth(pads, ports, (SwapSelectStart(a) & ~BUTTON_B) | If(b, BUTTON_A, BUTTON_B),
            (SwapSelectStart(b) & ~BUTTON_A) | If(a, BUTTON_B, BUTTON_A));
}

}  // namespace Core
}  // namespace Vud
