#pragma once
// What the libretro glue keeps between entry points: the emulator, the game's handles, the
// frame's buffers and the settings the options chose.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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
    PALETTE_BYTES = 64 * 3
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

  std::string sampleDir;
  // None when the frontend gave no save directory: disk saves are then off.
  std::optional<std::string> saveDir;
  // Of the loaded game's file; empty for a game without a path.
  std::string baseName;
  // The game's disk save did not apply: it stays on disk untouched, never written over.
  bool diskSaveKept = false;
  void* sram = nullptr;
  unsigned long sramSize = 0;
  // What retro_serialize_size reports for the loaded game; states are padded to it.
  std::size_t stateSize = 0;
  bool frameFailureLogged = false;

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
