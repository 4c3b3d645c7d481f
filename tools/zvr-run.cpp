// Runs a game image on the core from the command line: frames or seconds of play, with the
// last frame as a PNG, all sound as a WAV, scripted pad presses, public test programs read for
// their outcome, and a speed measurement. Every kind the core loads runs: cartridge images
// (iVUD, VUD 2.0, UNIF, romset descriptions with their ROM files beside them), disk images
// with the user's own disk-system BIOS, and sound files. The built-in game database describes
// the image as a frontend's would, unless --no-database asks for the header alone.
//
//   zvr-run IMAGE [--frames N | --seconds S] [--region auto|ntsc|pal|dendy] [--png FILE]
//           [--wav FILE] [--input FILE] [--test] [--test-zp ADDR] [--bench] [--no-database]
//           [--bios FILE] [--filter none|ntsc] [--state-bench N]
//   zvr-run FILE.nsf [--song N] --seconds S --wav OUT   (a sound file: song N, or its starting song)
//
// --state-bench N: after the frames, N save-state round trips (serialize, then unserialize)
// through the same calls the libretro core makes, for measuring their cost under callgrind.
//
// Exit status: 0 done (or test passed), 1 test failed, 2 test timed out, 3 error.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ZvrExactPpu.hpp"
#include "ZvrFileBytes.hpp"
#include "ZvrPngWriter.hpp"
#include "ZvrTestReport.hpp"
#include "ZvrWavWriter.hpp"
#include "core/ZvrApu.hpp"
#include "api/ZvrApiUser.hpp"
#include "core/ZvrCartridge.hpp"
#include "core/ZvrFds.hpp"
#include "core/ZvrImageDatabase.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrMemoryStream.hpp"
#include "core/ZvrNsf.hpp"
#include "core/ZvrSoundOutput.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrVideoOutput.hpp"
#include "core/input/ZvrInpAdapter.hpp"
#include "core/input/ZvrInpControllers.hpp"
#include "core/input/ZvrInpPad.hpp"

namespace {

using Vud::Core::Machine;
using Pad = Vud::Core::Input::Controllers::Pad;

// Lies above the verdicts 0 to 2 that Run can return, so a script can tell a broken run from a
// failed test.
constexpr int EXIT_ERROR = 3;
constexpr unsigned WIDTH = 256, NTSC_WIDTH = 602, HEIGHT = 240;
constexpr std::uint32_t SAMPLE_RATE = 48000;
constexpr std::uint32_t DEFAULT_FRAMES = 600;

// A failure that ends the run with one line on stderr.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class RegionChoice { AUTO, NTSC, PAL, DENDY };

// Zero and empty stand for "not given": Run then picks a frame count and leaves out the files that
// have no path.
struct Options {
  std::string image;
  std::uint32_t frames = 0;
  double seconds = 0;
  RegionChoice region = RegionChoice::AUTO;
  std::string png, wav, input, bios;
  bool test = false;
  bool zeroPage = false;
  std::uint32_t zeroPageAddress = 0;
  bool bench = false;
  bool database = true;
  bool ntsc = false;  // the composite-video filter's 602-pixel rows instead of the palette's 256
  std::uint32_t song = 0;  // 1-based; 0: the file's starting song
  std::uint32_t stateBench = 0;
};

const char* const usage =
    "usage: zvr-run IMAGE [--frames N | --seconds S] [--region auto|ntsc|pal|dendy] [--png FILE] "
    "[--wav FILE] [--input FILE] [--test] [--test-zp ADDR] [--bench] [--no-database] [--bios FILE] [--song N] "
    "[--filter none|ntsc] [--state-bench N]";

std::string Value(int& i, int argc, char** argv) {
  if (++i >= argc) throw Failure(std::string("missing value after ") + argv[i - 1]);
  return argv[i];
}

// The minus sign is refused separately because strtoul accepts it and wraps, turning -1 into the
// largest value. Trailing characters are refused too, so 60fps is an error rather than 60.
unsigned long Number(const std::string& text, int base, const std::string& what) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, base);
  if (text.empty() || *end || text[0] == '-') throw Failure("not a number for " + what + ": " + text);
  return value;
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--frames") {
      o.frames = static_cast<std::uint32_t>(Number(Value(i, argc, argv), 10, arg));
    } else if (arg == "--seconds") {
      const std::string text = Value(i, argc, argv);
      char* end = nullptr;
      o.seconds = std::strtod(text.c_str(), &end);
      // Written as a negated comparison so that NaN, which strtod accepts, is refused along with
      // zero and negative values.
      if (text.empty() || *end || !(o.seconds > 0)) throw Failure("not a number of seconds: " + text);
    } else if (arg == "--region") {
      const std::string region = Value(i, argc, argv);
      if (region == "auto") o.region = RegionChoice::AUTO;
      else if (region == "ntsc") o.region = RegionChoice::NTSC;
      else if (region == "pal") o.region = RegionChoice::PAL;
      else if (region == "dendy") o.region = RegionChoice::DENDY;
      else throw Failure("unknown region " + region);
    } else if (arg == "--png") {
      o.png = Value(i, argc, argv);
    } else if (arg == "--wav") {
      o.wav = Value(i, argc, argv);
    } else if (arg == "--input") {
      o.input = Value(i, argc, argv);
    } else if (arg == "--test") {
      o.test = true;
    } else if (arg == "--test-zp") {
      // Asking for a zero-page result implies --test. The address is read as hexadecimal, so F8
      // and 0xF8 both give 248.
      o.test = o.zeroPage = true;
      o.zeroPageAddress = static_cast<std::uint32_t>(Number(Value(i, argc, argv), 16, arg));
      if (o.zeroPageAddress > 0xFF) throw Failure("not a zero-page address: " + std::string(argv[i]));
    } else if (arg == "--bench") {
      o.bench = true;
    } else if (arg == "--song") {
      o.song = static_cast<std::uint32_t>(Number(Value(i, argc, argv), 10, arg));
      if (!o.song) throw Failure("songs are counted from 1");
    } else if (arg == "--no-database") {
      o.database = false;
    } else if (arg == "--filter") {
      const std::string filter = Value(i, argc, argv);
      if (filter != "none" && filter != "ntsc") throw Failure("unknown filter " + filter);
      o.ntsc = filter == "ntsc";
    } else if (arg == "--state-bench") {
      o.stateBench = static_cast<std::uint32_t>(Number(Value(i, argc, argv), 10, arg));
    } else if (arg == "--bios") {
      o.bios = Value(i, argc, argv);
    } else if (!arg.empty() && arg[0] != '-' && o.image.empty()) {
      o.image = arg;
    } else {
      throw Failure("unknown argument " + arg + "\n" + usage);
    }
  }
  if (o.image.empty()) throw Failure(usage);
  if (o.frames && o.seconds > 0) throw Failure("give --frames or --seconds, not both");
  return o;
}

// Pad presses by frame: "FRAME PAD BUTTONS", buttons among a b select start up down left
// right joined by '+', or "none"; a press holds until the pad's next line. '#' starts a
// comment.
class InputScript {
 public:
  struct Press {
    std::uint32_t frame;
    unsigned pad;  // 0-3
    std::uint32_t buttons;
  };

  // Keeps the presses in file order, which Apply depends on. The line "120 1 a+right" becomes
  // frame 120, pad 0 and the bits of A and RIGHT; a line that is blank or holds just a comment
  // adds nothing.
  void Load(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw Failure("cannot read input script " + path);
    std::string line;
    for (unsigned number = 1; std::getline(file, line); ++number) {
      line = line.substr(0, line.find('#'));
      std::istringstream words(line);
      std::string frame, pad, buttons, extra;
      if (!(words >> frame)) continue;
      const std::string where = path + ":" + std::to_string(number);
      if (!(words >> pad >> buttons) || (words >> extra)) throw Failure(where + ": expected FRAME PAD BUTTONS");
      const unsigned long padNumber = Number(pad, 10, "pad at " + where);
      if (padNumber < 1 || padNumber > 4) throw Failure(where + ": pads are 1 to 4");
      presses.push_back({static_cast<std::uint32_t>(Number(frame, 10, "frame at " + where)),
                         static_cast<unsigned>(padNumber - 1), Buttons(buttons, where)});
      // Two presses in the same frame are allowed. A step backwards would be applied late, because
      // Apply stops at the first press that is not yet due.
      if (presses.size() > 1 && presses.back().frame < presses[presses.size() - 2].frame)
        throw Failure(where + ": frames must not go backwards");
    }
  }

  bool UsesPads34() const {
    for (const Press& press : presses) {
      if (press.pad >= 2) return true;
    }
    return false;
  }

  // Applies every press due by this frame.
  void Apply(std::uint32_t frame, Vud::Core::Input::Controllers& controllers) {
    // The index next carries over between calls, so a press is applied once. The new buttons
    // replace the pad's old ones, and when several presses for one pad are due the last wins.
    for (; next < presses.size() && presses[next].frame <= frame; ++next)
      controllers.pad[presses[next].pad].buttons = presses[next].buttons;
  }

 private:
  static std::uint32_t Buttons(const std::string& text, const std::string& where) {
    if (text == "none") return 0;
    static const struct {
      const char* name;
      std::uint32_t bit;
    } names[] = {{"a", Pad::A},   {"b", Pad::B},       {"select", Pad::SELECT}, {"start", Pad::START},
                 {"up", Pad::UP}, {"down", Pad::DOWN}, {"left", Pad::LEFT},     {"right", Pad::RIGHT}};
    std::uint32_t buttons = 0;
    std::size_t begin = 0;
    // Runs once more when begin equals the length, so that a trailing '+' yields an empty name and
    // fails. For "a+right" begin goes 0, 2, 8 and the loop ends.
    while (begin <= text.size()) {
      const std::size_t end = std::min(text.find('+', begin), text.size());
      const std::string name = text.substr(begin, end - begin);
      bool known = false;
      for (const auto& button : names) {
        if (name == button.name) {
          buttons |= button.bit;
          known = true;
        }
      }
      if (!known) throw Failure(where + ": unknown button '" + name + "'");
      begin = end + 1;
    }
    return buttons;
  }

  std::vector<Press> presses;
  std::size_t next = 0;
};

// The most the process has held in memory, in kilobytes, where the system tells it; 0 elsewhere.
unsigned long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  // The value follows the six characters of the label; strtoul skips the blanks before it and
  // stops at the unit. Without this file the loop ends at once.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtoul(line.c_str() + 6, nullptr, 10);
  return 0;
}

std::string Describe(Vud::Result result) {
  switch (result) {
    case Vud::InvalidFile:
      return "not a game image of a kind this runner loads";
    case Vud::CorruptData:
      return "corrupt or truncated image";
    case Vud::Unsupported:
      return "image format not supported yet";
    case Vud::DualSystemUnsupported:
      return "VS DualSystem games are not supported";
    case Vud::BiosMissing:
      return "a disk image needs the disk system's BIOS: give it with --bios FILE";
    case Vud::OutOfMemory:
      return "out of memory";
    default:
      return "load failed with result " + std::to_string(result);
  }
}

// The board that no class serves, named as the image names it.
std::string UnsupportedBoard(const std::vector<std::uint8_t>& bytes) {
  // Reads the image a second time to learn what board it names, since the failed load handed over
  // just a result. Any exception on the way falls back to the bare message.
  Vud::Api::Cartridge::Profile profile;
  try {
    std::istringstream stream(std::string(bytes.begin(), bytes.end()));
    Vud::Core::Cartridge::ReadInes(stream, Vud::Core::FAVORED_VUD_NTSC, profile);
  } catch (...) {
    return "unsupported board";
  }
  std::string text = "unsupported board";
  if (!profile.board.type.empty()) {
    text += " ";
    for (const wchar_t c : profile.board.type) text += c < 0x80 ? static_cast<char>(c) : '?';
  }
  // An image that gives mapper 99 and submapper 2 ends in " (mapper 99, submapper 2)"; submapper 0
  // is left out.
  if (profile.board.mapper != Vud::Api::Cartridge::Profile::Board::NO_MAPPER)
    text += (profile.board.type.empty() ? " (mapper " : " (mapper ") + std::to_string(profile.board.mapper) +
            (profile.board.subMapper ? ", submapper " + std::to_string(profile.board.subMapper) : "") + ")";
  return text;
}

// The ROM files of a romset description, read from the folder it lies in.
class RomFiles {
 public:
  // Keeps the path up to and including the last slash. Without a slash, find_last_of gives npos,
  // npos + 1 is 0, and the folder is empty, which means the working directory.
  explicit RomFiles(const std::string& image) : folder(image.substr(0, image.find_last_of('/') + 1)) {
    // The callback is shared by the whole process: a second object would take it over, and the
    // first one destroyed would unset it for both.
    Vud::Api::User::fileIoCallback.Set(&Answer, this);
  }
  ~RomFiles() { Vud::Api::User::fileIoCallback.Unset(); }
  RomFiles(const RomFiles&) = delete;
  RomFiles& operator=(const RomFiles&) = delete;

 private:
  static void Answer(void* self, Vud::Api::User::File& request) {
    // Returning without SetContent leaves the request unanswered, which is how other actions,
    // refused names and unreadable files end.
    if (request.GetAction() != Vud::Api::User::File::LOAD_ROM) return;
    std::string name;
    for (const wchar_t c : request.GetName()) {
      // Only files beside the description: a name cannot climb out of its folder.
      if (c == L'/' || c == L'\\' || c >= 0x80) return;
      name += static_cast<char>(c);
    }
    if (name.empty() || name == "." || name == "..") return;
    std::ifstream file(static_cast<RomFiles*>(self)->folder + name, std::ios::binary);
    if (file) request.SetContent(file);
  }

  const std::string folder;
};

// Owns the machine with all it draws on: script, pads, picture and sound buffers. The options are
// held by reference and must outlive the session. Construction loads and powers on the image, Run
// plays it and then unloads it, so a session serves a single run.
class Session {
 public:
  explicit Session(const Options& options) : options(options), romFiles(options.image) {
    // ZVR_EXACT_A12=1: A12 counters get every address on the bus, to compare with the rises
    // the picture unit finds for them.
    if (const char* exact = std::getenv("ZVR_EXACT_A12")) machine.ppu.EnableExactA12(std::string(exact) == "1");
    if (!options.input.empty()) script.Load(options.input);
    const std::vector<std::uint8_t> bytes = Zvr::Tools::ReadFileBytes(options.image);
    // The database and the BIOS must be in place before the image is loaded, because loading uses
    // them: a disk image without a BIOS is refused.
    if (options.database) LoadDatabase();
    if (!options.bios.empty()) LoadBios();
    Load(bytes);
    if (script.UsesPads34()) ConnectFourPads();
    SetUpVideo();
    SetUpSound();
    Zvr::Tools::ApplyExactPpu(machine.ppu);
    machine.Reset(true);
    if (machine.Is(Machine::DISK)) InsertFirstDisk();
    // PlaySong casts the image without a check of its own, so this test has to stand in front of
    // it.
    if (machine.Is(Machine::SOUND)) PlaySong();
  }


  int Run() {
    const bool pal = machine.GetRegion() == Vud::Core::REGION_PAL;
    const std::uint32_t fps = pal ? 50 : 60;
    std::uint32_t frames = options.frames;
    // Adding one half rounds to the nearest frame: 1.51 seconds at 60 is 90.6, which gives 91.
    if (options.seconds > 0) frames = static_cast<std::uint32_t>(options.seconds * fps + 0.5);
    // Without a count, a test gets the full time limit of its kind and other runs 600 frames,
    // which is ten seconds at 60.
    if (!frames) frames = options.test ? Zvr::Tools::TestReport::DefaultFrames(options.zeroPage, pal) : DEFAULT_FRAMES;

    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    std::uint32_t ran = frames;
    if (options.test) {
      // The frames of a test go through the same RunFrame as normal play, so scripted pads,
      // picture and sound work there too. The report is gone before Unload, having put the board's
      // handlers back.
      Zvr::Tools::TestReport report(machine, [this] { RunFrame(); });
      const Zvr::Tools::TestReport::Outcome outcome = options.zeroPage
                                                          ? report.RunZeroPage(options.zeroPageAddress, frames)
                                                          : report.RunStatus(frames);
      std::printf("%s\n", Zvr::Tools::TestReport::Line(outcome).c_str());
      // The verdicts are numbered like the exit statuses: 0 pass, 1 fail, 2 timeout. Changing the
      // enum would change what the program returns.
      status = outcome.verdict;
      ran = outcome.frames;
    } else {
      for (std::uint32_t i = 0; i < frames; ++i) RunFrame();
    }
    // Taken before the state round trips, which would otherwise count as playing time.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (options.stateBench) RunStateBench(options.stateBench);

    if (options.bench) {
      std::printf("%u frames in %.3f s: %.1f frames per second\n", ran, elapsed.count(),
                  elapsed.count() > 0 ? ran / elapsed.count() : 0.0);
      std::printf("peak resident set: %lu kB\n", PeakResidentKb());
    }
    if (!options.png.empty()) Zvr::Tools::WritePngXrgb(options.png, pixels.data(), Width(), HEIGHT, Width());
    if (!options.wav.empty()) wav.Save(options.wav);
    machine.Unload();
    return status;
  }

 private:
  // As retro_serialize and retro_unserialize do it, through the calls the frontend API makes
  // for them: the state written into a buffer of the size the core reports, zero-padded, and
  // read back from it in place.
  void RunStateBench(std::uint32_t rounds) {
    std::vector<std::uint8_t> buffer(0x100000);
    // A first write into a megabyte finds the size. An eighth and 4096 bytes are added for states
    // that come out longer later: 80000 bytes give 80000 + 10000 + 4096 = 94096.
    const std::size_t first = WriteState(buffer);
    buffer.resize(first + first / 8 + 4096);
    for (std::uint32_t i = 0; i < rounds; ++i) {
      const std::size_t written = WriteState(buffer);
      // Clears what a longer state of an earlier round left behind this one.
      std::memset(buffer.data() + written, 0, buffer.size() - written);
      // Stays false both when loading throws and when it returns false, so the two end in the same
      // failure.
      bool loaded = false;
      try {
        machine.tracker.Resync(false);
        Vud::Core::State::Loader loader(buffer.data(), buffer.size(), true);
        loaded = machine.LoadState(loader, true);
      } catch (Vud::Result) {
      }
      if (!loaded) throw Failure(options.image + ": the state does not load back");
    }
  }

  std::size_t WriteState(std::vector<std::uint8_t>& buffer) {
    try {
      Vud::Core::State::Saver saver(buffer.data(), buffer.size(), false);
      machine.SaveState(saver);
      return saver.Written();
    } catch (Vud::Result) {
      throw Failure(options.image + ": the state cannot be saved");
    }
  }

  void LoadDatabase() {
    using Vud::Core::ImageDatabase;
    // The machine is given this raw pointer, and the session does not delete it.
    machine.imageDatabase = new ImageDatabase;
    Vud::Core::MemoryStream document(ImageDatabase::BuiltInDocument(), ImageDatabase::BuiltInDocumentSize(),
                                     ImageDatabase::BUILT_IN_ZEROS);
    const Vud::Result result = machine.imageDatabase->Load(document);
    if (Vud::Failed(result)) throw Failure("the built-in game database failed to load with result " + std::to_string(result));
  }

  void LoadBios() {
    std::ifstream file(options.bios, std::ios::binary);
    if (!file) throw Failure("cannot read the BIOS " + options.bios);
    const Vud::Result result = Vud::Core::Fds::SetBios(&file);
    if (Vud::Failed(result)) throw Failure(options.bios + ": not a disk system BIOS (result " + std::to_string(result) + ")");
  }

  // As a player would, with the first side in the drive; the reset ends the insert delay.
  void InsertFirstDisk() {
    auto* const disk = dynamic_cast<Vud::Core::Fds*>(machine.image);
    if (disk && Vud::Succeeded(disk->InsertDisk(0, 0))) machine.Reset(true);
  }

  void Load(const std::vector<std::uint8_t>& bytes) {
    // AUTO and NTSC both favour the NTSC system. This serves the load alone; the region is settled
    // below, once the image can be asked.
    const Vud::Core::FavoredSystem favored = options.region == RegionChoice::DENDY ? Vud::Core::FAVORED_DENDY
                                             : options.region == RegionChoice::PAL ? Vud::Core::FAVORED_VUD_PAL
                                                                                   : Vud::Core::FAVORED_VUD_NTSC;
    Vud::Core::MemoryStream stream(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    try {
      machine.Load(stream, favored, false, nullptr, false, nullptr, Vud::Core::Image::UNKNOWN);
    } catch (Vud::Result result) {
      throw Failure(options.image + ": " +
                    (result == Vud::BoardUnsupported ? UnsupportedBoard(bytes) : Describe(result)));
    }
    bool pal = false;
    // AUTO follows the image's own wish, while a region from the command line overrides it. Dendy
    // takes the PAL branch and so is timed at 50 frames per second.
    switch (options.region) {
      case RegionChoice::AUTO:
        pal = machine.image->GetDesiredRegion() == Vud::Core::REGION_PAL;
        break;
      case RegionChoice::NTSC:
        break;
      case RegionChoice::PAL:
      case RegionChoice::DENDY:
        pal = true;
        break;
    }
    // SwitchMode takes no target, so it is called just when the machine is in the other region.
    if (pal != (machine.GetRegion() == Vud::Core::REGION_PAL)) machine.SwitchMode();
  }

  void PlaySong() {
    auto& nsf = static_cast<Vud::Core::Nsf&>(*machine.image);
    // Songs are counted from 1 for the user and from 0 in the core, so --song 3 selects 2. Without
    // the option the selection is skipped.
    if (options.song && Vud::Failed(nsf.SelectSong(options.song - 1)))
      throw Failure(options.image + ": no song " + std::to_string(options.song) + " of " +
                    std::to_string(nsf.GetNumSongs()));
    nsf.PlaySong();
  }

  void ConnectFourPads() {
    using namespace Vud::Core::Input;
    Adapter* const old = machine.adapter;
    // The old devices go first, since the adapter is the way to reach them. The machine's adapter
    // pointer dangles until the assignment below, so nothing may use it in between.
    for (std::uint32_t port = 0; port < old->NumPorts(); ++port) delete old->GetDevice(port);
    delete old;
    machine.adapter = new AdapterFour(new Vud::Core::Input::Pad(machine.cpu, 0), new Vud::Core::Input::Pad(machine.cpu, 1),
                                      new Vud::Core::Input::Pad(machine.cpu, 2), new Vud::Core::Input::Pad(machine.cpu, 3));
  }

  unsigned Width() const { return options.ntsc ? NTSC_WIDTH : WIDTH; }

  void SetUpVideo() {
    Vud::Core::Video::RenderState state;
    state.width = static_cast<std::uint16_t>(Width());
    if (options.ntsc) state.filter = Vud::Core::Video::RenderState::FILTER_NTSC;
    state.height = HEIGHT;
    state.bits.count = 32;
    // Red, green and blue land as 0x00RRGGBB, the layout WritePngXrgb takes.
    state.bits.mask = {0xFF0000, 0xFF00, 0xFF};
    if (Vud::Failed(machine.renderer.SetState(state))) throw Failure("the renderer refused a 32-bit picture");
    // The output keeps a raw pointer into this vector, so it must not be resized after this.
    pixels.assign(std::size_t{Width()} * HEIGHT, 0);
    video.pixels = pixels.data();
    // Counted in bytes, unlike the PNG writer's pitch in pixels: 256 * 4 = 1024, or 602 * 4 = 2408
    // with the filter.
    video.pitch = static_cast<long>(Width() * sizeof(std::uint32_t));
  }

  void SetUpSound() {
    Vud::Core::Apu& apu = machine.cpu.GetApu();
    // Must agree with the format given to wav below, as RunFrame appends the samples unconverted.
    if (Vud::Failed(apu.SetSampleRate(SAMPLE_RATE)) || Vud::Failed(apu.SetSampleBits(16)))
      throw Failure("the sound unit refused 16-bit samples at 48000 Hz");
  }

  void RunFrame() {
    // Comes before Execute, so a press counts in the frame that the script names.
    script.Apply(machine.frame, controllers);
    const std::uint32_t fps = machine.GetRegion() == Vud::Core::REGION_PAL ? 50 : 60;
    // A frame holds 48000 / 60 = 800 samples, or 960 at 50. They start as silence, and the pointer
    // is taken again on every frame because assign may move the storage.
    samples.assign(SAMPLE_RATE / fps, 0);
    sound.samples[0] = samples.data();
    sound.length[0] = static_cast<std::uint32_t>(samples.size());
    machine.Execute(&video, &sound, &controllers);
    if (!machine.Is(Machine::ON)) throw Failure(options.image + ": the machine stopped");
    if (!options.wav.empty()) wav.Append(samples.data(), samples.size());
  }

  const Options& options;
  // Declared before the machine, so it is destroyed after it and the callback stays set as long as
  // the machine exists.
  RomFiles romFiles;
  Machine machine;
  InputScript script;
  Vud::Core::Input::Controllers controllers;
  std::vector<std::uint32_t> pixels;
  std::vector<std::int16_t> samples;
  Vud::Core::Video::Output video;
  Vud::Core::Sound::Output sound;
  Zvr::Tools::WavWriter wav{SAMPLE_RATE, 16, 1};
};

}  // namespace

int main(int argc, char** argv) {
  // Looked for ahead of Parse, so --help works next to arguments that Parse would refuse.
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--help") {
      std::printf("%s\n", usage);
      return 0;
    }
  }
  try {
    const Options options = Parse(argc, argv);
    Session session(options);
    return session.Run();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "zvr-run: %s\n", failure.what());
  } catch (Vud::Result result) {
    // The core throws plain result values, which do not derive from std::exception and would
    // otherwise escape main.
    std::fprintf(stderr, "zvr-run: failed with result %d\n", static_cast<int>(result));
  }
  return EXIT_ERROR;
}
