#pragma once
// The motorbike controller: steering, throttle and brake integrated once a frame, sent as two serial streams on bits 3 and 4 of $4017.

#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class TopRider : public Device {
 public:
  explicit TopRider(Cpu& cpu);

  void Reset() override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void BeginFrame(Controllers* controllers) override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

  enum : std::int32_t { MAX_STEER = 20, MAX_PEDAL = 20 };

 private:
  void Integrate(std::uint32_t buttons);
  void Latch();

  std::uint32_t streamA = 0;
  std::uint32_t streamB = 0;
  std::uint32_t latchA = 0;
  std::uint32_t latchB = 0;
  std::uint32_t strobe = 0;
  std::int32_t steer = 0;
  std::int32_t brake = 0;
  std::int32_t accel = 0;
  std::uint32_t mode = 0;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
