#pragma once
// The glove: once unlocked by a pattern of strobe writes, it sends a 12-byte packet of
// position, bend and keys, inverted and most significant bit first, one bit per read.

#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class PowerGlove : public Device {
 public:
  explicit PowerGlove(Cpu& cpu);

  void Reset() override;
  void LoadState(State::Loader& loader, std::uint32_t id) override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

 private:
  enum : std::uint32_t { PACKET_BYTES = 12, PACKET_BITS = PACKET_BYTES * 8, IDLE = 0xFFFFFFFF };
  // Writes after the unlock pattern before the packet starts.
  static constexpr std::uint8_t UNLOCK_WRITES = 11, ACC_CENTRE = 32, ACC_MAX = 63;

  void Poll();

  // Bit 0 of the last eight writes, the latest in bit 0.
  std::uint8_t strobes = 0;
  std::uint32_t pos = IDLE;
  std::uint8_t packet[PACKET_BYTES] = {0xA0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x3F, 0xFF, 0xFF};
  std::uint8_t outByte = 0;
  std::uint8_t unlock = 0;
  // Distance and wrist roll, integrated from the frontend's pushes.
  std::uint8_t zAcc = ACC_CENTRE;
  std::uint8_t rAcc = ACC_CENTRE;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
