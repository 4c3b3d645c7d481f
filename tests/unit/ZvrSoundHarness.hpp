#pragma once
// Sound measured from the output: a recorder of a machine's frames at 48000 Hz, the period
// and duty of a recorded wave, and a WAV file of it under the build folder for listening.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ZvrProgramRunner.hpp"
#include "ZvrWavWriter.hpp"
#include "core/ZvrSoundOutput.hpp"

namespace Zvr {
namespace Test {

constexpr std::uint32_t SOUND_RATE = 48000;
constexpr double NTSC_CPU_CLOCK = 236250000.0 / 11 / 12;

// A register write of a sound program: address and value.
using SoundWrite = std::pair<std::uint32_t, std::uint32_t>;

// Runs one of the sound_*.s fixtures, which perform the register writes the test hands them
// through the CPU, and keeps what the frames put out.
class SoundProgram {
 public:
  explicit SoundProgram(const std::string& fixture) : runner(ProgramRunner::Fixture(fixture)) {
    runner.machine.cpu.GetApu().SetSampleRate(SOUND_RATE);
    runner.sound = &output;
    Record(4);
  }

  void Write(const std::vector<SoundWrite>& writes) {
    std::uint8_t* ram = runner.machine.cpu.GetRam();
    std::size_t at = 0x200;
    for (const SoundWrite& write : writes) {
      ram[at++] = static_cast<std::uint8_t>(write.first);
      ram[at++] = static_cast<std::uint8_t>(write.first >> 8);
      ram[at++] = static_cast<std::uint8_t>(write.second);
    }
    ram[at + 1] = 0;
    ram[0] = 1;
    for (int frame = 0; frame < 10 && ram[0]; ++frame) Record(1);
  }

  std::vector<std::int16_t> Record(std::uint32_t frames) {
    std::vector<std::int16_t> all;
    for (std::uint32_t n = 0; n < frames; ++n) {
      frame.assign(800, 0);
      output.samples[0] = frame.data();
      output.length[0] = static_cast<std::uint32_t>(frame.size());
      runner.RunFrame();
      all.insert(all.end(), frame.begin(), frame.end());
    }
    return all;
  }

  ProgramRunner runner;
  Vud::Core::Sound::Output output;
  std::vector<std::int16_t> frame;
};

// The period in samples and the share of each period spent above the middle level of a wave.
struct WaveShape {
  double period = 0;
  double high = 0;
  std::size_t cycles = 0;
};

inline WaveShape Measure(const std::vector<std::int16_t>& samples) {
  WaveShape shape;
  if (samples.size() < 2) return shape;
  const auto [low, top] = std::minmax_element(samples.begin(), samples.end());
  const int middle = (*low + *top) / 2;
  std::size_t first = 0, last = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < middle && samples[i] >= middle) {
      if (!shape.cycles++) first = i;
      last = i;
    }
  }
  if (shape.cycles < 2) return shape;
  shape.period = double(last - first) / double(shape.cycles - 1);
  std::size_t counted = 0;
  for (std::size_t i = first; i < last; ++i) counted += samples[i] >= middle;
  shape.high = double(counted) / double(last - first);
  return shape;
}

inline double PeakToPeak(const std::vector<std::int16_t>& samples) {
  if (samples.empty()) return 0;
  const auto [low, top] = std::minmax_element(samples.begin(), samples.end());
  return double(*top) - double(*low);
}

// Kept under the build folder, for a person to listen to.
inline void SaveListening(const std::string& name, const std::vector<std::int16_t>& samples) {
  Tools::WavWriter wav(SOUND_RATE, 16, 1);
  wav.Append(samples.data(), samples.size());
  wav.Save(std::string(ZVR_FIXTURE_DIR "/") + name + ".wav");
}

}  // namespace Test
}  // namespace Zvr
