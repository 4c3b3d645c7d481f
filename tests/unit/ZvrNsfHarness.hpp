/*
 * Wraps a Machine for tests: the constructor loads the bytes and stores the outcome, catching a
 * thrown Result, so callers can check result or nsf first. They then power on, start a song
 * through nsf and call RunFrames, which returns the samples of all the frames joined in order.
 */
#pragma once
// A machine that loads a sound file from its bytes and runs it frame by frame at 48000 Hz,
// keeping the samples.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrNsf.hpp"
#include "core/ZvrSoundOutput.hpp"

namespace Vud {
namespace Core {

inline std::string FixtureBytes(const std::string& name) {
  const std::vector<std::uint8_t> bytes = Zvr::Tools::ReadFileBytes(std::string(ZVR_FIXTURE_DIR "/") + name + ".bin");
  return std::string(bytes.begin(), bytes.end());
}

class NsfRig {
 public:
  // Samples per frame: 48000 / 60 is 800 and 48000 / 50 is 960.
  enum : std::uint32_t { RATE = 48000, NTSC_SPAN = 800, PAL_SPAN = 960 };

  explicit NsfRig(const std::string& bytes, FavoredSystem favored = FAVORED_VUD_NTSC, std::istream* patch = nullptr) {
    std::istringstream stream(bytes);
    try {
      result = machine.Load(stream, favored, false, patch, false, &patchResult, Image::UNKNOWN);
    } catch (Result failure) {
      result = failure;
    }
    // Null when the load failed or the image is of another kind, so check it before use.
    nsf = dynamic_cast<Nsf*>(machine.image);
    machine.cpu.GetApu().SetSampleRate(RATE);
  }

  void PowerOn() { machine.Reset(true); }

  std::vector<std::int16_t> RunFrames(std::uint32_t count) {
    const std::uint32_t span = machine.GetRegion() == REGION_PAL ? PAL_SPAN : NTSC_SPAN;
    std::vector<std::int16_t> all;
    std::vector<std::int16_t> frame(span);
    for (std::uint32_t n = 0; n < count; ++n) {
      Sound::Output output;
      output.samples[0] = frame.data();
      output.length[0] = span;
      machine.Execute(nullptr, &output, nullptr);
      // Copied out now because the next frame writes into the same buffer.
      all.insert(all.end(), frame.begin(), frame.end());
    }
    return all;
  }

  std::uint32_t Peek(std::uint32_t address) { return machine.cpu.Peek(address); }

  Machine machine;
  Nsf* nsf = nullptr;
  Result result = GenericError;
  Result patchResult = Success;
};

}  // namespace Core
}  // namespace Vud
