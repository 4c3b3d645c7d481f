#pragma once
// The timing of cartridge IRQ counters. The board supplies a unit, any type with
// bool Clock() (true: raise the IRQ now) and void Reset(bool hard); a timer holds it by
// value, or by reference when the unit type is a reference (one unit shared by two timers).
//
// M2 counts CPU cycles: it catches up after every instruction through a CPU hook, clocking
// the unit at the exact stamps it fell due. A12 counts rising edges of the picture unit's
// address line A12, which the picture unit finds as it puts addresses on its bus and reports
// one by one (with exact A12 on, the timer sees every address and finds them itself).

#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/ZvrCpu.hpp"
#include "core/ZvrIoPort.hpp"
#include "core/ZvrPpu.hpp"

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
    cpu.AddTimer({this, &Rebase, &Resynchronise});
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

  // After the CPU's state was loaded. A state holds no stamp of the timer's own: it is taken
  // between instructions, where the catch-up left the next clock on the CPU's next cycle. With
  // a divider the phase of the clock groups is the board's to restore (SetPhase).
  void Resync() { count = cpu.GetCycles() + cpu.GetClock(); }

  // CPU cycles until the next clock: with a divider above one, the phase a state keeps.
  std::uint32_t GetPhase() const {
    const std::uint32_t now = cpu.GetCycles();
    return count > now ? (count - now) / cpu.GetClock() : 0;
  }
  void SetPhase(std::uint32_t cycles) { count = cpu.GetCycles() + (cycles < Divider ? cycles : Divider) * cpu.GetClock(); }

  typename std::remove_reference<Unit>::type& GetUnit() { return unit; }
  const typename std::remove_reference<Unit>::type& GetUnit() const { return unit; }

  static void Hook_Signaled(void* timer) { static_cast<M2*>(timer)->Update(); }

private:
  static void Rebase(void* timer) { static_cast<M2*>(timer)->VSync(); }
  static void Resynchronise(void* timer) { static_cast<M2*>(timer)->Resync(); }

  std::uint32_t count = 0;
  bool connected = false;
  Cpu& cpu;
  Unit unit;
};

// Hold: picture-unit dots after a rising edge during which further rises are ignored (0: no
// filter). Delay: CPU cycles from the edge to the IRQ.
template <typename Unit, std::uint32_t Hold, std::uint32_t Delay>
class A12 {
  static_assert(Delay <= 8, "the CPU's clock table covers up to eight cycles");

public:
  template <typename... UnitArguments>
  A12(Cpu& c, Ppu& p, UnitArguments&&... arguments)
      : cpu(c), ppu(p), unit(std::forward<UnitArguments>(arguments)...) {}

  void Reset(bool hard) {
    filter = 0;
    hold = Hold * ppu.GetClock();
    unit.Reset(hard);
    Attach();
    // Edges are reported as soon as the picture unit catches up: after every instruction
    // that may have carried it over an address with A12 set.
    ppu.EnableCpuSynchronization(A12_LINE);
    cpu.AddTimer({this, &Rebase, nullptr});
  }

  // Becomes the picture unit's address-line hook, taking the line's level as it is now; for
  // counters that can switch to another clock and back.
  void Attach() {
    ppu.SetA12Hook(Io::Line(this, &Line_Signaled), Io::Line(this, &Rise_Signaled));
    line = ppu.GetBusAddress() & A12_LINE;
  }

  // At the end of a frame, after the CPU restarted its count.
  void VSync() {
    const std::uint32_t frame = cpu.GetFrameCycles();
    filter = filter > frame ? filter - frame : 0;
  }

  typename std::remove_reference<Unit>::type& GetUnit() { return unit; }
  const typename std::remove_reference<Unit>::type& GetUnit() const { return unit; }

  // Every address on the bus.
  static void Line_Signaled(void* timer, std::uint32_t address, std::uint32_t cycle) {
    static_cast<A12*>(timer)->Signal(address, cycle);
  }
  // A rise, which the picture unit found itself.
  static void Rise_Signaled(void* timer, std::uint32_t, std::uint32_t cycle) { static_cast<A12*>(timer)->Rise(cycle); }

private:
  static constexpr std::uint32_t A12_LINE = 0x1000;

  static void Rebase(void* timer) { static_cast<A12*>(timer)->VSync(); }

  void Signal(std::uint32_t address, std::uint32_t cycle) {
    const std::uint32_t previous = line;
    line = address & A12_LINE;
    if (previous < line) Rise(cycle);
  }

  void Rise(std::uint32_t cycle) {
    line = A12_LINE;
    if (Hold) {
      // Every rise restarts the window, also one that the window swallows.
      const std::uint32_t window = filter;
      filter = cycle + hold;
      if (cycle < window)
        return;
    }

    if (unit.Clock())
      cpu.DoIRQ(Cpu::IRQ_EXT, cycle + DelayClocks());
  }

  std::uint32_t DelayClocks() const {
    if constexpr (Delay == 0)
      return 0;
    else
      return cpu.GetClock(Delay);
  }

  std::uint32_t line = 0;
  Cpu& cpu;
  Ppu& ppu;
  std::uint32_t filter = 0;
  std::uint32_t hold = 0;
  Unit unit;
};

}  // namespace Timer
}  // namespace Core
}  // namespace Vud
