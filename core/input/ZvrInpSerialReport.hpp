#pragma once
// The expansion devices that take a report from the frontend when bit 0 of $4016 falls and send
// it a bit at a time on bit 1 of $4016, keeping the last one when the frontend gives none.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/input/ZvrInpDevice.hpp"

namespace Vud {
namespace Core {
namespace Input {

class SerialReport : public Device {
 public:
  void Reset() override {
    strobe = 0;
    shifter = 0;
    saved = idle;
  }

  void Poke(std::uint32_t data) override {
    const std::uint32_t old = strobe;
    strobe = data & 1;
    if (old <= strobe) return;
    if (Controllers* const record = input) {
      input = nullptr;
      Sample(*record, saved);
    }
    shifter = saved;
  }

  std::uint32_t Peek(std::uint32_t port) override {
    if (port != 0) return 0;
    const std::uint32_t bits = shifter;
    shifter >>= 1;
    return bits & 2;
  }

  void SaveState(State::Saver& saver, std::uint8_t port) const override {
    saver.Begin(ChunkOf(letters, port)).Write8(static_cast<std::uint8_t>(strobe)).Write32(shifter).End();
  }

  void LoadState(State::Loader& loader, std::uint32_t id) override {
    if (id != letters) return;
    strobe = loader.Read8() & 1;
    shifter = loader.Read32();
  }

 protected:
  // idle: the report sent before the first sample.
  SerialReport(Cpu& cpu, Api::Input::Type type, std::uint32_t letters, std::uint32_t idle)
      : Device(cpu, type), letters(letters), idle(idle), saved(idle) {}

  // Polls the device's record and, when it gives a sample, sets report to it, shifted left by one.
  virtual void Sample(Controllers& record, std::uint32_t& report) = 0;

 private:
  const std::uint32_t letters;
  const std::uint32_t idle;
  std::uint32_t strobe = 0;
  std::uint32_t shifter = 0;
  std::uint32_t saved;
};

}  // namespace Input
}  // namespace Core
}  // namespace Vud
