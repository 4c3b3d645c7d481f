#pragma once
// The floor mat on the expansion port: $4016 bits 0-2 pick a group of four pads, read active
// low on bits 1-4 of $4017.

#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class FamilyTrainer : public Device {
 public:
  explicit FamilyTrainer(Cpu& cpu);

  void Reset() override;
  void LoadState(State::Loader& loader, std::uint32_t id) override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

 private:
  std::uint32_t peek = 0;
  // A pressed pad i clears bit i + 1.
  std::uint32_t state = 0xFFFFFFFF;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
