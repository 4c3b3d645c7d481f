#pragma once
// What a run of frames leaves behind, to the cycle: every change of the cartridge IRQ line and
// the machine's whole state after each frame. Two runs from one state must record alike.

#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/ZvrCpu.hpp"
#include "core/ZvrCrc32.hpp"
#include "core/ZvrMachine.hpp"
#include "core/ZvrState.hpp"

namespace ZvrTest {

// Notes every change of the cartridge IRQ line after the instruction that made it.
class IrqLineRecorder {
 public:
  explicit IrqLineRecorder(Vud::Core::Cpu& c) : cpu(c), line(c.GetIRQ() & Vud::Core::Cpu::IRQ_EXT) {
    cpu.AddHook(Vud::Core::Hook(this, &Hook_Signaled));
  }
  ~IrqLineRecorder() { cpu.RemoveHook(Vud::Core::Hook(this, &Hook_Signaled)); }
  IrqLineRecorder(const IrqLineRecorder&) = delete;
  IrqLineRecorder& operator=(const IrqLineRecorder&) = delete;

  // Master clocks since power-on, the new level in bit 0.
  std::vector<std::uint64_t> changes;

 private:
  static void Hook_Signaled(void* recorder) {
    IrqLineRecorder& self = *static_cast<IrqLineRecorder*>(recorder);
    const std::uint32_t now = self.cpu.GetIRQ() & Vud::Core::Cpu::IRQ_EXT;
    if (now == self.line) return;
    self.line = now;
    self.changes.push_back((self.cpu.GetTicks() + self.cpu.GetCycles()) << 1 | (now ? 1 : 0));
  }

  Vud::Core::Cpu& cpu;
  std::uint32_t line;
};

struct IrqRecord {
  std::vector<std::uint32_t> states;  // CRC of the machine's state after each frame
  std::vector<std::uint64_t> irqLine;

  bool operator==(const IrqRecord& other) const { return states == other.states && irqLine == other.irqLine; }
};

inline std::ostream& operator<<(std::ostream& out, const IrqRecord& record) {
  out << "line changes:";
  for (const std::uint64_t change : record.irqLine) out << " " << (change >> 1) << (change & 1 ? "+" : "-");
  out << "; states:";
  for (const std::uint32_t state : record.states) out << " " << std::hex << state << std::dec;
  return out;
}

// Runs frames frames through runFrame, which runs one and may write to the machine after it.
inline IrqRecord RecordFrames(Vud::Core::Machine& machine, std::uint32_t frames,
                              const std::function<void()>& runFrame) {
  IrqLineRecorder recorder(machine.cpu);
  IrqRecord record;
  for (std::uint32_t frame = 0; frame < frames; ++frame) {
    runFrame();
    std::stringstream stream;
    Vud::Core::State::Saver saver(&stream, false, false);
    machine.SaveState(saver);
    const std::string state = stream.str();
    record.states.push_back(Vud::Core::Crc32::Compute(state.data(), state.size()));
  }
  record.irqLine = std::move(recorder.changes);
  return record;
}

}  // namespace ZvrTest
