#pragma once
// The toy robot: reads commands from 13-frame sequences of whole-screen flashes and reports
// its resulting eight state bits like a pad on its controller port.

#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {

class Ppu;

namespace Input {

class Rob : public Device {
 public:
  Rob(Cpu& cpu, Ppu& ppu);

  void Reset() override;
  void LoadState(State::Loader& loader, std::uint32_t id) override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  // Decodes one frame of the flash sequence; the record is not used.
  void BeginFrame(Controllers* controllers) override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

 private:
  enum : std::uint32_t { FIRST_BIT = 1, LAST_BIT_INDEX = 12, LAST_BIT = 1U << LAST_BIT_INDEX };

  void Restart();

  std::uint32_t strobe = 0;
  // The state inverted.
  std::uint32_t shifter = 0xFF;
  std::uint32_t state = 0;
  // The weight of the next command bit.
  std::uint32_t bit = FIRST_BIT;
  std::uint32_t code = 0;
  Ppu& ppu;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
