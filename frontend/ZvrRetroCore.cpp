// The exported libretro entry points: game load, the frame, reset, unload, states, cheats and
// memory. Everything else in this folder stays hidden inside the library.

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
#include "core/ZvrImage.hpp"
#include "core/ZvrImageDatabase.hpp"
#include "core/ZvrMemoryStream.hpp"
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

void LoadCustomPalette(const std::string& systemDir) {
  const std::string path = systemDir + '/' + "custom.pal";
  glue.host.Log(Host::LOG_INFO, "Custom palette path: %s\n", path.c_str());
  std::ifstream file(path, std::ios::binary);
  char colours[Glue::PALETTE_BYTES];
  // A file shorter than 64 colours is no palette.
  if (file && file.read(colours, sizeof(colours))) {
    std::memcpy(glue.customPalette, colours, sizeof(colours));
    glue.host.Log(Host::LOG_INFO, "custom.pal loaded from system directory.\n");
    return;
  }
  std::memcpy(glue.customPalette, Vud::Retro::Palettes::BuiltIn("cxa2025as"), Glue::PALETTE_BYTES);
  glue.host.Log(Host::LOG_INFO, "custom.pal not found in system directory.\n");
}

// The machine keeps the database across games; the built-in document is read again at every load.
void LoadDatabase() {
  Vud::Api::Cartridge::Database database = Vud::Api::Cartridge(glue.emulator).GetDatabase();
  Vud::Core::MemoryStream document(Vud::Core::ImageDatabase::BuiltInDocument(),
                                   Vud::Core::ImageDatabase::BuiltInDocumentSize(),
                                   Vud::Core::ImageDatabase::BUILT_IN_ZEROS);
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
std::string BaseName(const char* path) {
  const char* name = std::strrchr(path, '/');
  if (!name)
    name = std::strrchr(path, '\\');
  std::string base = name ? name + 1 : path;
  const std::size_t dot = base.rfind('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

// Why a load failed, for the player.
const char* LoadFailure(Vud::Result result) {
  switch (result) {
    case Vud::BoardUnsupported:
      return "its board or mapper is not supported";
    case Vud::DualSystemUnsupported:
      return "VS DualSystem games are not supported";
    case Vud::BiosMissing:
      return "the disk system BIOS is missing";
    case Vud::InvalidFile:
      return "the file is no game image";
    case Vud::CorruptData:
      return "the image is damaged or cut short";
    case Vud::Unsupported:
      return "the image is of a kind that is not supported";
    case Vud::OutOfMemory:
      return "out of memory";
    case Vud::BadDumpWarning:
      return "the game database marks the image as a bad dump";
    default:
      return "the image was refused";
  }
}

void ForwardCoreLog(void* user, const char* text, unsigned long length) {
  static_cast<const Host*>(user)->Log(Host::LOG_INFO, "%.*s", static_cast<int>(length), text);
}

// A state or a movie of another game would run on foreign memory.
bool RefuseOtherImage(void*, Vud::Core::UserQuestion) { return false; }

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

void SendAudio(bool silent) {
  const unsigned frames = glue.SamplesPerFrame();
  if (silent)
    std::memset(glue.audioBuffer, 0, sizeof(glue.audioBuffer));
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

// The frontend sizes its state buffers (rewind, run-ahead) once: the size reported stays for
// the whole game, with room for what a state may gain as the game runs (a disk in the drive,
// a device on a port, the chunks a reset adds).
std::size_t StateSizeBound() {
  std::string state;
  if (!WriteState(state))
    return 0;
  enum : std::size_t { ROOM = 4096, ALIGNMENT = 1024 };
  const std::size_t bound = state.size() + state.size() / 8 + ROOM;
  return (bound + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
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
  if (glue.host.log)
    Vud::Api::User::logCallback.Set(ForwardCoreLog, &glue.host);
  else
    Vud::Api::User::logCallback.Unset();
  Vud::Api::User::questionCallback.Set(RefuseOtherImage, nullptr);
  glue.supportsBitmasks = glue.host.Environment(RETRO_ENVIRONMENT_GET_INPUT_BITMASKS, nullptr);
  unsigned level = 6;
  glue.host.Environment(RETRO_ENVIRONMENT_SET_PERFORMANCE_LEVEL, &level);
}

RETRO_API void retro_deinit(void) {
  glue.supportsBitmasks = false;
  Vud::Api::User::logCallback.Unset();
  Vud::Api::User::questionCallback.Unset();
}

RETRO_API void retro_get_system_info(retro_system_info* info) {
  std::memset(info, 0, sizeof(*info));
  info->library_name = "Zenvoria";
  info->library_version = ZVR_VERSION;
  info->valid_extensions = ZVR_EXTENSIONS;
  info->need_fullpath = false;
  info->block_extract = false;
}

RETRO_API void retro_get_system_av_info(retro_system_av_info* info) { Vud::Retro::Geometry::Fill(glue, *info); }

RETRO_API void retro_set_controller_port_device(unsigned, unsigned) {}

namespace {

bool LoadGame(const retro_game_info* game) {
  if (!game || (!game->data && game->size))
    return false;
  // The glue starts no song: a sound file would load to a black and silent screen. Refused
  // before anything is made, so a frontend that runs or unloads afterwards finds no game.
  if (Vud::Core::Image::Detect(game->data, game->size) == Vud::Core::Image::SOUND) {
    glue.host.Log(Host::LOG_ERROR, "[Zenvoria]: The game did not load: sound files are not supported by this core.\n");
    return false;
  }
  glue.videoBuffer.assign(static_cast<std::size_t>(Glue::MAX_WIDTH) * Glue::HEIGHT, 0);
  glue.machine = std::make_unique<Vud::Api::Machine>(glue.emulator);
  glue.input = std::make_unique<Vud::Core::Input::Controllers>();
  Vud::Api::User::fileIoCallback.Set(Vud::Retro::Files::OnRequest, &glue);

  glue.host.Environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS,
                        const_cast<retro_input_descriptor*>(Vud::Retro::InputMapper::Descriptors()));

  const char* systemDirText = nullptr;
  if (!glue.host.Environment(RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY, &systemDirText) || !systemDirText) {
    glue.host.Log(Host::LOG_ERROR, "[Zenvoria]: The frontend gave no system directory.\n");
    return false;
  }
  const std::string systemDir = systemDirText;
  glue.sampleDir = systemDir + '/' + "zenvoria" + '/' + "samples";
  LoadCustomPalette(systemDir);
  LoadDatabase();

  // Nothing of the previous game's file may name this game's saves.
  glue.baseName = game->path ? BaseName(game->path) : std::string();
  glue.diskSaveKept = false;
  glue.frameFailureLogged = false;
  glue.stateSize = 0;

  unsigned format = RETRO_PIXEL_FORMAT_XRGB8888;
  if (!glue.host.Environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
    glue.host.Log(Host::LOG_ERROR, "XRGB8888 is not supported.\n");
    return false;
  }

  Vud::Core::MemoryStream image(static_cast<const char*>(game->data), game->size);

  if (Vud::Retro::DiskDrive::IsDiskImage(game->data, game->size) &&
      !Vud::Retro::DiskDrive::LoadBios(glue.host, glue.emulator, systemDir))
    return false;

  const char* saveDir = nullptr;
  glue.saveDir.reset();
  if (glue.host.Environment(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY, &saveDir) && saveDir)
    glue.saveDir = saveDir;
  else
    glue.host.Log(Host::LOG_ERROR, "Could not find save directory.\n");

  glue.isPal = false;
  Vud::Retro::Options::Apply(glue);

  const Vud::Result loaded = glue.machine->Load(image, glue.favoredSystem);
  if (loaded != Vud::Success) {
    glue.host.Log(Host::LOG_ERROR, "[Zenvoria]: The game did not load: %s.\n", LoadFailure(loaded));
    return false;
  }

  SetUpRenderer();
  Vud::Api::Input input(glue.emulator);
  input.AutoSelectController(Vud::Api::Input::PORT_1);
  input.AutoSelectController(Vud::Api::Input::PORT_2);
  glue.machine->Power(true);
  Vud::Retro::Options::Apply(glue);
  if (glue.fdsAutoInsert)
    Vud::Retro::DiskDrive(glue.emulator).InsertFirst();

  glue.ReplaceVideo();
  glue.stateSize = StateSizeBound();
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
  glue.stateSize = 0;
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

  const Vud::Result ran = glue.emulator.Execute(glue.video.get(), glue.audio.get(), glue.input.get());
  if (Vud::Failed(ran) && !glue.frameFailureLogged) {
    glue.host.Log(Host::LOG_ERROR, "[Zenvoria]: A frame failed (%d); its sound is silence.\n", static_cast<int>(ran));
    glue.frameFailureLogged = true;
  }

  if (zapper)
    glue.inputMapper.DrawCross(glue.videoBuffer.data(), glue.videoWidth, glue.ntscFilter != 0);

  SendAudio(Vud::Failed(ran));

  bool updated = false;
  if (glue.host.Environment(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) && updated) {
    const bool wasPal = glue.isPal;
    Vud::Retro::Options::Apply(glue);
    glue.ReplaceVideo();
    // A new frame rate and frame length need the frontend's whole timing anew.
    retro_system_av_info info;
    Vud::Retro::Geometry::Fill(glue, info);
    if (glue.isPal != wasPal)
      glue.host.Environment(RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO, &info);
    else
      glue.host.Environment(RETRO_ENVIRONMENT_SET_GEOMETRY, &info.geometry);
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
  return glue.machine && glue.machine->Is(Vud::Api::Machine::ON) ? glue.stateSize : 0;
}

// The state, padded with zeros up to the buffer's end; a buffer smaller than reported is refused.
// Run-ahead saves and loads a state every frame: both work on the frontend's buffer in place.
RETRO_API bool retro_serialize(void* data, size_t size) {
  return Guarded(
      [data, size] {
        if (!glue.machine || !data || size < glue.stateSize)
          return false;
        std::size_t written = 0;
        const Vud::Result result = glue.machine->SaveState(data, size, written);
        if (result == Vud::OutOfMemory) {
          std::string state;
          if (WriteState(state))
            glue.host.Log(Host::LOG_ERROR, "[Zenvoria]: A state of %lu bytes outgrew the %lu reported.\n",
                          static_cast<unsigned long>(state.size()), static_cast<unsigned long>(glue.stateSize));
          return false;
        }
        if (result != Vud::Success)
          return false;
        std::memset(static_cast<char*>(data) + written, 0, size - written);
        return true;
      },
      false);
}

RETRO_API bool retro_unserialize(const void* data, size_t size) {
  return Guarded(
      [data, size] {
        if (!glue.machine || (!data && size))
          return false;
        return glue.machine->LoadState(data, size) == Vud::Success;
      },
      false);
}

RETRO_API void retro_cheat_reset(void) { Vud::Api::Cheats(glue.emulator).ClearCodes(); }

RETRO_API void retro_cheat_set(unsigned, bool enabled, const char* code) {
  if (!enabled)
    return;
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
