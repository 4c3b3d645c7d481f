#pragma once
// The expansion devices whose sensors a write to $4016 picks by rows, read on bits 1-4 of $4017
// (a press reads 0), the frontend asked for the picked row at each write. The device saves an
// empty chunk of its own letters.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"
#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class SensorRows : public Device {
 public:
  void Reset() override { peek = RELEASED; }
  std::uint32_t Peek(std::uint32_t port) override { return port == 1 ? peek : 0; }
  void SaveState(State::Saver& saver, std::uint8_t port) const override { saver.Begin(ChunkOf(letters, port)).End(); }

 protected:
  SensorRows(Cpu& cpu, Api::Input::Type type, std::uint32_t letters) : Device(cpu, type), letters(letters) {}

  // The record is left in place: every write picks a row afresh.
  template <class Kind>
  void Pick(Kind Controllers::*kind, unsigned row) {
    if (!input) {
      peek = RELEASED;
      return;
    }
    Kind& sensors = input->*kind;
    if (Kind::callback) Kind::callback(sensors, row);
    peek = ~sensors.buttons & RELEASED;
  }

 private:
  static constexpr std::uint32_t RELEASED = 0x1E;

  const std::uint32_t letters;
  std::uint32_t peek = RELEASED;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
