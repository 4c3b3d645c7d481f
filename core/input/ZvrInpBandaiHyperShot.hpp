#pragma once
// The expansion-port light gun: trigger, move button and light sense on bits 4, 1 and 3 of
// both $4016 and $4017.

#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"
#include "core/input/ZvrInpZapper.hpp"

namespace Vud {
namespace Core {

class Ppu;

namespace Input {

class BandaiHyperShot : public Device {
 public:
  BandaiHyperShot(Cpu& cpu, Ppu& ppu);

  void Reset() override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  std::uint32_t Peek(std::uint32_t port) override;

 private:
  std::uint32_t Poll();

  std::uint32_t pos = Zapper::OFF_SCREEN;
  std::uint32_t fireBits = 0;
  std::uint32_t moveBits = 0;
  Ppu& ppu;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
