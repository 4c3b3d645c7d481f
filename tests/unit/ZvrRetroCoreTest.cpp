// Loads the libretro core as a frontend does and drives it through its entry points.
#ifdef ZVR_CORE_PATH

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libretro.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/ZvrFileBytes.hpp"

namespace {

// The core's entry points, looked up once; the library stays loaded for the whole run.
struct Core {
  unsigned (*apiVersion)();
  void (*getSystemInfo)(retro_system_info*);
  void (*getAvInfo)(retro_system_av_info*);
  void (*setEnvironment)(retro_environment_t);
  void (*setVideo)(retro_video_refresh_t);
  void (*setAudio)(retro_audio_sample_t);
  void (*setAudioBatch)(retro_audio_sample_batch_t);
  void (*setInputPoll)(retro_input_poll_t);
  void (*setInputState)(retro_input_state_t);
  void (*init)();
  void (*deinit)();
  bool (*loadGame)(const retro_game_info*);
  void (*unloadGame)();
  void (*run)();
  void (*reset)();
  unsigned (*getRegion)();
  size_t (*serializeSize)();
  bool (*serialize)(void*, size_t);
  bool (*unserialize)(const void*, size_t);
  void (*cheatReset)();
  void (*cheatSet)(unsigned, bool, const char*);
  void* (*memoryData)(unsigned);
  size_t (*memorySize)(unsigned);

  static const Core& Get() {
    static const Core core = Open();
    return core;
  }

 private:
  template <typename F>
  static void Bind(void* library, F& function, const char* name) {
    function = reinterpret_cast<F>(dlsym(library, name));
    if (!function)
      throw std::runtime_error(name);
  }

  static Core Open() {
    void* library = dlopen(ZVR_CORE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!library)
      throw std::runtime_error(dlerror());
    Core c{};
    Bind(library, c.apiVersion, "retro_api_version");
    Bind(library, c.getSystemInfo, "retro_get_system_info");
    Bind(library, c.getAvInfo, "retro_get_system_av_info");
    Bind(library, c.setEnvironment, "retro_set_environment");
    Bind(library, c.setVideo, "retro_set_video_refresh");
    Bind(library, c.setAudio, "retro_set_audio_sample");
    Bind(library, c.setAudioBatch, "retro_set_audio_sample_batch");
    Bind(library, c.setInputPoll, "retro_set_input_poll");
    Bind(library, c.setInputState, "retro_set_input_state");
    Bind(library, c.init, "retro_init");
    Bind(library, c.deinit, "retro_deinit");
    Bind(library, c.loadGame, "retro_load_game");
    Bind(library, c.unloadGame, "retro_unload_game");
    Bind(library, c.run, "retro_run");
    Bind(library, c.reset, "retro_reset");
    Bind(library, c.getRegion, "retro_get_region");
    Bind(library, c.serializeSize, "retro_serialize_size");
    Bind(library, c.serialize, "retro_serialize");
    Bind(library, c.unserialize, "retro_unserialize");
    Bind(library, c.cheatReset, "retro_cheat_reset");
    Bind(library, c.cheatSet, "retro_cheat_set");
    Bind(library, c.memoryData, "retro_get_memory_data");
    Bind(library, c.memorySize, "retro_get_memory_size");
    return c;
  }
};

// A small frontend: answers the environment, keeps the last picture and counts the sound.
class Frontend {
 public:
  unsigned optionsVersion = 1;
  unsigned language = 0;
  bool bitmasks = true;
  bool optionsChanged = false;
  std::map<std::string, std::string> chosen;
  std::string systemDir, saveDir;

  // What the core handed over.
  std::map<std::string, std::string> variables;
  const retro_core_options_intl* intl = nullptr;
  std::vector<std::uint32_t> picture;
  unsigned width = 0, height = 0;
  size_t pitch = 0;
  std::vector<size_t> audioFrames;
  std::uint16_t buttons[4] = {};

  Frontend() {
    current = this;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("zvr-retro-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "system");
    std::filesystem::create_directories(dir / "save");
    root = dir.string();
    systemDir = (dir / "system").string();
    saveDir = (dir / "save").string();
  }
  ~Frontend() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    current = nullptr;
  }

  void Start() const {
    const Core& core = Core::Get();
    core.setEnvironment(Environment);
    core.setVideo(Video);
    core.setAudio(Sample);
    core.setAudioBatch(AudioBatch);
    core.setInputPoll(Poll);
    core.setInputState(State);
    core.init();
  }

  // The game's bytes from file, handed over under the path the frontend names.
  bool Load(const std::string& file, const std::string& path = "") {
    bytes = Zvr::Tools::ReadFileBytes(file);
    const std::string& named = path.empty() ? file : path;
    retro_game_info game{named.c_str(), bytes.data(), bytes.size(), nullptr};
    return Core::Get().loadGame(&game);
  }

  void Run(unsigned frames) {
    for (unsigned n = 0; n < frames; ++n)
      Core::Get().run();
  }

  std::uint8_t Ram(unsigned address) const {
    return static_cast<const std::uint8_t*>(Core::Get().memoryData(RETRO_MEMORY_SYSTEM_RAM))[address];
  }

 private:
  static inline Frontend* current = nullptr;
  std::string root;
  std::vector<std::uint8_t> bytes;

  static bool Environment(unsigned command, void* data) {
    Frontend& f = *current;
    switch (command) {
      case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
        static_cast<retro_log_callback*>(data)->log = Log;
        return true;
      case RETRO_ENVIRONMENT_GET_INPUT_BITMASKS:
        return f.bitmasks;
      case RETRO_ENVIRONMENT_SET_PERFORMANCE_LEVEL:
      case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
      case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      case RETRO_ENVIRONMENT_SET_GEOMETRY:
        return true;
      case RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION:
        *static_cast<unsigned*>(data) = f.optionsVersion;
        return true;
      case RETRO_ENVIRONMENT_GET_LANGUAGE:
        *static_cast<unsigned*>(data) = f.language;
        return true;
      case RETRO_ENVIRONMENT_SET_CORE_OPTIONS_INTL:
        f.intl = static_cast<const retro_core_options_intl*>(data);
        return true;
      case RETRO_ENVIRONMENT_SET_VARIABLES:
        for (auto* v = static_cast<const retro_variable*>(data); v->key; ++v)
          f.variables[v->key] = v->value ? v->value : "";
        return true;
      case RETRO_ENVIRONMENT_GET_VARIABLE: {
        auto* v = static_cast<retro_variable*>(data);
        const auto found = f.chosen.find(v->key);
        v->value = found == f.chosen.end() ? nullptr : found->second.c_str();
        return found != f.chosen.end();
      }
      case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
        *static_cast<bool*>(data) = f.optionsChanged;
        f.optionsChanged = false;
        return true;
      case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
        *static_cast<const char**>(data) = f.systemDir.c_str();
        return true;
      case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
        *static_cast<const char**>(data) = f.saveDir.c_str();
        return true;
      default:
        return false;
    }
  }

  static void Log(retro_log_level, const char*, ...) {}

  static void Video(const void* pixels, unsigned width, unsigned height, size_t pitch) {
    Frontend& f = *current;
    f.width = width;
    f.height = height;
    f.pitch = pitch;
    f.picture.clear();
    for (unsigned y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(pixels) + y * pitch);
      f.picture.insert(f.picture.end(), row, row + width);
    }
  }
  static void Sample(std::int16_t, std::int16_t) { ADD_FAILURE() << "the single-sample callback is never used"; }
  static size_t AudioBatch(const std::int16_t*, size_t frames) {
    current->audioFrames.push_back(frames);
    return frames;
  }
  static void Poll() {}
  static std::int16_t State(unsigned port, unsigned device, unsigned, unsigned id) {
    if (device != RETRO_DEVICE_JOYPAD || port > 3)
      return 0;
    if (id == RETRO_DEVICE_ID_JOYPAD_MASK)
      return static_cast<std::int16_t>(current->buttons[port]);
    return (current->buttons[port] >> id) & 1;
  }
};

const std::string demo = ZVR_FIXTURE_DIR "/demo.vud";
const std::string padProgram = ZVR_FIXTURE_DIR "/retro_pad.vud";

// Leaves no game behind for the next test, whatever its checks did.
struct GameGuard {
  ~GameGuard() { Core::Get().unloadGame(); }
};

TEST(RetroCore, ReportsItselfAsAVersionOneCore) {
  const Core& core = Core::Get();
  EXPECT_EQ(core.apiVersion(), 1u);
  retro_system_info info;
  core.getSystemInfo(&info);
  EXPECT_STREQ(info.library_name, "Zenvoria");
  ASSERT_NE(info.library_version, nullptr);
  EXPECT_STREQ(info.valid_extensions, "vud|nes|fds|unf|unif");
  EXPECT_FALSE(info.need_fullpath);
}

TEST(RetroCore, RunsTheDemoWithPictureSoundAndStates) {
  Frontend frontend;
  frontend.Start();
  GameGuard guard;
  ASSERT_TRUE(frontend.Load(demo));
  frontend.Run(120);

  EXPECT_EQ(frontend.width, 256u);
  EXPECT_EQ(frontend.height, 240u);
  EXPECT_EQ(frontend.pitch, 256u * 4);
  const std::set<std::uint32_t> colours(frontend.picture.begin(), frontend.picture.end());
  EXPECT_GT(colours.size(), 2u) << "the picture is blank";
  ASSERT_EQ(frontend.audioFrames.size(), 120u);
  for (size_t frames : frontend.audioFrames)
    EXPECT_EQ(frames, 800u);
  EXPECT_EQ(Core::Get().getRegion(), unsigned(RETRO_REGION_NTSC));

  const size_t size = Core::Get().serializeSize();
  ASSERT_GT(size, 0u);
  std::vector<std::uint8_t> state(size);
  EXPECT_FALSE(Core::Get().serialize(state.data(), size - 1));
  ASSERT_TRUE(Core::Get().serialize(state.data(), size));
  EXPECT_EQ(std::memcmp(state.data(), "ZVR\x1A", 4), 0);
  frontend.Run(30);
  const std::vector<std::uint32_t> later = frontend.picture;
  ASSERT_TRUE(Core::Get().unserialize(state.data(), size));
  frontend.Run(30);
  EXPECT_EQ(frontend.picture, later) << "the restored state runs differently";

  state[4] ^= 0xFF;
  std::vector<std::uint8_t> junk(state.begin(), state.begin() + 16);
  EXPECT_FALSE(Core::Get().unserialize(junk.data(), junk.size()));
  EXPECT_FALSE(Core::Get().unserialize("nonsense", 8));
}

TEST(RetroCore, RunsAPublicTestProgramToItsPass) {
  Frontend frontend;
  frontend.Start();
  GameGuard guard;
  ASSERT_TRUE(frontend.Load(ZVR_TEST_ROMS "/ppu/sprite_hit/01.basics.nes"));
  // The result byte settles at 1 once every check passed; it must then hold.
  unsigned frames = 0, steady = 0;
  while (steady < 120 && frames < 1200) {
    frontend.Run(1);
    ++frames;
    steady = frontend.Ram(0xF8) == 1 ? steady + 1 : 0;
  }
  EXPECT_EQ(steady, 120u) << "result byte " << int(frontend.Ram(0xF8)) << " after " << frames << " frames";
}

TEST(RetroCore, StatesFailWithoutAGame) {
  Frontend frontend;
  frontend.Start();
  std::uint8_t byte = 0;
  EXPECT_EQ(Core::Get().serializeSize(), 0u);
  EXPECT_FALSE(Core::Get().serialize(&byte, 1));
  EXPECT_FALSE(Core::Get().unserialize(&byte, 1));
  EXPECT_EQ(Core::Get().memorySize(RETRO_MEMORY_SYSTEM_RAM), 2048u);
  EXPECT_NE(Core::Get().memoryData(RETRO_MEMORY_SYSTEM_RAM), nullptr);
  EXPECT_EQ(Core::Get().memoryData(RETRO_MEMORY_VIDEO_RAM), nullptr);
  EXPECT_EQ(Core::Get().memorySize(RETRO_MEMORY_SAVE_RAM), 0u);
}

TEST(RetroCore, LoadFailsWithoutASystemDirectoryOrOnAGarbageImage) {
  Frontend frontend;
  frontend.Start();
  GameGuard guard;
  std::vector<std::uint8_t> garbage(100, 0x55);
  retro_game_info game{"garbage.vud", garbage.data(), garbage.size(), nullptr};
  EXPECT_FALSE(Core::Get().loadGame(&game));
  Core::Get().unloadGame();
  frontend.systemDir.clear();
  EXPECT_TRUE(frontend.Load(demo)) << "an empty directory text is still a directory";
}

TEST(RetroCore, APathNamingADiskNeedsTheBiosInTheSystemDirectory) {
  Frontend frontend;
  frontend.Start();
  GameGuard guard;
  for (const char* path : {"/games/x.fds", "/games.FDS/demo.vud", "demo.FDS.vud"})
    EXPECT_FALSE(frontend.Load(demo, path)) << path;
  Zvr::Tools::WriteFileBytes(frontend.systemDir + "/disksys.rom", std::vector<std::uint8_t>(8192, 0x60));
  EXPECT_TRUE(frontend.Load(demo, "/games.FDS/demo.vud")) << "a cartridge still loads once a BIOS is there";
  Core::Get().unloadGame();
  EXPECT_TRUE(frontend.Load(demo, "/games/demo.Fds.vud")) << "the test is for .fds and .FDS only";
}

// Three sides holding only their disk-info block: two disks, the second one-sided.
std::vector<std::uint8_t> ThreeSideDisk() {
  std::vector<std::uint8_t> image(3 * 65500, 0);
  for (unsigned side = 0; side < 3; ++side) {
    std::uint8_t* info = &image[side * 65500];
    info[0] = 1;
    std::memcpy(info + 1, "*NI-TEST-DISK*", 14);
    info[15] = 0x41;
  }
  return image;
}

TEST(RetroCore, DiskGamesRunWithTheDriveButtons) {
  Frontend frontend;
  frontend.chosen = {{"zenvoria_fds_auto_insert", "enabled"}};
  frontend.Start();
  GameGuard guard;
  const std::string disk = frontend.saveDir + "/game.fds";
  Zvr::Tools::WriteFileBytes(disk, ThreeSideDisk());
  EXPECT_FALSE(frontend.Load(disk)) << "no BIOS in the system directory";
  Core::Get().unloadGame();
  Zvr::Tools::WriteFileBytes(frontend.systemDir + "/disksys.rom",
                             Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/fds_bios.bin"));
  ASSERT_TRUE(frontend.Load(disk));
  for (unsigned id : {RETRO_DEVICE_ID_JOYPAD_L, RETRO_DEVICE_ID_JOYPAD_R, RETRO_DEVICE_ID_JOYPAD_R}) {
    frontend.buttons[0] = static_cast<std::uint16_t>(1u << id);
    frontend.Run(2);
    frontend.buttons[0] = 0;
    frontend.Run(2);
  }
  Core::Get().reset();
  frontend.Run(2);
  EXPECT_EQ(frontend.audioFrames.back(), 800u);
  EXPECT_GT(Core::Get().serializeSize(), 0u);
}

TEST(RetroCore, ABiosInsideAnImageLoadsFromItsProgramsLastEightKilobytes) {
  Frontend frontend;
  frontend.Start();
  GameGuard guard;
  const std::string disk = frontend.saveDir + "/game.fds";
  Zvr::Tools::WriteFileBytes(disk, ThreeSideDisk());
  // A 16 KB program with a trainer: the BIOS is its second half, the rest breaks at once.
  std::vector<std::uint8_t> image = {'V', 'U', 'D', 0x1A, 1, 0, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  image.resize(16 + 512 + 8192, 0x00);
  const std::vector<std::uint8_t> bios = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/fds_bios.bin");
  image.insert(image.end(), bios.begin(), bios.end());
  Zvr::Tools::WriteFileBytes(frontend.systemDir + "/disksys.rom", image);
  ASSERT_TRUE(frontend.Load(disk));
  frontend.Run(5);
  EXPECT_EQ(frontend.Ram(0x301), 1) << "the test BIOS ran and took its timer IRQ";
  Core::Get().unloadGame();
  image.resize(16 + 512 + 100);
  Zvr::Tools::WriteFileBytes(frontend.systemDir + "/disksys.rom", image);
  EXPECT_FALSE(frontend.Load(disk)) << "a truncated image holds no BIOS";
}

TEST(RetroCore, BatteryRamIsTheFrontendsSaveMemory) {
  Frontend frontend;
  frontend.Start();
  GameGuard guard;
  ASSERT_TRUE(frontend.Load(padProgram));
  ASSERT_EQ(Core::Get().memorySize(RETRO_MEMORY_SAVE_RAM), 8192u);
  auto* sram = static_cast<std::uint8_t*>(Core::Get().memoryData(RETRO_MEMORY_SAVE_RAM));
  ASSERT_NE(sram, nullptr);
  frontend.Run(2);
  EXPECT_EQ(sram[0], 1) << "the program counts its power-on in battery RAM";
  sram[0] = 41;
  Core::Get().reset();
  frontend.Run(2);
  EXPECT_EQ(sram[0], 42) << "the game sees what the frontend wrote";
}

TEST(RetroCore, PadButtonsAndTurboReachTheGame) {
  Frontend frontend;
  frontend.Start();
  GameGuard guard;
  ASSERT_TRUE(frontend.Load(padProgram));
  const std::uint8_t bitA = 0x80, bitB = 0x40, bitStart = 0x10;
  frontend.buttons[0] = 1u << RETRO_DEVICE_ID_JOYPAD_A | 1u << RETRO_DEVICE_ID_JOYPAD_START;
  frontend.Run(1);
  EXPECT_EQ(frontend.Ram(0x10), bitA | bitStart);

  frontend.buttons[0] = 1u << RETRO_DEVICE_ID_JOYPAD_X;
  std::vector<bool> pressed;
  for (int n = 0; n < 9; ++n) {
    frontend.Run(1);
    pressed.push_back(frontend.Ram(0x10) == bitA);
  }
  int count = 0;
  for (int n = 0; n < 9; ++n) {
    count += pressed[n];
    if (n >= 3) {
      EXPECT_EQ(pressed[n], pressed[n - 3]) << "turbo A repeats every third frame";
    }
  }
  EXPECT_EQ(count, 3);

  frontend.buttons[0] = 1u << RETRO_DEVICE_ID_JOYPAD_Y | 1u << RETRO_DEVICE_ID_JOYPAD_B;
  int withB = 0;
  for (int n = 0; n < 3; ++n) {
    frontend.Run(1);
    withB += frontend.Ram(0x10) == bitB;
  }
  EXPECT_EQ(withB, 1) << "a held turbo releases plain B on its off frames too";
}

TEST(RetroCore, CheatTextReachesTheGame) {
  Frontend frontend;
  frontend.Start();
  GameGuard guard;
  ASSERT_TRUE(frontend.Load(padProgram));
  Core::Get().cheatSet(0, false, "0300:FF+0301?10:20");
  frontend.Run(2);
  EXPECT_EQ(frontend.Ram(0x11), 0xFF);
  EXPECT_EQ(frontend.Ram(0x12), 0x20);
  // RAM codes rewrite RAM every frame; once cleared, the program's own values come back after a reset.
  Core::Get().cheatReset();
  Core::Get().reset();
  frontend.Run(2);
  EXPECT_EQ(frontend.Ram(0x11), 0x00);
  EXPECT_EQ(frontend.Ram(0x12), 0x10);
}

TEST(RetroCore, OldFrontendsGetTheOptionsAsVariables) {
  Frontend frontend;
  frontend.optionsVersion = 0;
  frontend.Start();
  ASSERT_EQ(frontend.variables.size(), 14u);
  EXPECT_EQ(frontend.variables["zenvoria_palette"],
            "Palette; cxa2025as|consumer|canonical|alternative|rgb|pal|composite-direct-qlx|pvm-style-d93-qlx|"
            "ntsc-hardware-qlx|vud-classic-qlx-fs|raw|custom");
  EXPECT_EQ(frontend.variables["zenvoria_overscan_h"], "Mask Overscan (Horizontal); disabled|enabled");
  EXPECT_EQ(frontend.variables["zenvoria_turbo_pulse"], "Turbo Pulse Speed; 2|3|4|5|6|7|8|9");
}

TEST(RetroCore, OptionTextsFollowTheFrontendsLanguage) {
  struct Case {
    unsigned language;
    const char* paletteLabel;
  };
  for (const Case c : {Case{RETRO_LANGUAGE_TURKISH, "Palet"}, Case{RETRO_LANGUAGE_ENGLISH, nullptr},
                       Case{RETRO_LANGUAGE_GERMAN, nullptr}}) {
    Frontend frontend;
    frontend.language = c.language;
    frontend.Start();
    ASSERT_NE(frontend.intl, nullptr);
    EXPECT_STREQ(frontend.intl->us[1].desc, "Palette");
    EXPECT_STREQ(frontend.intl->us[7].default_value, "disabled");
    unsigned count = 0;
    while (frontend.intl->us[count].key)
      ++count;
    EXPECT_EQ(count, 14u);
    if (c.paletteLabel) {
      ASSERT_NE(frontend.intl->local, nullptr);
      EXPECT_STREQ(frontend.intl->local[1].desc, c.paletteLabel);
      EXPECT_STREQ(frontend.intl->local[1].values[11].label, "Özel");
    } else {
      EXPECT_EQ(frontend.intl->local, nullptr) << c.language;
    }
  }
}

TEST(RetroCore, RegionAndOverscanShapeTimingAndPicture) {
  struct Case {
    const char* region;
    const char* overscanV;
    const char* overscanH;
    const char* filter;
    double fps;
    unsigned baseWidth, baseHeight, pictureWidth, pictureHeight, samples;
    double aspect;
  };
  const Case cases[] = {
      {"pal", "enabled", "enabled", "disabled", 50.0, 240, 224, 240, 224, 960, 332.6853487345974 / 224},
      {"dendy", "disabled", "disabled", "disabled", 50.0, 256, 240, 256, 240, 960, 354.8643719835706 / 240},
      {"ntsc", "enabled", "disabled", "disabled", 60.0, 256, 224, 256, 224, 800, 292.57142857142856 / 224},
      {"ntsc", "disabled", "enabled", "composite", 60.0, 240, 240, 566, 240, 800, 274.2857142857143 / 240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.region) + " " + c.filter);
    Frontend frontend;
    frontend.chosen = {{"zenvoria_favored_system", c.region},
                       {"zenvoria_overscan_v", c.overscanV},
                       {"zenvoria_overscan_h", c.overscanH},
                       {"zenvoria_tesmar_ntsc_filter", c.filter}};
    frontend.Start();
    GameGuard guard;
    ASSERT_TRUE(frontend.Load(demo));
    frontend.Run(2);
    retro_system_av_info info;
    Core::Get().getAvInfo(&info);
    EXPECT_EQ(info.timing.fps, c.fps);
    EXPECT_EQ(info.timing.sample_rate, 48000.0);
    EXPECT_EQ(info.geometry.base_width, c.baseWidth);
    EXPECT_EQ(info.geometry.base_height, c.baseHeight);
    EXPECT_EQ(info.geometry.max_width, 602u);
    EXPECT_FLOAT_EQ(info.geometry.aspect_ratio, static_cast<float>(c.aspect));
    EXPECT_EQ(Core::Get().getRegion(), c.fps == 50.0 ? unsigned(RETRO_REGION_PAL) : unsigned(RETRO_REGION_NTSC));
    EXPECT_EQ(frontend.width, c.pictureWidth);
    EXPECT_EQ(frontend.height, c.pictureHeight);
    EXPECT_EQ(frontend.pitch, (std::strcmp(c.filter, "disabled") ? 602u : 256u) * 4);
    EXPECT_EQ(frontend.audioFrames.back(), c.samples);
  }
}

TEST(RetroCore, ChangedOptionsApplyToTheFrameJustMade) {
  Frontend frontend;
  frontend.chosen = {{"zenvoria_overscan_v", "disabled"}, {"zenvoria_favored_system", "ntsc"}};
  frontend.Start();
  GameGuard guard;
  ASSERT_TRUE(frontend.Load(demo));
  frontend.Run(1);
  EXPECT_EQ(frontend.height, 240u);
  frontend.chosen["zenvoria_overscan_v"] = "enabled";
  frontend.chosen["zenvoria_favored_system"] = "dendy";
  frontend.optionsChanged = true;
  frontend.Run(1);
  EXPECT_EQ(frontend.height, 224u);
  EXPECT_EQ(Core::Get().getRegion(), unsigned(RETRO_REGION_PAL));
  frontend.Run(1);
  EXPECT_EQ(frontend.audioFrames.back(), 960u);
}

TEST(RetroCore, CustomPaletteComesFromTheSystemDirectory) {
  const auto picture = [](const char* palette, bool blackFile) {
    Frontend frontend;
    frontend.chosen = {{"zenvoria_palette", palette}};
    if (blackFile)
      Zvr::Tools::WriteFileBytes(frontend.systemDir + "/custom.pal", std::vector<std::uint8_t>(192, 0));
    frontend.Start();
    GameGuard guard;
    EXPECT_TRUE(frontend.Load(demo));
    frontend.Run(60);
    return frontend.picture;
  };
  const auto builtIn = picture("cxa2025as", false);
  EXPECT_EQ(picture("custom", false), builtIn) << "without custom.pal the built-in colours stand in";
  EXPECT_NE(picture("pvm-style-d93-qlx", false), builtIn);
  for (std::uint32_t pixel : picture("custom", true))
    ASSERT_EQ(pixel & 0xFFFFFF, 0u);
}

}  // namespace

#endif
