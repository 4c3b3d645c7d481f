// Emulated frames per second of the sound-file player with each expansion chip sounding (and
// with none), every sample handed over at 48000 Hz: the cost of each chip on top of the unit.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrNsf.hpp"
#include "core/ZvrSoundOutput.hpp"

namespace {

void SoundFileFrames(benchmark::State& state, const char* fixture) {
  const std::vector<std::uint8_t> bytes = Zvr::Tools::ReadFileBytes(std::string(ZVR_FIXTURE_DIR "/") + fixture + ".bin");
  Vud::Core::Machine machine;
  std::istringstream stream(std::string(bytes.begin(), bytes.end()));
  machine.Load(stream, Vud::Core::FAVORED_VUD_NTSC, false, nullptr, false, nullptr, Vud::Core::Image::SOUND);
  machine.cpu.GetApu().SetSampleRate(48000);
  machine.Reset(true);
  static_cast<Vud::Core::Nsf*>(machine.image)->PlaySong();

  std::vector<std::int16_t> samples(800);
  Vud::Core::Sound::Output output;
  output.samples[0] = samples.data();
  output.length[0] = static_cast<std::uint32_t>(samples.size());
  for (auto _ : state) {
    machine.Execute(nullptr, &output, nullptr);
    benchmark::DoNotOptimize(samples.data());
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(SoundFileFrames, none, "nsf_tones");
BENCHMARK_CAPTURE(SoundFileFrames, vrc6, "nsf_vrc6");
BENCHMARK_CAPTURE(SoundFileFrames, vrc7, "nsf_vrc7");
BENCHMARK_CAPTURE(SoundFileFrames, fds, "nsf_fds_tone");
BENCHMARK_CAPTURE(SoundFileFrames, mmc5, "nsf_mmc5");
BENCHMARK_CAPTURE(SoundFileFrames, n163, "nsf_n163");
BENCHMARK_CAPTURE(SoundFileFrames, s5b, "nsf_s5b");
BENCHMARK_CAPTURE(SoundFileFrames, vrc6_s5b, "nsf_mix");

}  // namespace
