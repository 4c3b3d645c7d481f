#pragma once
// Runs a program image on a CPU and picture unit of the test's own, for tests that set the chip
// models themselves or reach into the picture unit between frames: the image's program and
// pattern data are mapped by hand (NROM, and CNROM's pattern bank register) and the CPU, sound
// unit and picture unit run whole frames in the machine's order. Programs that only need to
// run go through the machine with ProgramRunner.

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

  std::unique_ptr<Vud::Core::Cpu> cpu;
  std::unique_ptr<Vud::Core::Ppu> ppu;
  std::vector<std::uint8_t> prg;
  std::vector<std::uint8_t> chr;
  std::uint32_t prgMask = 0;
  std::uint32_t mapper = 0;
  bool chrRam = false;
  bool vertical = false;
  std::uint8_t wram[0x2000] = {};
  std::uint32_t frame = 0;
};

}  // namespace Test
}  // namespace Zvr
