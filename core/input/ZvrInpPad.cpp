/*
 * BeginFrame hands over the frame's record, and the first falling strobe or strobe-high read
 * consumes it through Poll. A falling strobe copies the buttons into the shift register, which
 * Peek then empties one bit per read. The microphone bits are static, so what one pad gathers can
 * appear in another pad's answer.
 */
#include "core/input/ZvrInpPad.hpp"

#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('P', 'D');
constexpr std::uint32_t VERTICAL = Controllers::Pad::UP | Controllers::Pad::DOWN;
constexpr std::uint32_t HORIZONTAL = Controllers::Pad::LEFT | Controllers::Pad::RIGHT;

}  // namespace

Pad::Pad(Cpu& cpu, std::uint32_t index) : Device(cpu, static_cast<Api::Input::Type>(Api::Input::PAD1 + (index & 3))) {}

void Pad::Reset() {
  strobe = 0;
  state = 0;
  shifter = 0xFF;
  mic = 0;
}

void Pad::BeginFrame(Controllers* controllers) {
  input = controllers;
  mic = 0;
}

void Pad::Poll() {
  if (!input) return;
  Controllers::Pad& pad = input->pad[type - Api::Input::PAD1];
  // Cleared before the callback runs, so further polls keep the same buttons until another record
  // arrives.
  input = nullptr;

  const unsigned index = type - Api::Input::PAD1;
  // A callback returning false keeps the old buttons, yet the microphone bits are still gathered.
  if (!Controllers::Pad::callback || Controllers::Pad::callback(pad, index)) {
    std::uint32_t buttons = pad.buttons & 0xFF;
    // A real pad cannot press both directions of an axis; many games misbehave when it happens.
    if (!pad.allowSimulAxes) {
      if ((buttons & VERTICAL) == VERTICAL) buttons &= ~VERTICAL;
      if ((buttons & HORIZONTAL) == HORIZONTAL) buttons &= ~HORIZONTAL;
    }
    state = buttons;
  }
  // A port answers one byte, whatever the frontend put in the record.
  mic |= pad.mic & 0xFF;
}

void Pad::Poke(std::uint32_t data) {
  const std::uint32_t old = strobe;
  strobe = data & 1;
  if (old > strobe) {
    Poll();
    shifter = state ^ 0xFF;
  }
}

std::uint32_t Pad::Peek(std::uint32_t port) {
  // While the strobe is high the register does not move, and each read gives the first button.
  if (strobe) {
    Poll();
    return state & 1;
  }
  const std::uint32_t bit = ~shifter & 1;
  shifter >>= 1;
  // The mask drops microphone bit 2 on port 1: a mic value of 4 adds 4 on port 0 and nothing on
  // port 1.
  return bit | (mic & (~port << 2));
}

void Pad::SaveState(State::Saver& saver, std::uint8_t port) const {
  saver.Begin(CHUNK_LETTERS | std::uint32_t{port} << 16)
      .Write8(static_cast<std::uint8_t>(strobe))
      .Write8(static_cast<std::uint8_t>(~shifter & 0xFF))
      .End();
}

void Pad::LoadState(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_LETTERS) return;
  strobe = loader.Read8() & 1;
  shifter = loader.Read8() ^ 0xFFU;
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
