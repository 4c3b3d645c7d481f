// Loads arbitrary bytes as a save state into a running machine: every input must end in a
// loaded state or an error result, a state that is refused must leave the machine's own state
// byte for byte as it was, and the machine must run a frame afterwards. The first byte picks
// the machine: a plain program, an MMC3 with its scanline counter and battery RAM, a disk with
// the project's stand-in BIOS, or a sound file with every expansion chip. The rest is a state
// when it begins like one; otherwise it is taken as edits of the machine's real state, so that
// the fuzzer reaches the components' chunks at once: a u24 length to cut it to, then
// (u24 offset, byte) groups. Bit 2 of the first byte reads the state from a stream instead
// of in place from an exact-size block, as the libretro core reads it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "ZvrProgramRunner.hpp"
#include "core/ZvrFds.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrResult.hpp"
#include "core/ZvrState.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A program that loops forever with rendering and NMI on, so that loaded states run.
Bytes Program() {
  Bytes prg(0x8000, 0xEA);
  const std::uint8_t start[] = {0xA9, 0x80, 0x8D, 0x00, 0x20, 0xA9, 0x1E, 0x8D, 0x01, 0x20, 0x4C, 0x0A, 0x80};
  for (std::size_t n = 0; n < sizeof start; ++n) prg[n] = start[n];
  prg[0x7F00] = 0x40;  // rti
  const std::uint8_t vectors[] = {0x00, 0xFF, 0x00, 0x80, 0x00, 0xFF};
  for (std::size_t n = 0; n < sizeof vectors; ++n) prg[0x7FFA + n] = vectors[n];
  return prg;
}

Bytes Mmc3WithBattery() {
  Bytes image = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/board_mmc3.vud");
  image.at(6) |= 0x02;
  return image;
}

// VRC6, VRC7, the disk system's voice, MMC5, Namcot 163 and Sunsoft 5B at once.
Bytes SoundFileWithEveryChip() {
  Bytes image = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/nsf_mix.bin");
  image.at(0x7B) = 0x3F;
  return image;
}

Bytes DiskWithBios() {
  const Bytes bios = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/fds_bios.bin");
  std::istringstream stream(std::string(bios.begin(), bios.end()));
  if (Vud::Core::Fds::SetBios(&stream) != Vud::Success) __builtin_trap();
  return Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/fds_disk.bin");
}

// One machine with its image, run a few frames in, and the state it had then.
struct Game {
  explicit Game(const Bytes& image) {
    std::istringstream stream(std::string(image.begin(), image.end()));
    if (Vud::Failed(machine.Load(stream, Vud::Core::FAVORED_FAMICOM, false, nullptr, false, nullptr,
                                 Vud::Core::Image::UNKNOWN)))
      __builtin_trap();
    machine.Reset(true);
    if (auto* disk = dynamic_cast<Vud::Core::Fds*>(machine.image)) disk->InsertDisk(0, 0);
    for (int n = 0; n < 10; ++n) machine.Execute(nullptr, nullptr, nullptr);
    start = Save();
  }

  std::string Save() const {
    std::stringstream stream;
    Vud::Core::State::Saver saver(&stream, false, false);
    machine.SaveState(saver);
    return stream.str();
  }

  // As the API loads a user's state: throws the loader's result, false when refused.
  bool Load(const std::string& bytes, bool fromStream = true) {
    if (fromStream) {
      std::stringstream stream(bytes);
      Vud::Core::State::Loader loader(&stream, true);
      return machine.LoadState(loader, true);
    }
    const Bytes block(bytes.begin(), bytes.end());
    Vud::Core::State::Loader loader(block.data(), block.size(), true);
    return machine.LoadState(loader, true);
  }

  Vud::Core::Machine machine;
  std::string start;
};

std::uint32_t Read24(const std::uint8_t* data) { return data[0] | data[1] << 8 | std::uint32_t{data[2]} << 16; }

std::string Edited(const std::string& state, const std::uint8_t* data, std::size_t size) {
  if (size < 3) return state;
  std::string edited = state.substr(0, Read24(data) % (state.size() + 1));
  for (std::size_t at = 3; at + 4 <= size && !edited.empty(); at += 4)
    edited[Read24(data + at) % edited.size()] = static_cast<char>(data[at + 3]);
  return edited;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<Game> games[] = {
      std::make_unique<Game>(Zvr::Test::ProgramRunner::NromImage(Program())),
      std::make_unique<Game>(Mmc3WithBattery()), std::make_unique<Game>(DiskWithBios()),
      std::make_unique<Game>(SoundFileWithEveryChip())};
  if (size == 0) return 0;
  Game& game = *games[data[0] % (sizeof games / sizeof games[0])];
  const bool fromStream = (data[0] & 0x04) != 0;
  ++data;
  --size;

  // Every input starts from the same moment, whatever the last one left behind.
  game.machine.Reset(true);
  try {
    if (!game.Load(game.start)) __builtin_trap();
  } catch (Vud::Result) {
    __builtin_trap();
  }
  const std::string before = game.Save();

  const std::string bytes(reinterpret_cast<const char*>(data), size);
  bool loaded = false;
  try {
    loaded = game.Load(bytes.compare(0, 4, before, 0, 4) == 0 ? bytes : Edited(before, data, size), fromStream);
  } catch (Vud::Result) {
  }
  if (!loaded && game.Save() != before) __builtin_trap();
  game.machine.Execute(nullptr, nullptr, nullptr);
  return 0;
}
