// Loads arbitrary bytes as a disk image with the project's stand-in BIOS in place, inserts the
// first side and runs frames, so the drive reads whatever the image holds.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "core/ZvrFds.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrResult.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool biosLoaded = [] {
    const std::vector<std::uint8_t> bios = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/fds_bios.bin");
    std::istringstream stream(std::string(bios.begin(), bios.end()));
    return Vud::Core::Fds::SetBios(&stream) == Vud::Success;
  }();
  if (!biosLoaded) __builtin_trap();

  static Vud::Core::Machine machine;
  std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
  try {
    machine.Load(stream, Vud::Core::FAVORED_FAMICOM, false, nullptr, false, nullptr, Vud::Core::Image::DISK);
    machine.Reset(true);
    if (auto* disk = dynamic_cast<Vud::Core::Fds*>(machine.image)) disk->InsertDisk(0, 0);
    machine.Reset(true);
    for (int frame = 0; frame < 20; ++frame) machine.Execute(nullptr, nullptr, nullptr);
  } catch (Vud::Result) {
  }
  machine.Unload();
  return 0;
}
