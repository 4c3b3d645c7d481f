// Loads arbitrary bytes as a save state into a running machine: every input must end in a
// loaded state or an error result, and the machine must run a frame afterwards. An input that
// does not begin like a state is taken as edits of a real one, so that the fuzzer reaches the
// components' chunks at once: a u16 length to cut it to, then (u16 offset, byte) pairs.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrSaveStateHarness.hpp"

namespace {

// A program that loops forever with rendering and NMI on, so that loaded states run.
std::vector<std::uint8_t> Program() {
  std::vector<std::uint8_t> prg(0x8000, 0xEA);
  const std::uint8_t start[] = {0xA9, 0x80, 0x8D, 0x00, 0x20, 0xA9, 0x1E, 0x8D, 0x01, 0x20, 0x4C, 0x0A, 0x80};
  for (std::size_t n = 0; n < sizeof start; ++n) prg[n] = start[n];
  prg[0x7F00] = 0x40;  // rti
  const std::uint8_t vectors[] = {0x00, 0xFF, 0x00, 0x80, 0x00, 0xFF};
  for (std::size_t n = 0; n < sizeof vectors; ++n) prg[0x7FFA + n] = vectors[n];
  return prg;
}

std::string Edited(const std::string& state, const std::uint8_t* data, std::size_t size) {
  if (size < 2) return state;
  std::string edited = state.substr(0, (data[0] | data[1] << 8) % (state.size() + 1));
  for (std::size_t at = 2; at + 3 <= size && !edited.empty(); at += 3)
    edited[(data[at] | data[at + 1] << 8) % edited.size()] = static_cast<char>(data[at + 2]);
  return edited;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Vud::Core::Testing::Console console(Zvr::Test::ProgramRunner::NromImage(Program()));
  static const std::string state = [] {
    for (int n = 0; n < 10; ++n) console.Frame();
    return console.Save();
  }();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    console.Load(bytes.compare(0, 4, state, 0, 4) == 0 ? bytes : Edited(state, data, size));
  } catch (Vud::Result) {
  }
  console.Frame();
  console.machine->Reset(true);
  return 0;
}
