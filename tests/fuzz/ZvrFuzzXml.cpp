// Reads arbitrary bytes as a game database document and as a romset description: each must
// end in a loaded database, a loaded cartridge or an error result.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/ZvrImageDatabase.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrResult.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  Vud::Core::ImageDatabase database;
  std::istringstream document(bytes);
  database.Load(document);

  static Vud::Core::Machine machine;
  std::istringstream romset(bytes);
  try {
    machine.Load(romset, Vud::Core::FAVORED_VUD_NTSC, false, nullptr, false, nullptr, Vud::Core::Image::CARTRIDGE);
    machine.Reset(true);
    machine.Execute(nullptr, nullptr, nullptr);
  } catch (Vud::Result) {
  }
  machine.Unload();
  return 0;
}
