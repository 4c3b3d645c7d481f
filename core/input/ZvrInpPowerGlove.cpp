/*
 * Poke watches the history of strobe writes and decides when a packet starts or stops, while Peek
 * walks through the packet bit by bit. At a byte boundary Peek lets Poll take a waiting record, so
 * new values can enter in the middle of a packet. Distance and wrist are accumulated from poll to
 * poll.
 */
#include "core/input/ZvrInpPowerGlove.hpp"

#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Input {

namespace {

constexpr std::uint32_t CHUNK_LETTERS = ChunkId('P', 'G');
enum : unsigned { PACKET_X = 1, PACKET_Y, PACKET_Z, PACKET_R, PACKET_GESTURE, PACKET_KEYS };

}  // namespace

PowerGlove::PowerGlove(Cpu& cpu) : Device(cpu, Api::Input::POWERGLOVE) {}

void PowerGlove::Reset() {
  strobes = 0;
  outByte = 0;
  unlock = 0;
  pos = IDLE;
  // The remaining packet bytes are constant and keep their initial values.
  for (unsigned n = PACKET_X; n <= PACKET_KEYS; ++n) packet[n] = 0;
  zAcc = ACC_CENTRE;
  rAcc = ACC_CENTRE;
}

void PowerGlove::Poke(std::uint32_t data) {
  strobes = static_cast<std::uint8_t>((data & 1) | strobes << 1);
  if (strobes == 0xFF) {
    pos = IDLE;
    // More 1s restart the count here.
    unlock = 1;
  } else if (strobes == 0x06 && unlock == 0) {
    pos = IDLE;
  } else if (unlock != 0 && unlock++ == UNLOCK_WRITES) {
    // unlock starts at 1 and is compared before it is incremented, so the eleventh counted write
    // starts the packet.
    pos = 0;
    unlock = 0;
  }
}

void PowerGlove::Poll() {
  Controllers* const record = input;
  input = nullptr;
  Controllers::PowerGlove& glove = record->powerGlove;
  if (!Polled(glove)) return;
  packet[PACKET_X] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(glove.x) - 128);
  // The subtraction is reversed to flip the axis: y 100 gives 28, whereas x 100 gives -28.
  packet[PACKET_Y] = static_cast<std::uint8_t>(-128 - static_cast<std::uint8_t>(glove.y));
  if (glove.distance < 0 && zAcc < ACC_MAX) ++zAcc;
  if (glove.distance > 0 && zAcc > 0) --zAcc;
  // Maps 0-63 to -16 to 15, with the centre 32 giving 0.
  packet[PACKET_Z] = static_cast<std::uint8_t>(zAcc / 2 - 16);
  if (glove.wrist < 0 && rAcc < ACC_MAX) ++rAcc;
  if (glove.wrist > 0 && rAcc > 0) --rAcc;
  // Unlike distance, the wrist drifts back one step per poll when it is not pushed.
  if (glove.wrist == 0 && rAcc != ACC_CENTRE) rAcc = rAcc < ACC_CENTRE ? rAcc + 1 : rAcc - 1;
  packet[PACKET_R] = static_cast<std::uint8_t>(rAcc / 2 - 16);
  packet[PACKET_GESTURE] = static_cast<std::uint8_t>(glove.gesture);
  packet[PACKET_KEYS] = (glove.buttons & 2) ? 0x82 : (glove.buttons & 1) ? 0x83 : 0xFF;
}

std::uint32_t PowerGlove::Peek(std::uint32_t) {
  if (pos == IDLE) return 0;
  const std::uint32_t bit = pos++;
  std::uint8_t e;
  if (bit % 8 == 0) {
    if (input) Poll();
    e = static_cast<std::uint8_t>(~packet[bit / 8]);
  } else {
    e = outByte;
    // The packet repeats from its first byte.
    if (bit == PACKET_BITS - 1) pos = 0;
  }
  outByte = static_cast<std::uint8_t>(e << 1);
  return e >> 7;
}

void PowerGlove::SaveState(State::Saver& saver, std::uint8_t port) const {
  saver.Begin(ChunkOf(CHUNK_LETTERS, port))
      .Write8(strobes)
      .Write8(static_cast<std::uint8_t>(pos))
      .Write8(outByte)
      .Write8(unlock)
      .End();
}

void PowerGlove::LoadState(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_LETTERS) return;
  packet[PACKET_Z] = packet[PACKET_R] = 0;
  // The accumulators are not in the saved state, so they restart at the centre, matching the
  // zeroed bytes.
  zAcc = rAcc = ACC_CENTRE;
  strobes = loader.Read8();
  const std::uint32_t bit = loader.Read8();
  // IDLE was saved as 0xFF, which is beyond the packet and so becomes IDLE again.
  pos = bit < PACKET_BITS ? bit : IDLE;
  outByte = loader.Read8();
  const std::uint8_t count = loader.Read8();
  // A larger count would miss the equality test in Poke.
  unlock = count > UNLOCK_WRITES - 1 ? UNLOCK_WRITES : count;
}

}  // namespace Input
}  // namespace Core
}  // namespace Vud
