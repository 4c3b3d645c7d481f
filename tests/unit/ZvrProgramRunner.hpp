#pragma once
// Runs a program image on the whole machine the way a frontend does: the image loads through
// the machine, so the real cartridge and the board detection builds, powers on and runs frame
// by frame with the pads, sound and picture outputs a test sets up. Public test programs are
// read through the shared report watcher.

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrExactPpu.hpp"
#include "ZvrFileBytes.hpp"
#include "ZvrTestReport.hpp"
#include "core/ZvrCartridge.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrSoundOutput.hpp"
#include "core/ZvrVideoOutput.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Zvr {
namespace Test {

class ProgramRunner {
 public:
  using Outcome = Tools::TestReport::Outcome;

  // Where the board fixtures leave their verdict: 0 while running, 1 passed, 2 and above a
  // numbered failure.
  static constexpr std::uint32_t VERDICT = 0xF0;

  // The cartridge image the build makes of fixture NAME.s.
  static std::string Fixture(const std::string& name) { return std::string(ZVR_FIXTURE_DIR "/") + name + ".vud"; }
  // A public program by its path inside the test-program folder.
  static std::string PublicProgram(const std::string& path) { return std::string(ZVR_TEST_ROMS "/") + path; }

  // A mapper 0 image with vertical mirroring of a 32 KB program and 8 KB of patterns; no
  // patterns give CHR-RAM.
  static std::vector<std::uint8_t> NromImage(const std::vector<std::uint8_t>& prg,
                                             const std::vector<std::uint8_t>& chr = {}) {
    std::vector<std::uint8_t> image = {'V', 'U', 'D', 0x1A, 2, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    image[5] = chr.empty() ? 0 : 1;
    image.insert(image.end(), prg.begin(), prg.end());
    image.resize(16 + 0x8000, 0);
    image.insert(image.end(), chr.begin(), chr.end());
    if (!chr.empty()) image.resize(16 + 0x8000 + 0x2000, 0);
    return image;
  }

  // Loads and powers on; throws the load's Vud::Result when the image does not load.
  explicit ProgramRunner(const std::string& path) : ProgramRunner(Tools::ReadFileBytes(path)) {}

  explicit ProgramRunner(const std::vector<std::uint8_t>& image) {
    Tools::ApplyExactPpu(machine.ppu);
    std::istringstream stream(std::string(image.begin(), image.end()));
    machine.Load(stream, Vud::Core::FAVORED_VUD_NTSC, false, nullptr, false, nullptr, Vud::Core::Image::CARTRIDGE);
    if ((machine.image->GetDesiredRegion() == Vud::Core::REGION_PAL) != (machine.GetRegion() == Vud::Core::REGION_PAL))
      machine.SwitchMode();
    machine.Reset(true);
  }

  ProgramRunner(const ProgramRunner&) = delete;
  ProgramRunner& operator=(const ProgramRunner&) = delete;

  void RunFrame() { machine.Execute(video, sound, &controllers); }

  void RunFrames(std::uint32_t count) {
    while (count--) RunFrame();
  }

  // Runs until the RAM byte at address is no longer 0 or maxFrames have passed; the byte.
  std::uint32_t RunUntilSet(std::uint32_t address, std::uint32_t maxFrames) {
    for (std::uint32_t frame = 0; frame < maxFrames && Ram(address) == 0; ++frame) RunFrame();
    return Ram(address);
  }

  // A public program reporting at $6000, or through a result byte in zero page.
  Outcome RunStatus(std::uint32_t maxFrames) { return Report().RunStatus(maxFrames); }
  Outcome RunZeroPage(std::uint32_t address, std::uint32_t maxFrames) {
    return Report().RunZeroPage(address, maxFrames);
  }

  std::uint8_t Ram(std::uint32_t address) const { return machine.cpu.GetRam()[address & 0x7FF]; }

  // The board as detection named it.
  std::string BoardName() const {
    const std::wstring& type = static_cast<const Vud::Core::Cartridge*>(machine.image)->GetProfile().board.type;
    return std::string(type.begin(), type.end());
  }

  Vud::Core::Machine machine;
  Vud::Core::Input::Controllers controllers;
  // What a frame fills besides the machine's own state; null for none.
  Vud::Core::Sound::Output* sound = nullptr;
  Vud::Core::Video::Output* video = nullptr;

 private:
  Tools::TestReport Report() {
    return Tools::TestReport(machine, [this] { RunFrame(); });
  }
};

}  // namespace Test
}  // namespace Zvr
