#pragma once
// The battery-backed storage unit: 8 KB addressed bit by bit through $4016 writes and read on
// bit 2 of $4017, kept beside the game through the user file callback.

#include <cstdint>

#include "core/ZvrFile.hpp"
#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class TurboFile : public Device {
 public:
  enum : std::uint32_t { SIZE = 0x2000 };

  explicit TurboFile(Cpu& cpu);
  ~TurboFile() override;

  void Reset() override;
  void LoadState(State::Loader& loader, std::uint32_t id) override;
  void SaveState(State::Saver& saver, std::uint8_t port) const override;
  void Poke(std::uint32_t data) override;
  std::uint32_t Peek(std::uint32_t port) override;

 private:
  std::uint32_t CurrentBit() const { return (storage[address] & bitMask) ? 4 : 0; }

  std::uint32_t address = 0;
  // The bit of the current byte: 1, 2, 4, ... 0x80.
  std::uint32_t bitMask = 1;
  std::uint32_t writeEnable = 0;
  std::uint32_t peek = 0;
  std::uint8_t storage[SIZE] = {};
  File file;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
