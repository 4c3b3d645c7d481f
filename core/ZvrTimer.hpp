#pragma once
// The timing of cartridge IRQ counters. The board supplies a unit, any type with
// bool Clock() (true: raise the IRQ now) and void Reset(bool hard); a timer holds it by
// value, or by reference when the unit type is a reference (one unit shared by two timers).
//
// M2 counts CPU cycles: it catches up after every instruction through a CPU hook, clocking
// the unit at the exact stamps it fell due.

#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/ZvrCpu.hpp"
#include "core/ZvrIoPort.hpp"

namespace Vud {
namespace Core {
namespace Timer {

template <typename Unit, std::uint32_t Divider = 1>
class M2 {
  static_assert(Divider >= 1 && Divider <= 8, "the CPU's clock table covers one to eight cycles");

public:
  template <typename... UnitArguments>
  explicit M2(Cpu& c, UnitArguments&&... arguments)
      : cpu(c), unit(std::forward<UnitArguments>(arguments)...) {}

  void Reset(bool hard, bool connect) {
    count = 0;
    connected = connect;
    unit.Reset(hard);
    cpu.AddHook(Hook(this, &Hook_Signaled));
  }

  bool Connected() const { return connected; }
  void Connect(bool connect) { connected = connect; }

  // Before a CPU write changes the unit, so that the cycles before it count with the old state.
  void Update() {
    while (count <= cpu.GetCycles()) {
      if (connected && unit.Clock())
        cpu.DoIRQ(Cpu::IRQ_EXT, count + cpu.GetClock(2));
      count += cpu.GetClock(Divider);
    }
  }

  // At the end of a frame, after the CPU restarted its count.
  void VSync() {
    const std::uint32_t frame = cpu.GetFrameCycles();
    count = count > frame ? count - frame : 0;
  }

  typename std::remove_reference<Unit>::type& GetUnit() { return unit; }
  const typename std::remove_reference<Unit>::type& GetUnit() const { return unit; }

  static void Hook_Signaled(void* timer) { static_cast<M2*>(timer)->Update(); }

private:
  std::uint32_t count = 0;
  bool connected = false;
  Cpu& cpu;
  Unit unit;
};

}  // namespace Timer
}  // namespace Core
}  // namespace Vud
