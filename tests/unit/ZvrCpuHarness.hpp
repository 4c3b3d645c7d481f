#pragma once
// Test rig of the CPU tests: 64 KB of memory behind the port table that records every access
// with its time, program loading, single steps, and sources of IRQ and NMI.

#include <cstdint>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "core/ZvrCpu.hpp"

namespace Vud {
namespace Core {
namespace Testing {

struct BusAccess {
  char kind;  // 'R' or 'W'
  std::uint32_t address;
  std::uint32_t data;
  std::uint32_t cycle;  // the CPU's count at the access

  bool operator==(const BusAccess& other) const {
    return kind == other.kind && address == other.address && data == other.data && cycle == other.cycle;
  }
};

class TestBus {
 public:
  explicit TestBus(Cpu& cpu) : cpu(cpu), memory(0x10000, 0) {}

  // Puts the bus's memory over [first, last] of the port table.
  void Install(std::uint32_t first = 0x2000, std::uint32_t last = 0xFFFF) {
    for (std::uint32_t address = first; address <= last; ++address) cpu.Map(address).Set(this, &PeekBus, &PokeBus);
  }

  // A program block linked for $8000-$FFFF (the fixture kit's layout).
  void LoadBlock(const std::vector<std::uint8_t>& block) {
    for (std::size_t n = 0; n < 0x8000 && n < block.size(); ++n) memory[0x8000 + n] = block[n];
  }

  void LoadFixture(const std::string& name) {
    LoadBlock(Zvr::Tools::ReadFileBytes(std::string(ZVR_FIXTURE_DIR "/") + name + ".bin"));
  }

  Cpu& cpu;
  std::vector<std::uint8_t> memory;
  std::vector<BusAccess> log;
  bool logging = true;

 private:
  static std::uint32_t PeekBus(void* component, std::uint32_t address) {
    TestBus& bus = *static_cast<TestBus*>(component);
    const std::uint32_t data = bus.memory[address & 0xFFFF];
    if (bus.logging) bus.log.push_back({'R', address, data, bus.cpu.GetCycles()});
    return data;
  }

  static void PokeBus(void* component, std::uint32_t address, std::uint32_t data) {
    TestBus& bus = *static_cast<TestBus*>(component);
    bus.memory[address & 0xFFFF] = static_cast<std::uint8_t>(data);
    if (bus.logging) bus.log.push_back({'W', address, data, bus.cpu.GetCycles()});
  }
};

// Runs exactly one instruction (or an interrupt entry that is due, then the instruction after
// it): a frame ends after the first instruction that reaches its length.
inline void StepInstruction(Cpu& cpu) {
  cpu.SetFrameCycles(cpu.GetCycles() + 1);
  cpu.ExecuteFrame(nullptr);
}

// Powered, hard-reset CPU with the bus over $2000-$FFFF, booted through the reset vector.
inline void PowerOn(Cpu& cpu, TestBus& bus) {
  cpu.Reset(true);
  bus.Install();
  cpu.Boot(true);
  bus.log.clear();
}

}  // namespace Testing
}  // namespace Core
}  // namespace Vud
