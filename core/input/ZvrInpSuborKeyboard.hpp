#pragma once
// The Subor keyboard on the expansion port: the same matrix scan as the Famicom keyboard over
// ten rows, without a data recorder.

#include <cstdint>

#include "core/input/ZvrInpDevice.hpp"
#include "core/input/ZvrInpKeyMatrix.hpp"

namespace Vud {
namespace Core {
namespace Input {

class SuborKeyboard : public Device {
 public:
  explicit SuborKeyboard(Cpu& cpu);

  void Reset() override;
  void LoadState(State::Loader& loader, std::uint32_t id) override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

 private:
  // Ten rows of keys; rows 10-12 can be selected and read all keys up.
  KeyMatrix matrix{10, 13};
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
