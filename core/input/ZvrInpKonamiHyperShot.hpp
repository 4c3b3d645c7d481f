#pragma once
// The two-player button controller: four buttons latched on the falling strobe, read on $4017.

#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class KonamiHyperShot : public Device {
 public:
  explicit KonamiHyperShot(Cpu& cpu);

  void Reset() override;
  void LoadState(State::Loader& loader, std::uint32_t id) override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

 private:
  std::uint32_t strobe = 0;
  std::uint32_t peek = 0;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
