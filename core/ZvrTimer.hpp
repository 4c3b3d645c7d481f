#pragma once
// The timing of cartridge IRQ counters. The board supplies a unit, any type with
// bool Clock() (true: raise the IRQ now) and void Reset(bool hard); a timer holds it by
// value, or by reference when the unit type is a reference (one unit shared by two timers).
//
// M2 counts CPU cycles: it catches up after every instruction through a CPU hook, clocking
// the unit at the exact stamps it fell due. A unit that can also say how far off its next IRQ
// is and take many clocks at once,
//   std::uint32_t ClocksUntilIrq() const  (1: the next clock raises it; NEVER: as it stands, none)
//   void Advance(std::uint32_t clocks)    (clocks at most ClocksUntilIrq())
// needs no hook: the timer then sleeps until the CPU reaches the cycle of that IRQ and catches
// up only there, on register accesses (Update) and at the end of the frame, with the same IRQ
// cycles and the same unit as the stepped count wherever it is looked at: states are taken
// between frames, after the frame-end catch-up. A12 counts rising edges of the picture unit's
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

// Whether M2 units that can be scheduled are clocked cycle by cycle instead, as the units
// without the interface are: ZVR_STEPPED_M2=1 in the environment, read once, or the setter,
// which takes effect at the next reset. The two ways must agree to the cycle.
bool SteppedM2();
void SetSteppedM2(bool stepped);

template <typename Unit, typename = void>
struct Schedulable : std::false_type {};

template <typename Unit>
struct Schedulable<Unit, std::void_t<decltype(std::declval<const Unit&>().ClocksUntilIrq()),
                                     decltype(std::declval<Unit&>().Advance(1u))>> : std::true_type {};

constexpr std::uint32_t NEVER = 0xFFFFFFFF;

template <typename Unit, std::uint32_t Divider = 1>
class M2 {
  static_assert(Divider >= 1 && Divider <= 8, "the CPU's clock table covers one to eight cycles");

  using Value = typename std::remove_reference<Unit>::type;
  static constexpr bool SCHEDULABLE = Schedulable<Value>::value;

public:
  template <typename... UnitArguments>
  explicit M2(Cpu& c, UnitArguments&&... arguments)
      : cpu(c), unit(std::forward<UnitArguments>(arguments)...) {}

  void Reset(bool hard, bool connect) {
    count = 0;
    connected = connect;
    unit.Reset(hard);
    scheduled = SCHEDULABLE && !SteppedM2();
    if (scheduled) {
      cpu.AddTimer({this, &Rebase, &Resynchronise, &CatchUp_Signaled});
      cpu.ScheduleTimer(0);
    } else {
      cpu.AddHook(Hook(this, &Hook_Signaled));
      cpu.AddTimer({this, &Rebase, &Resynchronise, nullptr});
    }
  }

  bool Connected() const { return connected; }
  void Connect(bool connect) { connected = connect; }

  // Before a CPU access reads or changes the unit, so that the cycles before it count with the
  // old state. A scheduled timer asks to look again after the instruction, when the change
  // is made.
  void Update() {
    if constexpr (SCHEDULABLE) {
      if (scheduled) {
        CatchUp(cpu.GetCycles());
        cpu.ScheduleTimer(cpu.GetCycles());
        return;
      }
    }
    Step();
  }

  // At the end of a frame, after the CPU restarted its count. A scheduled timer looks again as
  // the next frame starts: a board may change its unit at the frame's end without Update.
  void VSync() {
    const std::uint32_t frame = cpu.GetFrameCycles();
    count = count > frame ? count - frame : 0;
    if (scheduled) cpu.ScheduleTimer(0);
  }

  // After the CPU's state was loaded. A state holds no stamp of the timer's own: it is taken
  // between instructions, where the catch-up left the next clock on the CPU's next cycle. With
  // a divider the phase of the clock groups is the board's to restore (SetPhase).
  // A scheduled timer looks again once the rest of the state, its unit too, is in.
  void Resync() {
    count = cpu.GetCycles() + cpu.GetClock();
    if (scheduled) cpu.ScheduleTimer(cpu.GetCycles());
  }

  // CPU cycles until the next clock: with a divider above one, the phase a state keeps.
  std::uint32_t GetPhase() const {
    const std::uint32_t now = cpu.GetCycles();
    return count > now ? (count - now) / cpu.GetClock() : 0;
  }
  void SetPhase(std::uint32_t cycles) {
    count = cpu.GetCycles() + (cycles < Divider ? cycles : Divider) * cpu.GetClock();
    if (scheduled) cpu.ScheduleTimer(cpu.GetCycles());
  }

  typename std::remove_reference<Unit>::type& GetUnit() { return unit; }
  const typename std::remove_reference<Unit>::type& GetUnit() const { return unit; }

  static void Hook_Signaled(void* timer) { static_cast<M2*>(timer)->Step(); }

private:
  static void Rebase(void* timer) { static_cast<M2*>(timer)->VSync(); }
  static void Resynchronise(void* timer) { static_cast<M2*>(timer)->Resync(); }
  // The stepped count: one clock at a time up to the CPU's count.
  void Step() {
    while (count <= cpu.GetCycles()) {
      if (connected && unit.Clock())
        cpu.DoIRQ(Cpu::IRQ_EXT, count + cpu.GetClock(2));
      count += cpu.GetClock(Divider);
    }
  }

  static void CatchUp_Signaled(void* timer) {
    M2& self = *static_cast<M2*>(timer);
    self.CatchUp(self.cpu.GetCycles());
    self.Schedule();
  }

  // Applies every clock due by now, raising the IRQ at the stamps the stepped count does.
  void CatchUp(std::uint32_t now) {
    if constexpr (SCHEDULABLE) {
      if (count > now) return;
      const std::uint32_t step = cpu.GetClock(Divider);
      std::uint32_t clocks = (now - count) / step + 1;
      if (!connected) {
        count += clocks * step;
        return;
      }
      while (clocks) {
        const std::uint32_t due = unit.ClocksUntilIrq();
        if (due > clocks) {
          unit.Advance(clocks);
          count += clocks * step;
          return;
        }
        unit.Advance(due);
        count += (due - 1) * step;
        cpu.DoIRQ(Cpu::IRQ_EXT, count + cpu.GetClock(2));
        count += step;
        clocks -= due;
      }
    }
  }

  // Asks the CPU for a catch-up at the clock that raises the next IRQ.
  void Schedule() {
    if constexpr (SCHEDULABLE) {
      if (!connected) return;
      const std::uint32_t due = unit.ClocksUntilIrq();
      if (due == NEVER) return;
      const std::uint64_t stamp = count + std::uint64_t{due - 1} * cpu.GetClock(Divider);
      cpu.ScheduleTimer(stamp < Cpu::NONE ? static_cast<std::uint32_t>(stamp) : Cpu::NONE - 1);
    }
  }

  std::uint32_t count = 0;
  bool connected = false;
  bool scheduled = false;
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
    cpu.AddTimer({this, &Rebase, nullptr, nullptr});
  }

  // Becomes the picture unit's address-line hook, taking the line's level as it is now; for
  // counters that can switch to another clock and back.
  void Attach() {
    ppu.SetA12Hook(Io::Line(this, &Line_Signaled), Io::Line(this, &Rise_Signaled), Hold);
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
