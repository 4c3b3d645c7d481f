// Loads arbitrary bytes as a disk image with a reader BIOS of the project's own in place,
// inserts the first side and runs frames until the BIOS has read the side twice (block 1, the
// file count, every file header and file the count promises, with a file appended between the
// passes) or a frame budget is spent, so the drive reads whatever the image holds. The
// contents of every side are analysed too.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "api/ZvrApiFds.hpp"
#include "core/ZvrFds.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrResult.hpp"

namespace {

// Where the reader BIOS marks that both passes are over, and the mark.
constexpr std::uint32_t DONE_ADDRESS = 0x0301;
constexpr std::uint32_t DONE = 0xA5;
// Two passes over a side with little on it take about 70 frames; a side whose files fill it
// stops here, some 0.1 s of this build's time.
constexpr int FRAME_BUDGET = 150;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool biosLoaded = [] {
    const std::vector<std::uint8_t> bios = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/fds_reader_bios.bin");
    std::istringstream stream(std::string(bios.begin(), bios.end()));
    return Vud::Core::Fds::SetBios(&stream) == Vud::Success;
  }();
  if (!biosLoaded) __builtin_trap();

  static Vud::Core::Machine machine;
  std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
  try {
    machine.Load(stream, Vud::Core::FAVORED_FAMICOM, false, nullptr, false, nullptr, Vud::Core::Image::DISK);
    machine.Reset(true);
    if (auto* disk = dynamic_cast<Vud::Core::Fds*>(machine.image)) {
      for (std::uint32_t side = 0; side < disk->NumSides(); ++side) {
        Vud::Api::Fds::DiskData contents;
        disk->GetDiskData(side, contents);
      }
      disk->InsertDisk(0, 0);
    }
    machine.Reset(true);
    for (int frame = 0; frame < FRAME_BUDGET && machine.cpu.Peek(DONE_ADDRESS) != DONE; ++frame)
      machine.Execute(nullptr, nullptr, nullptr);
  } catch (Vud::Result) {
  }
  machine.Unload();
  return 0;
}
