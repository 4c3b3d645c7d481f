// The exported libretro entry points: game load, the frame, reset, unload, states, cheats and
// memory. Everything else in this folder stays hidden inside the library.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <libretro.h>

#include "api/ZvrApiCartridge.hpp"
#include "api/ZvrApiCheats.hpp"
#include "api/ZvrApiInput.hpp"
#include "api/ZvrApiSound.hpp"
#include "api/ZvrApiVideo.hpp"
#include "core/ZvrImageDatabase.hpp"
#include "frontend/ZvrRetroCheats.hpp"
#include "frontend/ZvrRetroDisk.hpp"
#include "frontend/ZvrRetroFiles.hpp"
#include "frontend/ZvrRetroGeometry.hpp"
#include "frontend/ZvrRetroGlue.hpp"
#include "frontend/ZvrRetroOptions.hpp"
#include "frontend/ZvrRetroPalettes.hpp"

namespace {

using Vud::Retro::Glue;
using Vud::Retro::Host;

Glue glue;

void LoadCustomPalette(const char* systemDir) {
  char path[Glue::PATH_LENGTH];
  std::snprintf(path, sizeof(path), "%s%ccustom.pal", systemDir, '/');
  glue.host.Log(Host::LOG_INFO, "Custom palette path: %s\n", path);
  std::ifstream file(path, std::ios::binary);
  if (file && file.read(reinterpret_cast<char*>(glue.customPalette), Glue::PALETTE_BYTES)) {
    glue.host.Log(Host::LOG_INFO, "custom.pal loaded from system directory.\n");
    return;
  }
  std::memcpy(glue.customPalette, Vud::Retro::Palettes::BuiltIn("cxa2025as"), Glue::PALETTE_BYTES);
  glue.host.Log(Host::LOG_INFO, "custom.pal not found in system directory.\n");
}

// The machine keeps the database across games; the built-in document is read again at every load.
void LoadDatabase() {
  Vud::Api::Cartridge::Database database = Vud::Api::Cartridge(glue.emulator).GetDatabase();
  std::istringstream document(std::string(Vud::Core::ImageDatabase::BuiltInDocument(),
                                          Vud::Core::ImageDatabase::BuiltInDocumentSize()));
  database.Load(document);
  database.Enable(true);
}

// No exception may cross into the frontend: running out of memory fails the call instead.
template <typename Call>
auto Guarded(Call&& call, decltype(call()) failure) noexcept {
  try {
    return call();
  } catch (...) {
    return failure;
  }
}

// The file name without directories, cut at its last '.'.
void SetBaseName(const char* path) {
  const char* name = std::strrchr(path, '/');
  if (!name)
    name = std::strrchr(path, '\\');
  name = name ? name + 1 : path;
  std::snprintf(glue.baseName, sizeof(glue.baseName), "%s", name);
  if (char* dot = std::strrchr(glue.baseName, '.'))
    *dot = '\0';
}

void SetUpRenderer() {
  Vud::Api::Video video(glue.emulator);
  video.SetSharpness(20);
  video.SetColorResolution(70);
  video.SetColorBleed(-100);
  video.SetColorArtifacts(-100);
  video.SetColorFringing(-100);
  Vud::Api::Video::RenderState state;
  state.bits.mask.r = 0xFF0000;
  state.bits.mask.g = 0x00FF00;
  state.bits.mask.b = 0x0000FF;
  state.bits.count = 32;
  state.width = Glue::NTSC_WIDTH;
  state.height = Glue::HEIGHT;
  state.filter = Vud::Api::Video::RenderState::FILTER_NONE;
  video.SetRenderState(state);

  Vud::Api::Sound sound(glue.emulator);
  sound.SetSampleBits(16);
  sound.SetSampleRate(48000);
  sound.SetSpeaker(Vud::Api::Sound::SPEAKER_MONO);
}

void SendAudio() {
  const unsigned frames = glue.SamplesPerFrame();
  for (unsigned n = 0; n < frames; ++n) {
    glue.audioStereoBuffer[n * 2] = glue.audioBuffer[n];
    glue.audioStereoBuffer[n * 2 + 1] = glue.audioBuffer[n];
  }
  if (glue.host.audioBatch)
    glue.host.audioBatch(glue.audioStereoBuffer, frames);
}

void SendVideo() {
  if (!glue.host.video)
    return;
  const std::uint32_t* pixels = glue.videoBuffer.data();
  unsigned width = static_cast<unsigned>(glue.videoWidth), height = Glue::HEIGHT;
  if (glue.overscanV) {
    pixels += 8 * glue.videoWidth;
    height = 224;
  }
  if (glue.overscanH) {
    pixels += glue.ntscFilter ? 18 : 8;
    width -= glue.ntscFilter ? 36 : 16;
  }
  glue.host.video(pixels, width, height, static_cast<std::size_t>(glue.videoWidth) * 4);
}

bool WriteState(std::string& state) {
  if (!glue.machine)
    return false;
  std::ostringstream stream;
  if (glue.machine->SaveState(stream, Vud::Api::Machine::NO_COMPRESSION) != Vud::Success)
    return false;
  state = stream.str();
  return true;
}

}  // namespace

RETRO_API unsigned retro_api_version(void) { return RETRO_API_VERSION; }

RETRO_API void retro_set_environment(retro_environment_t cb) {
  glue.host.environ = cb;
  if (!cb)
    return;
  Vud::Retro::Options::Register(glue);
}

RETRO_API void retro_set_video_refresh(retro_video_refresh_t cb) { glue.host.video = cb; }
RETRO_API void retro_set_audio_sample(retro_audio_sample_t cb) { glue.host.audio = cb; }
RETRO_API void retro_set_audio_sample_batch(retro_audio_sample_batch_t cb) { glue.host.audioBatch = cb; }
RETRO_API void retro_set_input_poll(retro_input_poll_t cb) { glue.host.inputPoll = cb; }
RETRO_API void retro_set_input_state(retro_input_state_t cb) { glue.host.inputState = cb; }

RETRO_API void retro_init(void) {
  retro_log_callback log{};
  glue.host.log = glue.host.Environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log) ? log.log : nullptr;
  glue.supportsBitmasks = glue.host.Environment(RETRO_ENVIRONMENT_GET_INPUT_BITMASKS, nullptr);
  unsigned level = 6;
  glue.host.Environment(RETRO_ENVIRONMENT_SET_PERFORMANCE_LEVEL, &level);
}

RETRO_API void retro_deinit(void) { glue.supportsBitmasks = false; }

RETRO_API void retro_get_system_info(retro_system_info* info) {
  std::memset(info, 0, sizeof(*info));
  info->library_name = "Zenvoria";
  info->library_version = "0.1";
  info->valid_extensions = "vud|nes|fds|unf|unif";
  info->need_fullpath = false;
  info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) { Vud::Retro::Geometry::Fill(glue, *info); }

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

namespace {

bool LoadGame(const retro_game_info* game) {
  if (!game || (!game->data && game->size))
    return false;
  glue.videoBuffer.assign(static_cast<std::size_t>(Glue::MAX_WIDTH) * Glue::HEIGHT, 0);
  glue.machine = std::make_unique<Vud::Api::Machine>(glue.emulator);
  glue.input = std::make_unique<Vud::Core::Input::Controllers>();
  Vud::Api::User::fileIoCallback.Set(Vud::Retro::Files::OnRequest, &glue);

  glue.host.Environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS,
                        const_cast<retro_input_descriptor*>(Vud::Retro::InputMapper::Descriptors()));

  const char* systemDir = nullptr;
  if (!glue.host.Environment(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY, &systemDir) || !systemDir)
    return false;
  std::snprintf(glue.sampleDir, sizeof(glue.sampleDir), "%s%czenvoria%csamples", systemDir, '/', '/');
  LoadCustomPalette(systemDir);
  LoadDatabase();

  if (game->path)
    SetBaseName(game->path);

  unsigned format = RETRO_PIXEL_FORMAT_XRGB8888;
  if (!glue.host.Environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
    glue.host.Log(Host::LOG_ERROR, "XRGB8888 is not supported.\n");
    return false;
  }

  std::stringstream image(std::string(static_cast<const char*>(game->data), game->size),
                          std::ios::in | std::ios::out | std::ios::binary);

  if (Vud::Retro::DiskDrive::IsDiskPath(game->path) && !Vud::Retro::DiskDrive::LoadBios(glue.host, glue.emulator, systemDir))
    return false;

  glue.saveDir = nullptr;
  if (!glue.host.Environment(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY, &glue.saveDir)) {
    glue.saveDir = nullptr;
    glue.host.Log(Host::LOG_ERROR, "Could not find save directory.\n");
  }

  glue.isPal = false;
  Vud::Retro::Options::Apply(glue);

  if (glue.machine->Load(image, glue.favoredSystem) != Vud::Success)
    return false;

  SetUpRenderer();
  Vud::Api::Input input(glue.emulator);
  input.AutoSelectController(Vud::Api::Input::PORT_1);
  input.AutoSelectController(Vud::Api::Input::PORT_2);
  glue.machine->Power(true);
  Vud::Retro::Options::Apply(glue);
  if (glue.fdsAutoInsert)
    Vud::Retro::DiskDrive(glue.emulator).InsertFirst();

  glue.ReplaceVideo();
  glue.host.Log(Host::LOG_INFO, "[Zenvoria]: Machine is %s.\n", glue.isPal ? "PAL" : "NTSC");
  return true;
}

}  // namespace

RETRO_API bool retro_load_game(const retro_game_info* game) {
  return Guarded([game] { return LoadGame(game); }, false);
}

RETRO_API bool retro_load_game_special(unsigned, const retro_game_info*, size_t) { return false; }

RETRO_API void retro_unload_game(void) {
  if (glue.machine) {
    glue.machine->Unload();
    glue.machine.reset();
  }
  glue.video.reset();
  glue.audio.reset();
  glue.input.reset();
  glue.sram = nullptr;
  glue.sramSize = 0;
  glue.videoBuffer.clear();
  glue.videoBuffer.shrink_to_fit();
}

RETRO_API void retro_run(void) {
  if (!glue.machine || !glue.input)
    return;
  if (glue.host.inputPoll)
    glue.host.inputPoll();

  Vud::Core::Input::Controllers& controllers = *glue.input;
  for (auto& pad : controllers.pad)
    pad.buttons = 0;
  controllers.pad[1].mic = 0;
  controllers.zapper.fire = 0;
  controllers.vsSystem.insertCoin = 0;

  const bool zapper = Vud::Api::Input(glue.emulator).GetConnectedController(Vud::Api::Input::PORT_2) ==
                      Vud::Api::Input::ZAPPER;
  if (glue.host.inputState)
    glue.inputMapper.Update(glue.host, {zapper, glue.overscanH, glue.overscanV, glue.supportsBitmasks}, controllers);

  if (Vud::Retro::DiskDrive disk{glue.emulator})
    disk.Buttons(glue.inputMapper.HeldL(), glue.inputMapper.HeldR());

  glue.emulator.Execute(glue.video.get(), glue.audio.get(), glue.input.get());

  if (zapper)
    glue.inputMapper.DrawCross(glue.videoBuffer.data(), glue.videoWidth, glue.ntscFilter != 0);

  SendAudio();

  bool updated = false;
  if (glue.host.Environment(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) && updated) {
    Vud::Retro::Options::Apply(glue);
    glue.ReplaceVideo();
  }
  SendVideo();
}

RETRO_API void retro_reset(void) {
  if (!glue.machine)
    return;
  glue.machine->Reset(false);
  if (Vud::Retro::DiskDrive disk{glue.emulator}) {
    disk.Eject();
    if (glue.fdsAutoInsert)
      disk.InsertFirst();
  }
}

RETRO_API unsigned retro_get_region(void) { return glue.isPal ? RETRO_REGION_PAL : RETRO_REGION_NTSC; }

RETRO_API size_t retro_serialize_size(void) {
  return Guarded(
      [] {
        std::string state;
        return WriteState(state) ? state.size() : size_t(0);
      },
      size_t(0));
}

RETRO_API bool retro_serialize(void* data, size_t size) {
  return Guarded(
      [data, size] {
        std::string state;
        if (!data || !WriteState(state) || size < state.size())
          return false;
        std::memcpy(data, state.data(), state.size());
        return true;
      },
      false);
}

RETRO_API bool retro_unserialize(const void* data, size_t size) {
  return Guarded(
      [data, size] {
        if (!glue.machine || (!data && size))
          return false;
        std::istringstream stream(std::string(static_cast<const char*>(data), size),
                                  std::ios::in | std::ios::binary);
        return glue.machine->LoadState(stream) == Vud::Success;
      },
      false);
}

RETRO_API void retro_cheat_reset(void) { Vud::Api::Cheats(glue.emulator).ClearCodes(); }

RETRO_API void retro_cheat_set(unsigned, bool, const char* code) {
  Guarded(
      [code] {
        Vud::Api::Cheats cheats(glue.emulator);
        for (const Vud::Api::Cheats::Code& found : Vud::Retro::CheatText::Parse(code))
          cheats.SetCode(found);
        return true;
      },
      false);
}

RETRO_API void* retro_get_memory_data(unsigned id) {
  switch (id) {
    case RETRO_MEMORY_SAVE_RAM:
      return glue.sram;
    case RETRO_MEMORY_SYSTEM_RAM:
      return Vud::Api::Cheats(glue.emulator).GetRam();
    default:
      return nullptr;
  }
}

RETRO_API size_t retro_get_memory_size(unsigned id) {
  switch (id) {
    case RETRO_MEMORY_SAVE_RAM:
      return glue.sramSize;
    case RETRO_MEMORY_SYSTEM_RAM:
      return 2048;
    default:
      return 0;
  }
}
