// Loads the libretro core as a frontend does and drives it through its entry points.
#ifdef ZVR_CORE_PATH

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libretro.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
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
    // A function-local static is initialised once, at the first use. If Open throws, the static
    // stays uninitialised and the next call tries again, so with a missing library each test that
    // needs the core fails with the reason.
    static const Core core = Open();
    return core;
  }

 private:
  template <typename F>
  static void Bind(void* library, F& function, const char* name) {
    // The function type is taken from the field, and dlsym knows nothing of types, so a field
    // whose signature differs from the core's would be called wrongly without any error here.
    function = reinterpret_cast<F>(dlsym(library, name));
    if (!function)
      throw std::runtime_error(name);
  }

  static Core Open() {
    // RTLD_NOW resolves every function symbol at once, so an unresolved one fails here rather than
    // in the middle of a test. RTLD_LOCAL keeps the core's symbols out of the lookups of libraries
    // loaded later.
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
  // Set by a test after it edits the chosen options. The core's next update query reads it and
  // clears it, so one change is reported once.
  bool optionsChanged = false;
  // Option values by key. A key left out is answered with "no value", which is how tests play a
  // frontend that does not know an option.
  std::map<std::string, std::string> chosen;
  std::string systemDir, saveDir;

  // What the core handed over.
  std::map<std::string, std::string> variables;
  // Points into the core's own data and is not copied, so a test that reads it after Start relies
  // on the core keeping that data alive.
  const retro_core_options_intl* intl = nullptr;
  std::vector<std::uint32_t> picture;
  unsigned width = 0, height = 0;
  size_t pitch = 0;
  // One entry for each audio batch. Where a test expects one entry per frame run, it also proves
  // that the core sends its sound in a single batch.
  std::vector<size_t> audioFrames;
  std::vector<std::int16_t> lastAudio;
  // The pads of four ports; bit n is the libretro button id n, so a press is written as 1u <<
  // RETRO_DEVICE_ID_JOYPAD_A.
  std::uint16_t buttons[4] = {};
  // Log lines by level, and the timing and geometry changes with whether a frame was running.
  std::vector<std::pair<retro_log_level, std::string>> log;
  std::vector<retro_system_av_info> avChanges;
  std::vector<std::string> announcements;

  Frontend() {
    // The libretro callbacks carry no user pointer, so they find the object through this static.
    // Two frontends must therefore not be alive at once.
    current = this;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("zvr-retro-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The test's name in the path keeps tests that run in parallel processes apart. A test that
    // makes several frontends in turn gets the same folder again, emptied by the destructor in
    // between.
    std::filesystem::create_directories(dir / "system");
    std::filesystem::create_directories(dir / "save");
    root = dir.string();
    systemDir = (dir / "system").string();
    saveDir = (dir / "save").string();
  }
  ~Frontend() {
    // The error code form is used because an exception leaving a destructor would end the whole
    // run.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    current = nullptr;
  }

  void Start() const {
    const Core& core = Core::Get();
    // The environment callback goes in first and init last, since the core may query options,
    // folders and the log as soon as it has a way to ask.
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
    // Binds to one of the two parameters, both of which outlive the call, so the pointer handed on
    // stays valid while the game loads.
    const std::string& named = path.empty() ? file : path;
    return LoadImage(Zvr::Tools::ReadFileBytes(file), named.c_str());
  }
  // Without a path when path is null.
  bool LoadImage(const std::vector<std::uint8_t>& image, const char* path) {
    // The image is kept in a member rather than on the stack, so the bytes given to the core stay
    // in place after the call, until the next load or the end of the frontend.
    bytes = image;
    retro_game_info game{path, bytes.data(), bytes.size(), nullptr};
    return Core::Get().loadGame(&game);
  }

  void Run(unsigned frames) {
    for (unsigned n = 0; n < frames; ++n) {
      // Lets Environment record whether a geometry or timing change arrived from inside a frame or
      // from outside one.
      running = true;
      Core::Get().run();
      running = false;
    }
  }

  bool Logged(retro_log_level level, const std::string& part) const {
    return std::any_of(log.begin(), log.end(),
                       [&](const auto& line) { return line.first == level && line.second.find(part) != std::string::npos; });
  }

  std::uint8_t Ram(unsigned address) const {
    // There is no range check: the address must lie below the 2048 bytes of system RAM.
    return static_cast<const std::uint8_t*>(Core::Get().memoryData(RETRO_MEMORY_SYSTEM_RAM))[address];
  }

 private:
  static inline Frontend* current = nullptr;
  std::string root;
  std::vector<std::uint8_t> bytes;
  bool running = false;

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
        return true;
      case RETRO_ENVIRONMENT_SET_GEOMETRY:
        f.announcements.push_back(f.running ? "geometry in a frame" : "geometry outside a frame");
        return true;
      case RETRO_ENVIRONMENT_SET_SYSTEM_AV_INFO:
        f.announcements.push_back(f.running ? "timing in a frame" : "timing outside a frame");
        // Copied at once, because the structure is guaranteed to the frontend just for the length
        // of the call.
        f.avChanges.push_back(*static_cast<const retro_system_av_info*>(data));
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
        // The list has no count; it ends at the entry whose key is null.
        for (auto* v = static_cast<const retro_variable*>(data); v->key; ++v)
          f.variables[v->key] = v->value ? v->value : "";
        return true;
      case RETRO_ENVIRONMENT_GET_VARIABLE: {
        auto* v = static_cast<retro_variable*>(data);
        const auto found = f.chosen.find(v->key);
        // The pointer leads into the map's own string, so it holds until the test changes or
        // removes that option.
        v->value = found == f.chosen.end() ? nullptr : found->second.c_str();
        return found != f.chosen.end();
      }
      case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
        *static_cast<bool*>(data) = f.optionsChanged;
        // Asking clears the flag, as in a real frontend; otherwise the core would read its options
        // again at every later query.
        f.optionsChanged = false;
        return true;
      case RETRO_ENVIRONMENT_GET_SYSTEM_DIRECTORY:
        *static_cast<const char**>(data) = f.systemDir.c_str();
        return true;
      case RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY:
        *static_cast<const char**>(data) = f.saveDir.c_str();
        return true;
      // An unknown command is answered as unsupported. That includes
      // RETRO_ENVIRONMENT_GET_CAN_DUPE, so the core may not send a null picture for a repeated
      // frame, and Video counts on real pixels.
      default:
        return false;
    }
  }

  static void Log(retro_log_level level, const char* format, ...) {
    // vsnprintf cuts longer messages to 1023 characters and always terminates the text, so Logged
    // should look for something near the start of a line.
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    // The library outlives each frontend, so a log line may arrive when none exists; it is then
    // dropped.
    if (current)
      current->log.emplace_back(level, text);
  }

  static void Video(const void* pixels, unsigned width, unsigned height, size_t pitch) {
    Frontend& f = *current;
    f.width = width;
    f.height = height;
    f.pitch = pitch;
    f.picture.clear();
    // Rows are copied one by one because the pitch is in bytes and can exceed the visible width:
    // 566 visible pixels can sit in lines of 602, which is a pitch of 2408. The stored picture has
    // no such gaps.
    for (unsigned y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(pixels) + y * pitch);
      f.picture.insert(f.picture.end(), row, row + width);
    }
  }
  static void Sample(std::int16_t, std::int16_t) { ADD_FAILURE() << "the single-sample callback is never used"; }
  static size_t AudioBatch(const std::int16_t* samples, size_t frames) {
    current->audioFrames.push_back(frames);
    // A frame is a left and a right sample, so 800 frames are 1600 values. Returning the full
    // count tells the core that everything was taken.
    current->lastAudio.assign(samples, samples + frames * 2);
    return frames;
  }
  static void Poll() {}
  static std::int16_t State(unsigned port, unsigned device, unsigned, unsigned id) {
    if (device != RETRO_DEVICE_JOYPAD || port > 3)
      return 0;
    // The mask request returns all buttons in one value; any other id returns the single bit for
    // that button.
    if (id == RETRO_DEVICE_ID_JOYPAD_MASK)
      return static_cast<std::int16_t>(current->buttons[port]);
    return (current->buttons[port] >> id) & 1;
  }
};

const std::string demo = ZVR_FIXTURE_DIR "/demo.vud";
const std::string padProgram = ZVR_FIXTURE_DIR "/retro_pad.vud";

// Leaves no game behind for the next test, whatever its checks did.
struct GameGuard {
  // Declare the guard after the Frontend: locals are destroyed in reverse order, so the unload
  // still finds a live frontend for its callbacks. Many tests unload by themselves first, so the
  // core has to accept a second unload.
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

  // The info file beside the core tells a frontend the same before it loads the core.
  const std::vector<std::uint8_t> bytes = Zvr::Tools::ReadFileBytes(
      (std::filesystem::path(ZVR_CORE_PATH).parent_path() / "zenvoria_libretro.info").string());
  const std::string text(bytes.begin(), bytes.end());
  // Each line is searched for with a newline on both sides, so it must match whole. The extensions
  // and the version are taken from the core's own answer, which makes the info file follow the
  // core.
  for (const std::string& line : std::vector<std::string>{"savestate = \"true\"", "savestate_features = \"deterministic\"",
                                 "corename = \"Zenvoria\"", "firmware0_path = \"disksys.rom\"",
                                 std::string("supported_extensions = \"") + info.valid_extensions + "\"",
                                 std::string("display_version = \"") + info.library_version + "\""})
    EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line;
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
  // 48000 samples a second over 60 frames a second gives 800 for each NTSC frame.
  for (size_t frames : frontend.audioFrames)
    EXPECT_EQ(frames, 800u);
  EXPECT_EQ(Core::Get().getRegion(), unsigned(RETRO_REGION_NTSC));

  const size_t size = Core::Get().serializeSize();
  ASSERT_GT(size, 0u);
  std::vector<std::uint8_t> state(size);
  // A buffer one byte short has to be refused, not filled in part.
  EXPECT_FALSE(Core::Get().serialize(state.data(), size - 1));
  ASSERT_TRUE(Core::Get().serialize(state.data(), size));
  EXPECT_EQ(std::memcmp(state.data(), "ZVR\x1A", 4), 0);
  frontend.Run(30);
  // The picture 30 frames after the save is the reference. Restoring and running the same 30
  // frames has to reproduce it, which also needs everything the picture depends on to be in the
  // state.
  const std::vector<std::uint32_t> later = frontend.picture;
  ASSERT_TRUE(Core::Get().unserialize(state.data(), size));
  frontend.Run(30);
  EXPECT_EQ(frontend.picture, later) << "the restored state runs differently";

  // Damages the low byte of the root chunk's length, and the next line keeps 16 bytes, so the
  // header looks familiar but neither its length nor its contents hold up.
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
  // One frame that does not read 1 starts the count again, so a 1 that passes by during the checks
  // does not count. To hold for 120 frames within the limit of 1200, the result must be there by
  // frame 1081.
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
  // System RAM is available without a game, while save RAM has size 0 and states cannot be taken.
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
  // The callback now hands out a pointer to an empty text, not a null pointer, and a cartridge has
  // to load all the same.
  frontend.systemDir.clear();
  EXPECT_TRUE(frontend.Load(demo)) << "an empty directory text is still a directory";
}

// Three sides holding only their disk-info block: two disks, the second one-sided.
std::vector<std::uint8_t> ThreeSideDisk() {
  // A side takes 65500 bytes, so three sides make an image of 196500 bytes without any file
  // header.
  std::vector<std::uint8_t> image(3 * 65500, 0);
  for (unsigned side = 0; side < 3; ++side) {
    std::uint8_t* info = &image[side * 65500];
    info[0] = 1;
    std::memcpy(info + 1, "*NI-TEST-DISK*", 14);
    info[15] = 0x41;
  }
  return image;
}

TEST(RetroCore, TheImagesOwnBytesNotItsPathMakeADisk) {
  Frontend frontend;
  frontend.Start();
  GameGuard guard;
  // The extension appears in the file name, in a folder name and in the middle of the name. All
  // three are the demo cartridge, so a core that chose by path would ask for a disk BIOS and fail.
  for (const char* path : {"/games/demo.fds", "/games.fds.d/demo.vud", "demo.FDS.vud"}) {
    EXPECT_TRUE(frontend.Load(demo, path)) << path << ": a cartridge needs no disk BIOS";
    Core::Get().unloadGame();
  }
  EXPECT_FALSE(frontend.LoadImage(ThreeSideDisk(), "/games/disk.vud")) << "a disk needs its BIOS by any name";
  EXPECT_TRUE(frontend.Logged(RETRO_LOG_ERROR, "disksys.rom is missing"));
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
  // Each button is held for two frames and released for two, so the two R presses in a row are
  // separate presses.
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
  // Header, trainer and the first 8 KB of the program take 16 + 512 + 8192 = 8720 bytes, all zero
  // after the header. The BIOS appended next is therefore the program's second half.
  image.resize(16 + 512 + 8192, 0x00);
  const std::vector<std::uint8_t> bios = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/fds_bios.bin");
  image.insert(image.end(), bios.begin(), bios.end());
  Zvr::Tools::WriteFileBytes(frontend.systemDir + "/disksys.rom", image);
  ASSERT_TRUE(frontend.Load(disk));
  frontend.Run(5);
  EXPECT_EQ(frontend.Ram(0x301), 1) << "the test BIOS ran and took its timer IRQ";
  Core::Get().unloadGame();
  // 628 bytes remain, far fewer than the header's one 16 KB bank calls for.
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
  // The program adds one at each start, so a 41 written from outside must read 42 after the reset.
  // That shows the pointer leads to the memory the game uses and that a reset keeps its contents.
  sram[0] = 41;
  Core::Get().reset();
  frontend.Run(2);
  EXPECT_EQ(sram[0], 42) << "the game sees what the frontend wrote";
}

// A header declares a battery for the W-RAM only; the chip's own sound RAM is kept only where a
// database entry or a romset says its chip has a battery.
TEST(RetroCore, ANamcot163BatteryOutlivesAPowerCycleInTheFrontendsSaveMemory) {
  Frontend frontend;
  frontend.Start();
  GameGuard guard;
  std::vector<std::uint8_t> image = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/namcot_n163_battery.vud");
  // Sets the battery flag of the header, without which the W-RAM would not be offered as save
  // memory by the header alone.
  image[6] |= 0x02;
  // Empty at the first power-on, so the copy below changes nothing and the counter reaches 1. The
  // second round starts from the saved bytes and must reach 2.
  std::vector<std::uint8_t> kept;
  for (std::uint8_t power = 1; power <= 2; ++power) {
    ASSERT_TRUE(frontend.LoadImage(image, "n163.vud"));
    ASSERT_EQ(Core::Get().memorySize(RETRO_MEMORY_SAVE_RAM), 8192u);
    auto* sram = static_cast<std::uint8_t*>(Core::Get().memoryData(RETRO_MEMORY_SAVE_RAM));
    ASSERT_NE(sram, nullptr);
    // The frontend puts its save back after the load, before the first frame.
    std::copy(kept.begin(), kept.end(), sram);
    frontend.Run(2);
    EXPECT_EQ(sram[0], power) << "the game counts its power-ons in battery W-RAM";
    kept.assign(sram, sram + 8192);
    Core::Get().unloadGame();
  }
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
  // Nine frames hold three whole turbo periods, so three presses are expected whichever frame the
  // first one falls on. The comparison with the frame three earlier checks the even spacing.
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

  // Turbo B and plain B are held together. If plain B were simply added, B would read pressed in
  // all three frames instead of one.
  frontend.buttons[0] = 1u << RETRO_DEVICE_ID_JOYPAD_Y | 1u << RETRO_DEVICE_ID_JOYPAD_B;
  int withB = 0;
  for (int n = 0; n < 3; ++n) {
    frontend.Run(1);
    withB += frontend.Ram(0x10) == bitB;
  }
  EXPECT_EQ(withB, 1) << "a held turbo releases plain B on its off frames too";
}

TEST(RetroCore, TheTurboPulseOptionIsClampedToAByte) {
  // Frames from one turbo press to the next: the pulse plus one; a text without digits is 0.
  const struct {
    const char* pulse;
    unsigned period;
  } cases[] = {{"-5", 1}, {"abc", 1}, {"300", 256}, {"2", 3}};
  Frontend frontend;
  frontend.Start();
  GameGuard guard;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pulse);
    frontend.chosen["zenvoria_turbo_pulse"] = c.pulse;
    ASSERT_TRUE(frontend.Load(padProgram));
    frontend.buttons[0] = 1u << RETRO_DEVICE_ID_JOYPAD_X;
    std::vector<unsigned> presses;
    // 514 frames are enough for the longest period: with a pulse clamped to 255 a press comes
    // every 256 frames, so two fall in the window even if the first comes as late as frame 255.
    for (unsigned frame = 0; frame < 2 * 256 + 2; ++frame) {
      frontend.Run(1);
      if (frontend.Ram(0x10) == 0x80)
        presses.push_back(frame);
    }
    ASSERT_GE(presses.size(), 2u);
    for (size_t n = 1; n < presses.size(); ++n)
      ASSERT_EQ(presses[n] - presses[n - 1], c.period) << "press " << n;
    Core::Get().unloadGame();
  }
}

TEST(RetroCore, AFailedFrameSendsSilenceAndIsLoggedOnce) {
  Frontend frontend;
  frontend.Start();
  GameGuard guard;
  ASSERT_TRUE(frontend.Load(demo));
  frontend.Run(60);
  // Without audible sound in the last frame the silence check further down would prove nothing.
  ASSERT_TRUE(std::any_of(frontend.lastAudio.begin(), frontend.lastAudio.end(), [](std::int16_t s) { return s != 0; }))
      << "the demo plays a tone";
  Core::Get().unloadGame();
  // A frontend may run frames after a refused image: the machine is off and every frame fails.
  ASSERT_FALSE(frontend.LoadImage(std::vector<std::uint8_t>(100, 0x55), "garbage.vud"));
  // Cleared so that the list holds just the frames run after the refused image; three entries show
  // that each failed frame still delivers its full length of sound.
  frontend.audioFrames.clear();
  frontend.Run(3);
  EXPECT_EQ(frontend.audioFrames, (std::vector<size_t>{800, 800, 800}));
  EXPECT_EQ(frontend.lastAudio, std::vector<std::int16_t>(800 * 2, 0)) << "the last game's sound came out again";
  // Three frames fail but the message may appear once, so a machine that is off does not flood the
  // log.
  EXPECT_EQ(std::count_if(frontend.log.begin(), frontend.log.end(),
                          [](const auto& line) {
                            return line.first == RETRO_LOG_ERROR && line.second.find("A frame failed") != std::string::npos;
                          }),
            1);
}

TEST(RetroCore, WithoutARegionAnswerTheTimingFollowsTheMachinesMode) {
  Frontend frontend;
  frontend.chosen = {{"zenvoria_favored_system", "pal"}};
  frontend.Start();
  GameGuard guard;
  ASSERT_TRUE(frontend.Load(demo));
  frontend.Run(1);
  // The frontend stops answering: the machine keeps PAL, and the frames stay PAL frames.
  frontend.chosen.clear();
  frontend.optionsChanged = true;
  frontend.Run(2);
  // Two frames are run so that the change is picked up and a whole frame follows it. 960 is 48000
  // samples over 50 frames a second.
  EXPECT_EQ(Core::Get().getRegion(), unsigned(RETRO_REGION_PAL));
  EXPECT_EQ(frontend.audioFrames.back(), 960u);
  EXPECT_TRUE(frontend.avChanges.empty()) << "the timing did not change";
  Core::Get().unloadGame();

  // The next game, loaded without an answer, runs in the mode the machine kept.
  ASSERT_TRUE(frontend.Load(demo));
  retro_system_av_info info;
  Core::Get().getAvInfo(&info);
  EXPECT_EQ(info.timing.fps, 50.0);
  EXPECT_EQ(Core::Get().getRegion(), unsigned(RETRO_REGION_PAL));
  EXPECT_TRUE(frontend.Logged(RETRO_LOG_INFO, "Machine is PAL"));
  frontend.Run(1);
  EXPECT_EQ(frontend.audioFrames.back(), 960u);
  Core::Get().unloadGame();

  // Once the frontend answers again its choice wins over the mode the machine had kept.
  frontend.chosen = {{"zenvoria_favored_system", "ntsc"}};
  ASSERT_TRUE(frontend.Load(demo));
  EXPECT_EQ(Core::Get().getRegion(), unsigned(RETRO_REGION_NTSC));
}

TEST(RetroCore, CheatTextReachesTheGame) {
  Frontend frontend;
  frontend.Start();
  GameGuard guard;
  ASSERT_TRUE(frontend.Load(padProgram));
  Core::Get().cheatSet(0, false, "0300:77");
  frontend.Run(2);
  EXPECT_EQ(frontend.Ram(0x11), 0x00) << "a disabled cheat stays off";
  // Two codes in one text: the first writes without a condition, the second just where $0301 holds
  // 0x10. The program's bytes at 0x11 and 0x12 show what it read from the two addresses.
  Core::Get().cheatSet(0, true, "0300:FF+0301?10:20");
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
  // Version 0 stands for a frontend without structured options, which makes the core send plain
  // key and text pairs instead.
  frontend.optionsVersion = 0;
  frontend.Start();
  // The same 14 options are counted in the structured form by the next test; adding an option
  // changes both numbers.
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
    // The option array carries no length and ends at the entry with a null key.
    while (frontend.intl->us[count].key)
      ++count;
    EXPECT_EQ(count, 14u);
    if (c.paletteLabel) {
      ASSERT_NE(frontend.intl->local, nullptr);
      EXPECT_STREQ(frontend.intl->local[1].desc, c.paletteLabel);
      // Index 11 is the twelfth palette choice, "custom" in the list that old frontends get. The
      // check ties the translated labels to the same order as the values.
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
    // The shown width over the height. In NTSC a pixel is 8/7 as wide as high, so 256 pixels give
    // 292.57 and 240 give 274.29; PAL and Dendy use about 1.3862, which turns 240 into 332.69.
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
    // The base size follows the cropping but not the filter: in the last case it stays 240 wide
    // although the picture handed over has 566 pixels a line.
    EXPECT_EQ(info.geometry.base_width, c.baseWidth);
    EXPECT_EQ(info.geometry.base_height, c.baseHeight);
    EXPECT_EQ(info.geometry.max_width, 602u);
    EXPECT_FLOAT_EQ(info.geometry.aspect_ratio, static_cast<float>(c.aspect));
    // libretro knows two regions, so Dendy with its 50 frames a second is reported as PAL.
    EXPECT_EQ(Core::Get().getRegion(), c.fps == 50.0 ? unsigned(RETRO_REGION_PAL) : unsigned(RETRO_REGION_NTSC));
    EXPECT_EQ(frontend.width, c.pictureWidth);
    EXPECT_EQ(frontend.height, c.pictureHeight);
    // Cropping leaves the pitch alone: it is the full line of 256 pixels, or 602 with the filter,
    // at four bytes each.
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
  // The height already follows the new option in the frame that noticed the change; the sound
  // length is checked a frame later.
  EXPECT_EQ(frontend.height, 224u);
  EXPECT_EQ(Core::Get().getRegion(), unsigned(RETRO_REGION_PAL));
  frontend.Run(1);
  EXPECT_EQ(frontend.audioFrames.back(), 960u);
}

TEST(RetroCore, CustomPaletteComesFromTheSystemDirectory) {
  // Each call builds a frontend of its own and removes its folder at the end, so a custom.pal from
  // one call cannot reach the next. The default of 192 bytes is 64 colours of three bytes.
  const auto picture = [](const char* palette, bool blackFile, size_t fileSize = 192) {
    Frontend frontend;
    frontend.chosen = {{"zenvoria_palette", palette}};
    if (blackFile)
      Zvr::Tools::WriteFileBytes(frontend.systemDir + "/custom.pal", std::vector<std::uint8_t>(fileSize, 0));
    frontend.Start();
    GameGuard guard;
    EXPECT_TRUE(frontend.Load(demo));
    frontend.Run(60);
    return frontend.picture;
  };
  const auto builtIn = picture("cxa2025as", false);
  EXPECT_EQ(picture("custom", false), builtIn) << "without custom.pal the built-in colours stand in";
  EXPECT_EQ(picture("custom", true, 191), builtIn) << "a file short of 64 colours is no palette";
  EXPECT_NE(picture("pvm-style-d93-qlx", false), builtIn);
  // A file of zeros makes every colour black, so a pixel with any colour left would come from
  // another palette. The top byte is masked off because it carries no colour.
  for (std::uint32_t pixel : picture("custom", true))
    ASSERT_EQ(pixel & 0xFFFFFF, 0u);
}

const std::string colorProgram = ZVR_FIXTURE_DIR "/video_colors.vud";

// The colour program's band of one colour: 64 bands of 3.75 lines, top to bottom.
std::uint32_t Band(const std::vector<std::uint32_t>& picture, unsigned color) {
  return picture[static_cast<std::size_t>(color * 3.75 + 2) * 256 + 200] & 0xFFFFFF;
}

double Hue(std::uint32_t pixel) {
  const double r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
  const double high = std::max({r, g, b}), span = high - std::min({r, g, b});
  if (span == 0)
    return -360;
  // Hue as six sectors of 60 degrees, starting at red. Adding 6 before fmod keeps reds that lean
  // to blue positive: (255, 0, 51) gives -0.2, which becomes 5.8, or 348 degrees.
  const double sector = high == r ? std::fmod((g - b) / span + 6, 6) : high == g ? (b - r) / span + 2 : (r - g) / span + 4;
  return sector * 60;
}

TEST(RetroCore, BuiltInPalettesRunRoundTheColourWheelAsTheConsoleDoes) {
  struct Family {
    unsigned color;
    const char* name;
    double hue;
  };
  const Family families[] = {{0x12, "blue", 232}, {0x14, "violet", 280}, {0x16, "red", 5},    {0x27, "orange", 36},
                             {0x28, "yellow", 54}, {0x2A, "green", 108}, {0x2C, "cyan", 190}};
  for (const char* palette : {"cxa2025as", "pal", "composite-direct-qlx", "pvm-style-d93-qlx", "ntsc-hardware-qlx",
                              "vud-classic-qlx-fs"}) {
    SCOPED_TRACE(palette);
    Frontend frontend;
    frontend.chosen = {{"zenvoria_palette", palette},
                       {"zenvoria_overscan_v", "disabled"},
                       {"zenvoria_overscan_h", "disabled"},
                       {"zenvoria_tesmar_ntsc_filter", "disabled"}};
    frontend.Start();
    GameGuard guard;
    ASSERT_TRUE(frontend.Load(colorProgram));
    // Eight frames show the eight emphasis settings; the one without emphasis has the brightest white.
    frontend.Run(3);
    std::vector<std::uint32_t> plain;
    unsigned brightest = 0;
    // White is summed over its three channels in each of the eight frames, and the picture of the
    // brightest one is kept for the hue checks.
    for (int n = 0; n < 8; ++n) {
      frontend.Run(1);
      const std::uint32_t white = Band(frontend.picture, 0x20);
      const unsigned sum = (white >> 16) + (white >> 8 & 0xFF) + (white & 0xFF);
      if (sum > brightest) {
        brightest = sum;
        plain = frontend.picture;
      }
    }
    for (const Family& family : families) {
      const std::uint32_t pixel = Band(plain, family.color);
      // Hues are compared the shorter way round the wheel: 355 against 5 differs by 350 one way
      // and by 10 the other, and 10 counts.
      const double off = std::fabs(Hue(pixel) - family.hue);
      EXPECT_LE(std::min(off, 360 - off), 20.0)
          << family.name << " $" << std::hex << family.color << " shows 0x" << pixel << std::dec << ", hue " << Hue(pixel);
    }
  }
}

std::vector<std::uint8_t> Serialize() {
  std::vector<std::uint8_t> state(Core::Get().serializeSize());
  EXPECT_TRUE(Core::Get().serialize(state.data(), state.size()));
  return state;
}

// The pictures and system RAM of the next frames.
std::vector<std::vector<std::uint32_t>> NextFrames(Frontend& frontend, unsigned count) {
  std::vector<std::vector<std::uint32_t>> frames;
  for (unsigned n = 0; n < count; ++n) {
    frontend.Run(1);
    frames.push_back(frontend.picture);
    // System RAM is appended to the pixels as 512 words, so two runs that differ in memory but
    // still show the same picture compare as different.
    for (unsigned address = 0; address < 2048; address += 4)
      frames.back().push_back(frontend.Ram(address) | frontend.Ram(address + 1) << 8 | frontend.Ram(address + 2) << 16 |
                              std::uint32_t{frontend.Ram(address + 3)} << 24);
  }
  return frames;
}

// The payload of the chunk at path ("IMG/D0A") of a state as {first byte, end}; the root,
// "IMG" and "PRT" hold chunks, the rest hold data. {0, 0} when the state has no such chunk.
std::pair<size_t, size_t> ChunkPayload(const std::vector<std::uint8_t>& state, const std::string& path) {
  // Chunk ids and lengths are read as 32-bit values with the low byte first.
  const auto word = [&state](size_t at) {
    return state[at] | state[at + 1] << 8 | state[at + 2] << 16 | std::uint32_t{state[at + 3]} << 24;
  };
  // A chunk starts with four bytes of id and four of payload length. The root's length is at
  // offset 4, so its payload starts at 8.
  size_t begin = 8, end = 8 + word(4);
  for (size_t from = 0; from < path.size();) {
    const size_t to = std::min(path.find('/', from), path.size());
    // Builds the id in the byte order that word reads. A three-letter name leaves the top byte
    // zero: "IMG" becomes 0x00474D49.
    std::uint32_t id = 0;
    for (size_t n = from; n < to; ++n)
      id |= std::uint32_t{static_cast<std::uint8_t>(path[n])} << 8 * (n - from);
    // Steps over sibling chunks by header plus length until the id fits or no whole header is left
    // before the parent's end.
    size_t at = begin;
    while (at + 8 <= end && word(at) != id)
      at += 8 + word(at + 4);
    if (at + 8 > end)
      return {0, 0};
    begin = at + 8;
    end = begin + word(at + 4);
    // Skips the slash. For the last part this moves past the end of the path, which ends the loop
    // with the range of that chunk.
    from = to + 1;
  }
  return {begin, end};
}

// What a state would be had its writing stopped at byte at.
std::vector<std::uint8_t> CutAt(const std::vector<std::uint8_t>& state, size_t at) {
  return std::vector<std::uint8_t>(state.begin(), state.begin() + static_cast<std::ptrdiff_t>(at));
}

// The state with everything from the header of the chunk at path on overwritten with garbage.
std::vector<std::uint8_t> GarbageFrom(std::vector<std::uint8_t> state, const std::string& path) {
  // The payload starts eight bytes after the header, so filling from begin - 8 destroys the id as
  // well and the chunk can no longer be found. The parameter is a copy; the caller's state stays
  // whole.
  const size_t begin = ChunkPayload(state, path).first;
  EXPECT_GE(begin, 8u) << path;
  if (begin >= 8)
    std::fill(state.begin() + static_cast<std::ptrdiff_t>(begin - 8), state.end(), std::uint8_t{0xA5});
  return state;
}

struct RefusedState {
  std::string what;
  std::vector<std::uint8_t> bytes;
};

// The state cut at the first, the middle and the last byte of each chunk named.
void AddCutsInside(std::vector<RefusedState>& cases, const std::vector<std::uint8_t>& state,
                   std::initializer_list<const char*> chunks) {
  for (const char* chunk : chunks) {
    const auto [begin, end] = ChunkPayload(state, chunk);
    // At least three payload bytes are needed for a cut to fall inside at both ends. A payload
    // from 100 to 200 is cut at 101, 150 and 199. A failed assertion leaves just this helper, so
    // the calling test goes on.
    ASSERT_LT(begin + 2, end) << chunk;
    for (size_t at : {begin + 1, (begin + end) / 2, end - 1})
      cases.push_back({std::string("cut inside ") + chunk + " at byte " + std::to_string(at), CutAt(state, at)});
  }
}

size_t DifferingBytes(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  // A difference in length counts too, one for each byte the longer state has more.
  size_t count = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  for (size_t n = 0; n < std::min(a.size(), b.size()); ++n)
    count += a[n] != b[n];
  return count;
}

// A sound file never loads here (the glue starts no song), so its refused states are the
// machine's own test.
TEST(RetroCore, ARefusedStateLeavesTheGameExactlyWhereItWas) {
  Frontend frontend;
  frontend.Start();
  GameGuard guard;
  // An MMC3 with its scanline counter and battery RAM.
  std::vector<std::uint8_t> mmc3 = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/board_mmc3.vud");
  mmc3[6] |= 0x02;
  const struct {
    const char* name;
    std::vector<std::uint8_t> image;
  } games[] = {{"demo.vud", Zvr::Tools::ReadFileBytes(demo)}, {"mmc3.vud", mmc3}};
  for (const auto& game : games) {
    SCOPED_TRACE(game.name);
    ASSERT_TRUE(frontend.LoadImage(game.image, game.name));
    frontend.Run(30);
    // The reference point. The expected frames are recorded from here, and each refused state is
    // tried after going back to it, so no case inherits anything from the one before.
    const std::vector<std::uint8_t> now = Serialize();
    const auto* sram = static_cast<const std::uint8_t*>(Core::Get().memoryData(RETRO_MEMORY_SAVE_RAM));
    // Compared separately, since the frontend saves this memory by itself. A game without save RAM
    // has size 0, which makes the copy empty and the later comparison true.
    const std::vector<std::uint8_t> battery(sram, sram + Core::Get().memorySize(RETRO_MEMORY_SAVE_RAM));
    const auto expected = NextFrames(frontend, 20);
    // Half of a later state, without its padding: the root chunk's length follows its id.
    const std::vector<std::uint8_t> later = Serialize();
    const std::uint32_t length = later[4] | later[5] << 8 | later[6] << 16 | std::uint32_t{later[7]} << 24;
    // Halving uses the root's length rather than the buffer's size: the buffer ends in padding,
    // and a cut there would leave a complete state. The garbled ports and the cuts fail later,
    // after earlier chunks have been read.
    std::vector<RefusedState> refused = {{"garbage", std::vector<std::uint8_t>(64, 0xA5)},
                                         {"empty", {}},
                                         {"cut short", CutAt(later, (8 + length) / 2)},
                                         {"garbage in place of the ports", GarbageFrom(later, "PRT")}};
    AddCutsInside(refused, later, {"CPU", "IMG"});
    for (const RefusedState& state : refused) {
      SCOPED_TRACE(state.what);
      ASSERT_TRUE(Core::Get().unserialize(now.data(), now.size()));
      EXPECT_FALSE(Core::Get().unserialize(state.bytes.data(), state.bytes.size()));
      const std::vector<std::uint8_t> after = Serialize();
      EXPECT_TRUE(after == now) << DifferingBytes(after, now) << " bytes of the state changed";
      EXPECT_TRUE(std::equal(battery.begin(), battery.end(), sram)) << "the battery RAM changed";
      // A byte-equal state does not show everything the machine holds, so the game must also play
      // the same 20 frames.
      const auto frames = NextFrames(frontend, 20);
      EXPECT_TRUE(frames == expected) << "the game did not go on as before";
    }
    Core::Get().unloadGame();
  }
}

// A side that boots: its file loads at $6000, marks $0310 with $5A and loops.
std::vector<std::uint8_t> BootDisk(std::uint8_t mark = 0x5A) {
  std::vector<std::uint8_t> side(65500, 0);
  std::uint8_t* at = side.data();
  const auto put = [&at](std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes)
      *at++ = byte;
  };
  put({1});
  std::memcpy(at, "*NI-TEST-DISK*", 14);
  at += 14;
  put({0x41, 'Z', 'V', 'R'});
  // The disk-info block fills the first 56 bytes whatever was written into it, so the next block
  // starts there.
  at = side.data() + 56;
  put({2, 1});
  // The load address $6000 is stored low byte first, and the 8 after it is the file's length,
  // which must match the number of bytes behind the 4 in the next block.
  put({3, 0, 0x10, 'B', 'O', 'O', 'T', ' ', ' ', ' ', ' ', 0x00, 0x60, 8, 0, 0});
  put({4, 0xA9, mark, 0x8D, 0x10, 0x03, 0x4C, 0x05, 0x60});
  return side;
}

// The disk-system BIOS of the tests in the system directory, the first disk inserted at load.
void PrepareDiskSystem(Frontend& frontend) {
  frontend.chosen["zenvoria_fds_auto_insert"] = "enabled";
  Zvr::Tools::WriteFileBytes(frontend.systemDir + "/disksys.rom",
                             Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/fds_bios.bin"));
}

// Until the disk's program ran, which the BIOS starts after writing a second file to the disk.
bool BootAndWrite(Frontend& frontend) {
  for (int frame = 0; frame < 400; ++frame) {
    frontend.Run(1);
    // Waits for the default mark, so a disk made with another mark on its first side would run
    // into the 400-frame limit.
    if (frontend.Ram(0x0310) == 0x5A)
      return true;
  }
  ADD_FAILURE() << "the BIOS stopped at stage " << int(frontend.Ram(0x300));
  return false;
}

TEST(RetroCore, AStateOfAnotherGameIsRefused) {
  Frontend frontend;
  PrepareDiskSystem(frontend);
  frontend.Start();
  GameGuard guard;
  ASSERT_TRUE(frontend.Load(demo));
  frontend.Run(10);
  const std::vector<std::uint8_t> demoState = Serialize();
  Core::Get().unloadGame();
  ASSERT_TRUE(frontend.Load(padProgram));
  frontend.Run(10);
  const std::vector<std::uint8_t> padState = Serialize();
  EXPECT_FALSE(Core::Get().unserialize(demoState.data(), demoState.size()));
  // A refusal has to come before anything is changed, so the state taken right after it equals the
  // one from before.
  EXPECT_EQ(Serialize(), padState) << "the refusal changed the running game";
  Core::Get().unloadGame();
  ASSERT_TRUE(frontend.Load(demo));
  EXPECT_TRUE(Core::Get().unserialize(demoState.data(), demoState.size())) << "the game's own state";
  Core::Get().unloadGame();

  ASSERT_TRUE(frontend.LoadImage(BootDisk(), "disk-a.fds"));
  frontend.Run(10);
  const std::vector<std::uint8_t> diskState = Serialize();
  Core::Get().unloadGame();
  // The two disks differ in the mark byte alone, so the name, the size and the layout cannot be
  // what tells them apart.
  ASSERT_TRUE(frontend.LoadImage(BootDisk(0x5B), "disk-b.fds"));
  frontend.Run(10);
  EXPECT_FALSE(Core::Get().unserialize(diskState.data(), diskState.size())) << "another disk's state";
  Core::Get().unloadGame();
  ASSERT_TRUE(frontend.LoadImage(BootDisk(), "disk-a.fds"));
  EXPECT_TRUE(Core::Get().unserialize(diskState.data(), diskState.size())) << "the disk's own state";
}

// Run-ahead loads a state every frame; one refused after it must not reach the disk or its save,
// also when the refused state's sides differ from the disk's and its side chunks are whole.
TEST(RetroCore, ARefusedStateLeavesTheDiskAndItsSaveAsTheyWere) {
  Frontend frontend;
  PrepareDiskSystem(frontend);
  frontend.Start();
  GameGuard guard;
  const std::string save = frontend.saveDir + "/game.sav";
  std::vector<std::uint8_t> disk = BootDisk();
  // The second side carries another mark, so the two sides differ and a mix-up between their
  // chunks would show in the state.
  const std::vector<std::uint8_t> sideB = BootDisk(0x5B);
  disk.insert(disk.end(), sideB.begin(), sideB.end());

  ASSERT_TRUE(frontend.LoadImage(disk, "/games/game.fds"));
  frontend.Run(10);
  // Taken before the BIOS writes its file. It is the state each case returns to and the one whose
  // disk needs no save.
  const std::vector<std::uint8_t> before = Serialize();
  ASSERT_TRUE(BootAndWrite(frontend));
  // Its first side holds the file the BIOS wrote.
  const std::vector<std::uint8_t> written = Serialize();
  // Going back to before the write must also undo the change to the disk, so the unload finds
  // nothing to save.
  ASSERT_TRUE(Core::Get().unserialize(before.data(), before.size()));
  Core::Get().unloadGame();
  ASSERT_FALSE(std::filesystem::exists(save)) << "the state from before the write took the disk back";

  // Here the side chunks are complete and hold the written disk, while the ports behind them are
  // garbage. A loader that applied the sides as it read them would change the disk before noticing
  // the damage.
  std::vector<RefusedState> refused = {{"garbage in place of the ports", GarbageFrom(written, "PRT")}};
  AddCutsInside(refused, before, {"IMG/D0A"});
  AddCutsInside(refused, written, {"CPU", "IMG/D0A", "IMG/D0B"});
  for (const RefusedState& state : refused) {
    SCOPED_TRACE(state.what);
    ASSERT_TRUE(frontend.LoadImage(disk, "/games/game.fds"));
    ASSERT_TRUE(Core::Get().unserialize(before.data(), before.size()));
    EXPECT_FALSE(Core::Get().unserialize(state.bytes.data(), state.bytes.size()));
    const std::vector<std::uint8_t> after = Serialize();
    EXPECT_TRUE(after == before) << DifferingBytes(after, before) << " bytes of the state changed";
    Core::Get().unloadGame();
    EXPECT_FALSE(std::filesystem::exists(save)) << "the refused state reached the disk save";
    // Removes a save that a failed case left behind, so that it is not applied to the disk in the
    // next one.
    std::filesystem::remove(save);
  }
}

TEST(RetroCore, DiskSavesAreReplacedWholeOrNotAtAll) {
  Frontend frontend;
  PrepareDiskSystem(frontend);
  frontend.Start();
  GameGuard guard;
  const std::string save = frontend.saveDir + "/game.sav";

  ASSERT_TRUE(frontend.LoadImage(BootDisk(), "/games/game.fds"));
  ASSERT_TRUE(BootAndWrite(frontend));
  Core::Get().unloadGame();
  const std::vector<std::uint8_t> saved = Zvr::Tools::ReadFileBytes(save);
  ASSERT_FALSE(saved.empty());

  // The temporary file cannot be made: the old save stays.
  std::filesystem::create_directory(save + ".tmp");
  ASSERT_TRUE(frontend.LoadImage(BootDisk(), "/games/game.fds"));
  ASSERT_TRUE(BootAndWrite(frontend));
  Core::Get().unloadGame();
  EXPECT_EQ(Zvr::Tools::ReadFileBytes(save), saved);
  EXPECT_TRUE(frontend.Logged(RETRO_LOG_ERROR, "Could not write"));
  std::filesystem::remove(save + ".tmp");

  // A save that does not apply is kept as it is.
  const std::vector<std::uint8_t> foreign = {'U', 'P', 'S', '1', 0x80, 0x80, 0, 0, 0, 0, 0, 0};
  Zvr::Tools::WriteFileBytes(save, foreign);
  ASSERT_TRUE(frontend.LoadImage(BootDisk(), "/games/game.fds"));
  EXPECT_TRUE(frontend.Logged(RETRO_LOG_WARN, "it is kept"));
  // The disk is written again, so there is something to save at the unload, and the file that did
  // not apply must still not be replaced.
  ASSERT_TRUE(BootAndWrite(frontend));
  Core::Get().unloadGame();
  EXPECT_EQ(Zvr::Tools::ReadFileBytes(save), foreign);

  // A game without a path has no save of its own, and never takes the last game's.
  std::filesystem::remove(save);
  // The earlier games in this test were saved under a name taken from their path. With no path the
  // save folder has to stay empty even though the disk was written.
  ASSERT_TRUE(frontend.LoadImage(BootDisk(), nullptr));
  ASSERT_TRUE(BootAndWrite(frontend));
  Core::Get().unloadGame();
  EXPECT_TRUE(std::filesystem::is_empty(frontend.saveDir));
}

TEST(RetroCore, TheStateSizeStaysAsReportedAtTheLoad) {
  Frontend frontend;
  frontend.chosen = {{"zenvoria_favored_system", "ntsc"}};
  frontend.Start();
  GameGuard guard;
  ASSERT_TRUE(frontend.Load(demo));
  EXPECT_TRUE(frontend.announcements.empty()) << "the load's geometry comes from the av info";
  // A frontend sizes its buffers once from this value, so each later state has to fit it; shorter
  // ones are padded.
  const size_t size = Core::Get().serializeSize();
  std::vector<std::uint8_t> state(size);
  const auto check = [&](const char* when) {
    EXPECT_EQ(Core::Get().serializeSize(), size) << when;
    EXPECT_TRUE(Core::Get().serialize(state.data(), size)) << when;
  };
  for (int n = 0; n < 10; ++n) {
    frontend.Run(60);
    check("running");
  }
  Core::Get().reset();
  check("after a reset");
  frontend.Run(1);
  // The buffer still holds the state from the check after the reset, at the full reported size.
  EXPECT_TRUE(Core::Get().unserialize(state.data(), size)) << "a padded state loads";

  frontend.chosen["zenvoria_favored_system"] = "pal";
  frontend.optionsChanged = true;
  frontend.Run(1);
  check("in PAL");
  ASSERT_EQ(frontend.avChanges.size(), 1u);
  EXPECT_EQ(frontend.avChanges[0].timing.fps, 50.0);
  EXPECT_EQ(frontend.avChanges[0].timing.sample_rate, 48000.0);
  frontend.Run(1);
  EXPECT_EQ(frontend.audioFrames.back(), 960u);
  frontend.chosen["zenvoria_overscan_v"] = "enabled";
  frontend.optionsChanged = true;
  frontend.Run(1);
  // The list is compared whole: the region change may announce timing alone and the overscan
  // change geometry alone, each from inside a frame.
  EXPECT_EQ(frontend.announcements, (std::vector<std::string>{"timing in a frame", "geometry in a frame"}));
}

TEST(RetroCore, AFailedLoadSaysWhyInTheLog) {
  Frontend frontend;
  frontend.Start();
  GameGuard guard;
  std::vector<std::uint8_t> unknownMapper = Zvr::Tools::ReadFileBytes(demo);
  // Mapper 98, which no board rule knows.
  unknownMapper[6] = static_cast<std::uint8_t>((unknownMapper[6] & 0x0F) | 0x20);
  // The mapper number is split over two header bytes, its low half in byte 6 and its high half in
  // byte 7: 2 and 6 give 0x62, which is 98. The masks keep the other flags of the demo's header.
  unknownMapper[7] = static_cast<std::uint8_t>((unknownMapper[7] & 0x0F) | 0x60);
  EXPECT_FALSE(frontend.LoadImage(unknownMapper, "unknown.vud"));
  EXPECT_TRUE(frontend.Logged(RETRO_LOG_ERROR, "The game did not load: its board or mapper is not supported"));
  EXPECT_TRUE(frontend.Logged(RETRO_LOG_INFO, "Cartridge: unsupported board, mapper 98")) << "the core's account";
  Core::Get().unloadGame();
  EXPECT_FALSE(frontend.LoadImage(std::vector<std::uint8_t>(100, 0x55), "garbage.vud"));
  EXPECT_TRUE(frontend.Logged(RETRO_LOG_ERROR, "The game did not load"));
}

// The glue starts no song, so a sound file would load to a black, silent screen: it is refused
// by its bytes, under any name, and the frontend may still run and unload safely.
TEST(RetroCore, ASoundFileIsRefusedWithTheReasonLogged) {
  const std::vector<std::uint8_t> song = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/nsf_tones.bin");
  Frontend frontend;
  frontend.Start();
  GameGuard guard;
  for (const char* path : {"/music/tones.nsf", "/games/tones.vud", static_cast<const char*>(nullptr)}) {
    const char* name = path ? path : "(no path)";
    // Both records are emptied for each path, so a message or sound from the previous round cannot
    // satisfy or spoil the checks.
    frontend.log.clear();
    frontend.audioFrames.clear();
    EXPECT_FALSE(frontend.LoadImage(song, path)) << name;
    EXPECT_TRUE(frontend.Logged(RETRO_LOG_ERROR,
                                "[Zenvoria]: The game did not load: sound files are not supported by this core.\n"))
        << name;
    frontend.Run(3);
    // This differs from a refused garbage image, after which each frame still sends silence.
    EXPECT_TRUE(frontend.audioFrames.empty()) << name << ": no frame runs without a game";
    EXPECT_EQ(Core::Get().serializeSize(), 0u) << name;
    Core::Get().unloadGame();
  }
  ASSERT_TRUE(frontend.Load(demo)) << "a game loads after the refusals";
  frontend.Run(2);
  EXPECT_EQ(frontend.audioFrames.size(), 2u);
}

}  // namespace

#endif
