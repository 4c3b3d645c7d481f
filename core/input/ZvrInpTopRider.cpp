#include "core/input/ZvrInpTopRider.hpp"

#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('T', 'R');

enum : std::uint32_t {
  ACCEL = 0x01,
  BRAKE = 0x02,
  SHIFT = 0x10,
  STEER_LEFT = 0x40,
  STEER_RIGHT = 0x80,
  STEER_BOTH = STEER_LEFT | STEER_RIGHT
};

// The handlebar's position as the bike reports it: coarse bands on either side of centre.
std::uint32_t SteerBits(std::int32_t steer) {
  if (steer < -16) return 0x140;
  if (steer < -10) return 0x040;
  if (steer < -4) return 0x100;
  if (steer <= 4) return 0;
  if (steer <= 10) return 0x080;
  if (steer <= 16) return 0x020;
  return 0x0A0;
}

// A pedal is pressed in one step a frame and springs back the same way.
std::int32_t Pedal(std::int32_t value, bool pressed) {
  if (pressed) return value < TopRider::MAX_PEDAL ? value + 1 : value;
  return value > 0 ? value - 1 : 0;
}

}  // namespace

TopRider::TopRider(Cpu& cpu) : Device(cpu, Api::Input::TOPRIDER) {}

void TopRider::Reset() {
  streamA = streamB = 0;
  latchA = latchB = 0;
  strobe = 0;
  steer = brake = accel = 0;
  mode = 0;
}

void TopRider::BeginFrame(Controllers* controllers) {
  if (!controllers) {
    mode = 0;
    accel = brake = steer = 0;
    latchA = latchB = 0;
    return;
  }
  Controllers::TopRider& topRider = controllers->topRider;
  if (Controllers::TopRider::callback) Controllers::TopRider::callback(topRider);
  Integrate(topRider.buttons);
  Latch();
}

void TopRider::Integrate(std::uint32_t buttons) {
  if ((buttons & STEER_BOTH) == STEER_BOTH) buttons &= 0x3F;
  if (buttons & STEER_LEFT) {
    if (steer > -MAX_STEER) --steer;
  } else if (buttons & STEER_RIGHT) {
    if (steer < MAX_STEER) ++steer;
  } else if (steer > 0) {
    --steer;
  } else if (steer < 0) {
    ++steer;
  }
  accel = Pedal(accel, buttons & ACCEL);
  brake = Pedal(brake, buttons & BRAKE);

  const std::uint32_t direct = (buttons & 0x04) << 3 | ((buttons >> 5) & 1) | (buttons & 0x08) << 1;
  if (buttons & SHIFT) {
    // Bit 7 toggles once per press; bit 6 remembers that the press is still held.
    std::uint32_t held = mode & 0xC0;
    if (!(held & 0x40)) held = (held ^ 0x80) | 0x40;
    mode = held | direct;
  } else {
    mode = direct | (mode & 0x80);
  }
}

void TopRider::Latch() {
  latchA = (mode & 0x80) << 3 | (mode & 1) << 11 | SteerBits(steer);
  latchB = (mode & 0x30) << 5;
  if (brake < 9) {
    if (accel < 8) {
      if (brake > 4) latchB |= 0x100;
    } else {
      latchA |= 0x200;
      latchB |= accel > 16 ? 0x010 : accel < 11 ? 0x040 : 0x020;
    }
  } else if (brake <= 10) {
    latchB |= 0x100;
  } else if (brake <= 16) {
    latchB |= 0x080;
  } else {
    latchB |= 0x008;
  }
}

void TopRider::Poke(std::uint32_t data) {
  const std::uint32_t old = strobe;
  strobe = data & 1;
  if (old > strobe) {
    streamA = latchA;
    streamB = latchB;
  }
}

std::uint32_t TopRider::Peek(std::uint32_t port) {
  if (port != 1) return 0;
  const std::uint32_t b = streamB;
  const std::uint32_t a = streamA;
  streamB >>= 1;
  streamA >>= 1;
  return (b & 0x08) | (a & 0x10);
}

void TopRider::SaveState(State::Saver& saver, std::uint8_t port) const {
  saver.Begin(CHUNK_LETTERS | std::uint32_t{port} << 16).End();
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
