// Applies arbitrary bytes as an IPS or UPS patch to a cartridge image of the fixtures, with the
// patch's checksums tested on even sizes and bypassed on odd ones.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrFileBytes.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrResult.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::uint8_t> image = Zvr::Tools::ReadFileBytes(ZVR_FIXTURE_DIR "/board_mmc3.vud");
  if (image.empty()) __builtin_trap();

  static Vud::Core::Machine machine;
  std::istringstream stream(std::string(image.begin(), image.end()));
  std::istringstream patch(std::string(reinterpret_cast<const char*>(data), size));
  try {
    Vud::Result patchResult = Vud::Success;
    machine.Load(stream, Vud::Core::FAVORED_VUD_NTSC, false, &patch, size & 1, &patchResult,
                 Vud::Core::Image::CARTRIDGE);
    machine.Reset(true);
    for (int frame = 0; frame < 2; ++frame) machine.Execute(nullptr, nullptr, nullptr);
  } catch (Vud::Result) {
  }
  machine.Unload();
  return 0;
}
