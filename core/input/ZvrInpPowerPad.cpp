#include "core/input/ZvrInpPowerPad.hpp"

#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('P', 'P');
constexpr std::uint32_t SAVED_BITS = 0x55FF;

// Where each side-A pad sits in the register; side B reuses eight of them.
constexpr std::uint32_t SIDE_A_BITS[Controllers::PowerPad::NUM_SIDE_A_BUTTONS] = {
    0x20, 0x08, 0x40, 0x10, 0x80, 0x800, 0x20000, 0x400, 0x200, 0x2000, 0x8000, 0x100};
constexpr unsigned SIDE_B_PADS[Controllers::PowerPad::NUM_SIDE_B_BUTTONS] = {2, 1, 7, 6, 5, 4, 10, 9};

}  // namespace

PowerPad::PowerPad(Cpu& cpu) : Device(cpu, Api::Input::POWERPAD) {}

void PowerPad::Reset() {
  shift = SHIFT;
  shifter = IDLE;
  saved = IDLE;
}

void PowerPad::Poke(std::uint32_t data) {
  const std::uint32_t next = (data & 1) ? 0 : SHIFT;
  if (shift == SHIFT && next == 0) {
    if (Controllers* const record = input) {
      input = nullptr;
      Controllers::PowerPad& mat = record->powerPad;
      if (Polled(mat)) {
        std::uint32_t bits = 0;
        for (unsigned i = 0; i < Controllers::PowerPad::NUM_SIDE_A_BUTTONS; ++i)
          if (mat.sideA[i]) bits |= SIDE_A_BITS[i];
        for (unsigned j = 0; j < Controllers::PowerPad::NUM_SIDE_B_BUTTONS; ++j)
          if (mat.sideB[j]) bits |= SIDE_A_BITS[SIDE_B_PADS[j]];
        saved = bits ^ IDLE;
      }
    }
    shifter = saved;
  }
  shift = next;
}

std::uint32_t PowerPad::Peek(std::uint32_t) {
  const std::uint32_t bits = shifter;
  shifter >>= shift;
  return ~bits & 0x18;
}

void PowerPad::SaveState(State::Saver& saver, std::uint8_t port) const {
  saver.Begin(ChunkOf(CHUNK_LETTERS, port))
      .Write8(static_cast<std::uint8_t>((shift >> 1) ^ 1))
      .Write16(static_cast<std::uint16_t>((shifter >> 3) ^ SAVED_BITS))
      .End();
}

void PowerPad::LoadState(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_LETTERS) return;
  shift = (loader.Read8() & 1) ? 0 : SHIFT;
  shifter = (~std::uint32_t{loader.Read16()} & SAVED_BITS) << 3;
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
