#pragma once
// A whole machine running one cartridge image, loaded as a frontend loads it: fixtures and
// public programs run on it a frame at a time with scripted pads, video and sound captured.

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrProgramRunner.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrSoundOutput.hpp"
#include "core/ZvrState.hpp"
#include "core/input/ZvrInpControllers.hpp"

namespace Vud {
namespace Core {
namespace Testing {

// A console with one cartridge, its frames fed by scripted pad input.
class Console {
 public:
  enum : std::uint32_t { SAMPLE_RATE = 44100, SAMPLES_PER_FRAME = SAMPLE_RATE / 60 };

  explicit Console(const std::vector<std::uint8_t>& image)
      : runner(new Zvr::Test::ProgramRunner(image)), machine(&runner->machine) {
    sound.samples[0] = samples.data();
    sound.length[0] = SAMPLES_PER_FRAME;
  }

  // The fixture's bytes as its image file holds them, to be edited before a load.
  static std::vector<std::uint8_t> FixtureImage(const std::string& name) {
    return Zvr::Tools::ReadFileBytes(Zvr::Test::ProgramRunner::Fixture(name));
  }

  static Console FromFixture(const std::string& name) { return Console(FixtureImage(name)); }

  static Console FromPublicProgram(const std::string& path) {
    return Console(Zvr::Tools::ReadFileBytes(Zvr::Test::ProgramRunner::PublicProgram(path)));
  }

  Console(Console&&) = default;

  // The pad state of frame n, a pattern that presses every button now and then.
  static std::uint32_t ScriptedPad(std::uint32_t n) { return (n * 37 + (n >> 3)) & 0xFF & -((n % 3) != 0); }

  // Runs one frame through the tracker with scripted input; returns the tracker's result.
  Result Frame() {
    controllers.pad[0].buttons = ScriptedPad(step++);
    return machine->tracker.Execute(*machine, nullptr, &sound, &controllers);
  }

  // CRC-32 of the picture and of the frame's sound.
  std::uint32_t PictureHash() const {
    return Crc32::Compute(machine->ppu.GetScreen().pixels, Video::Screen::PIXELS * sizeof(std::uint16_t));
  }
  std::uint32_t SoundHash() const { return Crc32::Compute(samples.data(), samples.size() * sizeof(std::int16_t)); }
  std::uint32_t RamHash() const { return Crc32::Compute(machine->cpu.GetRam(), Cpu::RAM_SIZE); }

  std::string Save() const {
    std::stringstream stream;
    State::Saver saver(&stream, false, false);
    machine->SaveState(saver);
    return stream.str();
  }

  // Throws the loader's result; false when refused.
  bool Load(const std::string& bytes, bool resetOnError = true) {
    std::stringstream stream(bytes);
    State::Loader loader(&stream, true);
    return machine->LoadState(loader, resetOnError);
  }

  // Frames asked for so far: the index into the input script.
  std::uint32_t step = 0;
  std::unique_ptr<Zvr::Test::ProgramRunner> runner;
  Machine* machine;
  Input::Controllers controllers;
  Sound::Output sound;
  std::vector<std::int16_t> samples = std::vector<std::int16_t>(SAMPLES_PER_FRAME);
};

}  // namespace Testing
}  // namespace Core
}  // namespace Vud
