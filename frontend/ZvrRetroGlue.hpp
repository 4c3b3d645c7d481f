#pragma once
// What the libretro glue keeps between entry points: the emulator, the game's handles, the
// frame's buffers and the settings the options chose.

#include <cstdint>
#include <memory>
#include <vector>

#include "api/ZvrApiEmulator.hpp"
#include "api/ZvrApiMachine.hpp"
#include "core/ZvrSoundOutput.hpp"
#include "core/ZvrVideoOutput.hpp"
#include "core/input/ZvrInpControllers.hpp"
#include "frontend/ZvrRetroHost.hpp"
#include "frontend/ZvrRetroInput.hpp"

namespace Vud {
namespace Retro {

struct Glue {
  enum : unsigned {
    MAX_WIDTH = 602,
    HEIGHT = 240,
    NTSC_WIDTH = 256,
    NTSC_SAMPLES = 800,
    PAL_SAMPLES = 960,
    PALETTE_BYTES = 64 * 3,
    PATH_LENGTH = 256
  };
  enum AspectMode : int { ASPECT_AUTO = 0, ASPECT_NTSC = 1, ASPECT_PAL = 2, ASPECT_4_3 = 3 };

  Host host;
  Api::Emulator emulator;

  std::unique_ptr<Api::Machine> machine;
  std::unique_ptr<Core::Input::Controllers> input;
  std::unique_ptr<Core::Video::Output> video;
  std::unique_ptr<Core::Sound::Output> audio;
  std::vector<std::uint32_t> videoBuffer;
  std::int16_t audioBuffer[PAL_SAMPLES] = {};
  std::int16_t audioStereoBuffer[PAL_SAMPLES * 2] = {};

  int videoWidth = NTSC_WIDTH;
  bool isPal = false;
  Core::FavoredSystem favoredSystem = Core::FAVORED_VUD_NTSC;
  bool overscanH = false;
  bool overscanV = false;
  int aspectRatioMode = ASPECT_AUTO;
  int ntscFilter = 0;
  bool fdsAutoInsert = false;
  bool supportsBitmasks = false;
  InputMapper inputMapper;
  unsigned char customPalette[64][3] = {};

  char sampleDir[PATH_LENGTH] = {};
  const char* saveDir = nullptr;
  char baseName[PATH_LENGTH] = {};
  void* sram = nullptr;
  unsigned long sramSize = 0;

  unsigned SamplesPerFrame() const { return isPal ? PAL_SAMPLES : NTSC_SAMPLES; }
  // The record the sound unit fills; replaced whenever the region may have changed.
  void ReplaceAudio() {
    audio = std::make_unique<Core::Sound::Output>();
    audio->samples[0] = audioBuffer;
    audio->length[0] = SamplesPerFrame();
  }
  void ReplaceVideo() {
    video = std::make_unique<Core::Video::Output>(videoBuffer.data(), static_cast<long>(videoWidth) * 4);
  }
  bool HasDisk() const { return machine && machine->Is(Api::Machine::DISK); }
};

}  // namespace Retro
}  // namespace Vud
