#pragma once
// A hand-built image kind for the machine's tests: a 32 KB program at $8000 and 8 KB of RAM
// at $6000, with a chosen kind and console, that logs what the machine asks of it: for tests of
// other image kinds, of the machine's calls, or that set W-RAM by hand around a power-on.
// Cartridge images run on the machine through ProgramRunner.

#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "api/ZvrApiMachine.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrImage.hpp"
#include "core/ZvrMachine.hpp"

namespace Vud {
namespace Core {

class MachineTestAccess {
 public:
  static Result Attach(Machine& machine, Image* image, Result result = Success) {
    machine.Unload();
    return machine.Attach(image, result);
  }
};

namespace Testing {

class TestImage : public Image {
 public:
  enum : std::uint32_t { PRG_SIZE = 0x8000, WRAM_SIZE = 0x2000 };

  TestImage(Cpu& cpu, const std::string& fixture, Type type = CARTRIDGE, ConsoleType system = CONSOLE_VUD_NTSC)
      : Image(type), cpu(cpu), system(system), prg(PRG_SIZE, 0), wram(WRAM_SIZE, 0) {
    const std::vector<std::uint8_t> block =
        Zvr::Tools::ReadFileBytes(std::string(ZVR_FIXTURE_DIR "/") + fixture + ".bin");
    for (std::size_t n = 0; n < PRG_SIZE && n < block.size(); ++n) prg[n] = block[n];
  }

  void Reset(bool hard) override {
    log.push_back(hard ? "reset hard" : "reset soft");
    if (failReset) throw CorruptData;
    for (std::uint32_t address = 0x6000; address < 0x8000; ++address) cpu.Map(address).Set(this, &PeekWram, &PokeWram);
    for (std::uint32_t address = 0x8000; address < 0x10000; ++address) cpu.Map(address).Set(this, &PeekPrg, &PokeNop);
  }

  bool PowerOff() override {
    log.push_back("power off");
    return saves;
  }

  void VSync() override { log.push_back("vsync"); }

  Region GetDesiredRegion() const override { return REGION_NTSC; }

  ConsoleType GetDesiredSystem(Region region, CpuModel* cpuModel, PpuModel* ppuModel) const override {
    if (system == CONSOLE_VUD_NTSC) return Image::GetDesiredSystem(region, cpuModel, ppuModel);
    if (cpuModel) *cpuModel = CPU_RP2A03;
    if (ppuModel) *ppuModel = system == CONSOLE_VS_UNISYSTEM ? vsModel : PPU_RP2C02;
    return system;
  }

  std::uint8_t& Wram(std::uint32_t address) { return wram[address - 0x6000]; }

  Cpu& cpu;
  const ConsoleType system;
  bool saves = true;
  bool failReset = false;
  // The picture unit of a VS System image.
  PpuModel vsModel = PPU_RP2C04_0001;
  std::vector<std::string> log;

 private:
  static std::uint32_t PeekWram(void* image, std::uint32_t address) {
    return static_cast<TestImage*>(image)->wram[address & (WRAM_SIZE - 1)];
  }
  static void PokeWram(void* image, std::uint32_t address, std::uint32_t data) {
    static_cast<TestImage*>(image)->wram[address & (WRAM_SIZE - 1)] = static_cast<std::uint8_t>(data);
  }
  static std::uint32_t PeekPrg(void* image, std::uint32_t address) {
    return static_cast<TestImage*>(image)->prg[address & (PRG_SIZE - 1)];
  }
  static void PokeNop(void*, std::uint32_t, std::uint32_t) {}

  std::vector<std::uint8_t> prg;
  std::vector<std::uint8_t> wram;
};

// Records the machine events with their results while it lives.
class EventLog {
 public:
  struct Entry {
    MachineEvent event;
    Result result;
    bool operator==(const Entry& other) const { return event == other.event && result == other.result; }
  };

  EventLog() {
    Api::Machine::eventCallback.Set(
        [](void* log, MachineEvent event, Result result) {
          static_cast<EventLog*>(log)->entries.push_back({event, result});
        },
        this);
  }
  ~EventLog() { Api::Machine::eventCallback.Unset(); }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // The entries so far, and a fresh start.
  std::vector<Entry> Take() {
    std::vector<Entry> taken;
    taken.swap(entries);
    return taken;
  }

  std::vector<Entry> entries;
};

inline void RunFrames(Machine& machine, unsigned count, Input::Controllers* controllers = nullptr) {
  for (unsigned n = 0; n < count; ++n) machine.Execute(nullptr, nullptr, controllers);
}

}  // namespace Testing
}  // namespace Core
}  // namespace Vud
