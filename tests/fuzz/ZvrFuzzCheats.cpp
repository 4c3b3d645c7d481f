// Reads arbitrary text as the frontend's cheat string, and sets each code it finds.

#include <cstddef>
#include <cstdint>
#include <string>

#include "api/ZvrApiCheats.hpp"
#include "api/ZvrApiEmulator.hpp"
#include "frontend/ZvrRetroCheats.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Vud::Api::Emulator emulator;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Vud::Api::Cheats cheats(emulator);
  for (const Vud::Api::Cheats::Code& code : Vud::Retro::CheatText::Parse(text.c_str())) cheats.SetCode(code);
  cheats.ClearCodes();
  return 0;
}
