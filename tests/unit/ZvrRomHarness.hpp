#pragma once
// Runs a public test program before cartridges load from files: the image's program and
// pattern data are mapped by hand (NROM, and CNROM's pattern bank register), the CPU, sound
// unit and picture unit run whole frames in the machine's order, and the program's report is
// read the way the test-program folder describes (status at $6000 or a zero-page byte).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"

namespace Zvr {
namespace Test {

class RomHarness {
 public:
  struct Outcome {
    bool finished = false;  // the program reported a final result
    bool passed = false;
    std::uint32_t code = 0;  // the status byte or the zero-page value
    std::string text;  // the program's own text ($6000 kind)
    std::uint32_t frames = 0;  // frames run
  };

  // Reads an iVUD (or .nes) image; throws std::runtime_error for what it cannot map.
  explicit RomHarness(const std::string& path);
  ~RomHarness();
  RomHarness(const RomHarness&) = delete;
  RomHarness& operator=(const RomHarness&) = delete;

  // Models take effect at the next reset, as on the machine.
  void SetModels(Vud::Core::CpuModel cpuModel, Vud::Core::PpuModel ppuModel);
  // Power-on is Reset(true); the reset button is Reset(false).
  void Reset(bool hard);
  // With a sound output, the sound unit fills it with the frame's samples.
  void RunFrame(Vud::Core::Sound::Output* sound = nullptr);
  void RunFrames(std::uint32_t count);

  // Runs a program that reports through $6000 until it is done or maxFrames have passed,
  // pressing the reset button when it asks for it.
  Outcome RunStatusTest(std::uint32_t maxFrames);
  // Runs a program that leaves its result in one zero-page byte, until that byte has held a
  // value for 300 frames or maxFrames have passed.
  Outcome RunZeroPageTest(std::uint32_t address, std::uint32_t maxFrames);

  Vud::Core::Cpu& GetCpu() { return *cpu; }
  Vud::Core::Ppu& GetPpu() { return *ppu; }
  std::uint32_t GetFrame() const { return frame; }

 private:
  static std::uint32_t Peek_Prg(void* harness, std::uint32_t address);
  static void Poke_Prg(void* harness, std::uint32_t address, std::uint32_t data);
  static std::uint32_t Peek_Wram(void* harness, std::uint32_t address);
  static void Poke_Wram(void* harness, std::uint32_t address, std::uint32_t data);
  static std::uint32_t Peek_4016(void* harness, std::uint32_t address);
  static void Poke_4016(void* harness, std::uint32_t address, std::uint32_t data);
  static void Poke_4017(void* harness, std::uint32_t address, std::uint32_t data);

  void MapCartridge();
  bool ReportValid() const;
  std::string ReportText() const;

  std::unique_ptr<Vud::Core::Cpu> cpu;
  std::unique_ptr<Vud::Core::Ppu> ppu;
  std::vector<std::uint8_t> prg;
  std::vector<std::uint8_t> chr;
  std::uint32_t prgMask = 0;
  std::uint32_t mapper = 0;
  bool chrRam = false;
  bool vertical = false;
  std::uint8_t wram[0x2000] = {};
  // Every byte written to $6000-$7FFF: the report, seen on the bus.
  std::uint8_t report[0x2000] = {};
  std::uint32_t frame = 0;
};

}  // namespace Test
}  // namespace Zvr
