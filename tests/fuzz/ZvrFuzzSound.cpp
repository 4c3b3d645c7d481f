// Loads arbitrary bytes as a sound file and plays frames of its starting song, with the
// expansion chips it names.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/ZvrMachine.hpp"
#include "core/ZvrNsf.hpp"
#include "core/ZvrResult.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Vud::Core::Machine machine;
  std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
  try {
    machine.Load(stream, Vud::Core::FAVORED_VUD_NTSC, false, nullptr, false, nullptr, Vud::Core::Image::SOUND);
    machine.Reset(true);
    static_cast<Vud::Core::Nsf*>(machine.image)->PlaySong();
    for (int frame = 0; frame < 10; ++frame) machine.Execute(nullptr, nullptr, nullptr);
  } catch (Vud::Result) {
  }
  machine.Unload();
  return 0;
}
