/*
 * Runs the processor one frame at a time and keeps its registers, ports, interrupts and save
 * state. ExecuteFrame chooses a loop by the hooks and timers present; each loop steps instructions
 * until cycles.nextEvent, then Clock serves timers, sound unit and interrupts and sets the next
 * mark. Stamps are master clocks of the current frame, and EndFrame moves them into the next one
 * by subtracting the frame length. Memory goes through the port map, over which Linker stacks
 * handlers by level. Reset must come before any mapping, linking or hooking, and Boot after the
 * reset vector is mapped.
 */
#include "core/ZvrCpu.hpp"

#include <cstdlib>
#include <cstring>

#include "api/ZvrApiUser.hpp"
#include "core/ZvrState.hpp"

namespace Vud {
namespace Core {

// Shared by all Cpu objects, so resetting one lets every one of them report again.
std::uint32_t Cpu::logged = 0;

namespace {

// base / divider is the master clock in Hz, and clocksPerCycle brings it down to the CPU rate:
// 236250000 / 11 / 12 is about 1.79 MHz.
struct ModelClock {
  std::uint32_t clocksPerCycle;
  std::uint32_t base;
  std::uint32_t divider;
  std::uint32_t fps;
};

// By CpuModel: RP2A03 (NTSC), RP2A07 (PAL), Dendy.
constexpr ModelClock modelClocks[3] = {
    {12, 236250000, 11, 60},
    {16, 212813700, 8, 50},
    {15, 212813700, 8, 50},
};

const ModelClock& ClockOf(std::uint32_t model) { return modelClocks[model < 3 ? model : 0]; }

constexpr std::uint32_t CHUNK_REG = AsciiId<'R', 'E', 'G'>::V;
constexpr std::uint32_t CHUNK_RAM = AsciiId<'R', 'A', 'M'>::V;
constexpr std::uint32_t CHUNK_FRM = AsciiId<'F', 'R', 'M'>::V;
constexpr std::uint32_t CHUNK_CLK = AsciiId<'C', 'L', 'K'>::V;

// Bits of byte 0 of the "FRM" sub-chunk.
constexpr std::uint32_t FRM_NMI = 0x01;
constexpr std::uint32_t FRM_IRQ_FRAME = 0x02;
constexpr std::uint32_t FRM_IRQ_DMC = 0x04;
constexpr std::uint32_t FRM_IRQ_EXT = 0x08;
constexpr std::uint32_t FRM_LINES = FRM_IRQ_FRAME | FRM_IRQ_DMC | FRM_IRQ_EXT;
constexpr std::uint32_t FRM_DENDY = 0x20;
constexpr std::uint32_t FRM_JAMMED = 0x40;
constexpr std::uint32_t FRM_PAL = 0x80;
// A state with both bits set matches neither test in LoadState and loads as RP2A03.
constexpr std::uint32_t FRM_MODEL = FRM_DENDY | FRM_PAL;

constexpr std::uint32_t BitIf(bool condition, std::uint32_t bit) { return condition ? bit : 0; }

}  // namespace

// Flags -----------------------------------------------------------------------------------------

std::uint32_t Cpu::Flags::Pack() const {
  // c, i and d already sit at their P positions, so they are just ORed in. N comes from bit 7 or
  // bit 8 of nz and Z from an empty low byte: nz = 0x100 gives N and Z together, which no plain
  // 8-bit result could. Bit 4 stays clear.
  return c | i | d | 0x20 | ((nz | nz >> 1) & 0x80) | ((nz & 0xFF) ? 0 : 0x02) | (v ? 0x40 : 0);
}

void Cpu::Flags::Unpack(std::uint32_t p) {
  // Bit 8 carries N without touching the low byte; bit 1 is set to make that byte non-zero when Z
  // is clear. P = 0x80 gives 0x102, P = 0x82 gives 0x100.
  nz = (p & 0x80) << 1 | (~p & 0x02);
  c = p & 0x01;
  v = p & 0x40;
  i = p & 0x04;
  d = p & 0x08;
}

void Cpu::Cycles::UpdateTable(std::uint32_t model) {
  // The largest entry is 8 * 16 = 128, so a byte is enough.
  for (std::uint32_t n = 0; n < 8; ++n) clock[n] = static_cast<std::uint8_t>((n + 1) * ClockOf(model).clocksPerCycle);
}

// Hooks -----------------------------------------------------------------------------------------

Cpu::Hooks::Hooks() : hooks(new Hook[2]), size(0), capacity(2) {}

Cpu::Hooks::~Hooks() { delete[] hooks; }

// A hook already present is ignored, so adding it twice does not make it run twice. The array
// grows by one when full, and the old one is freed only after the copy is complete.
void Cpu::Hooks::Add(const Hook& hook) {
  for (std::uint32_t n = 0; n < size; ++n) {
    if (hooks[n] == hook) return;
  }
  if (size == capacity) {
    Hook* const grown = new Hook[capacity + 1U];
    for (std::uint32_t n = 0; n < size; ++n) grown[n] = hooks[n];
    delete[] hooks;
    hooks = grown;
    ++capacity;
  }
  hooks[size++] = hook;
}

void Cpu::Hooks::Remove(const Hook& hook) {
  for (std::uint32_t n = 0; n < size; ++n) {
    if (hooks[n] == hook) {
      // Closing the gap by shifting keeps the remaining hooks in their order of execution. With
      // size already lowered, n + 1 reaches at most the old last entry.
      for (--size; n < size; ++n) hooks[n] = hooks[n + 1];
      return;
    }
  }
}

void Cpu::AddTimer(const TimerLink& link) {
  // Only the timer pointer identifies a link; a second link with other callbacks for the same
  // timer changes nothing.
  for (const TimerLink& timer : timers) {
    if (timer.timer == link.timer) return;
  }
  timers.push_back(link);
}

void Cpu::RemoveTimer(const void* timer) {
  for (auto link = timers.begin(); link != timers.end(); ++link) {
    if (link->timer == timer) {
      timers.erase(link);
      return;
    }
  }
}

// Linker ----------------------------------------------------------------------------------------

const Io::Port* Cpu::Linker::Add(std::uint32_t address, std::uint32_t level, const Io::Port& port, IoMap& map) {
  // Entries of one address stand together, highest level first, and end in a level 0 terminal that
  // keeps the port found in the map before the first link. The map itself holds the top entry's
  // port. level must be at least 1, since level 0 is what stops the walk below.
  Chain* const entry = new Chain{port, address, level, nullptr};

  Chain* previous = nullptr;
  Chain* first = chain;
  while (first && first->address != address) {
    previous = first;
    first = first->next;
  }

  if (!first) {
    Chain* terminal;
    try {
      terminal = new Chain{map[address], address, 0, nullptr};
    } catch (...) {
      // The new entry is not in the chain yet, so nothing else would free it.
      delete entry;
      throw;
    }
    entry->next = terminal;
    map[address] = port;
    if (previous)
      previous->next = entry;
    else
      chain = entry;
    return &terminal->port;
  }

  // The newcomer becomes the top entry: it goes into the map and forwards to the former top.
  if (first->level < level) {
    entry->next = first;
    if (previous)
      previous->next = entry;
    else
      chain = entry;
    map[address] = port;
    return &first->port;
  }

  // Equal levels do not stop the walk: a newcomer goes below its peers. Splice in by swapping
  // contents, so that every forward pointer handed out earlier stays valid.
  Chain* below = first->next;
  while (below->level >= level) below = below->next;
  // With levels 9 and 5 linked, adding 7 stops at the node of 5. That node then holds 7 and the
  // new one holds 5, so the pointer given to 9 now leads to 7.
  Chain old = *below;
  *below = *entry;
  below->next = entry;
  *entry = old;
  return &entry->port;
}

// Takes out the highest link of this port at the address; a port that is not linked there is
// ignored. A terminal never matches, because of its level, so the node found has a successor to
// take over.
void Cpu::Linker::Remove(std::uint32_t address, const Io::Port& port, IoMap& map) {
  Chain* previous = nullptr;
  Chain* node = chain;
  while (node && !(node->address == address && node->level != 0 && node->port == port)) {
    previous = node;
    node = node->next;
  }
  if (!node) return;

  // The node takes over its successor, so a higher entry's forward pointer now reaches the
  // next lower level.
  Chain* const successor = node->next;
  *node = *successor;
  delete successor;

  // Only when the removed port was the visible one does the next lower port come into view; a link
  // further down leaves the map alone.
  if (map[address] == port) map[address] = node->port;

  // Another link above or below still needs the terminal. Otherwise the node now is the terminal,
  // with its port back in the map, and can go.
  if (node->level != 0 || (previous && previous->address == address)) return;

  if (previous)
    previous->next = node->next;
  else
    chain = node->next;
  delete node;
}

// Frees the entries without restoring the map, so the caller has to refill the map afterwards, as
// Reset does.
void Cpu::Linker::Clear() {
  while (chain) {
    Chain* const next = chain->next;
    delete chain;
    chain = next;
  }
}

// Default ports ---------------------------------------------------------------------------------

std::uint32_t Cpu::Peek_Nop(void*, std::uint32_t address) { return address >> 8; }

// Writes to an idle address vanish, while Peek_Nop answers with the address's high byte: 0x5123
// reads as 0x51.
void Cpu::Poke_Nop(void*, std::uint32_t, std::uint32_t) {}

// N is the number of the mirror: 0x0805 in mirror 1 is RAM index 5. The subtracted part is a
// multiple of 0x800, so the mask alone decides the index.
template <std::uint32_t N>
std::uint32_t Cpu::Peek_Ram(void* ram, std::uint32_t address) {
  return static_cast<const std::uint8_t*>(ram)[(address - N * RAM_SIZE) & (RAM_SIZE - 1)];
}

template <std::uint32_t N>
void Cpu::Poke_Ram(void* ram, std::uint32_t address, std::uint32_t data) {
  static_cast<std::uint8_t*>(ram)[(address - N * RAM_SIZE) & (RAM_SIZE - 1)] = static_cast<std::uint8_t>(data);
}

// Serves the 0x100 entries above 0xFFFF, which let pc or an indexed address run past the top
// without a check on each access. With pc at 0x10000 this sets pc to 0 and reads RAM byte 0;
// Fetch8 then moves on to 1.
std::uint32_t Cpu::Peek_Overflow(void* component, std::uint32_t address) {
  Cpu& cpu = *static_cast<Cpu*>(component);
  cpu.pc &= 0xFFFF;
  return cpu.ram.mem[address & (RAM_SIZE - 1)];
}

void Cpu::Poke_Overflow(void* component, std::uint32_t address, std::uint32_t data) {
  Cpu& cpu = *static_cast<Cpu*>(component);
  cpu.pc &= 0xFFFF;
  cpu.ram.mem[address & (RAM_SIZE - 1)] = static_cast<std::uint8_t>(data);
}

// With nothing mapped over the reset vector the CPU spins on $FFFC.
std::uint32_t Cpu::Peek_Jam_1(void* component, std::uint32_t) {
  Cpu& cpu = *static_cast<Cpu*>(component);
  // Fetch8 adds one after the read, which puts pc back on $FFFC.
  cpu.pc = (cpu.pc - 1) & 0xFFFF;
  return 0xFC;
}

// High byte to Peek_Jam_1's low byte, so Boot arrives at 0xFFFC.
std::uint32_t Cpu::Peek_Jam_2(void*, std::uint32_t) { return 0xFF; }

void Cpu::MapPowered() {
  Map(0x0000, 0x07FF, Io::Port(ram.mem, &Peek_Ram<0>, &Poke_Ram<0>));
  Map(0x0800, 0x0FFF, Io::Port(ram.mem, &Peek_Ram<1>, &Poke_Ram<1>));
  Map(0x1000, 0x17FF, Io::Port(ram.mem, &Peek_Ram<2>, &Poke_Ram<2>));
  Map(0x1800, 0x1FFF, Io::Port(ram.mem, &Peek_Ram<3>, &Poke_Ram<3>));
  Map(0x2000, IoMap::SIZE - 1, Io::Port(this, &Peek_Nop, &Poke_Nop));
  // These two must follow the fill above, which covers their addresses too.
  map[0xFFFC].Set(this, &Peek_Jam_1, &Poke_Nop);
  map[0xFFFD].Set(this, &Peek_Jam_2, &Poke_Nop);
}

void Cpu::MapOff() { Map(0x0000, IoMap::SIZE - 1, Io::Port(this, &Peek_Nop, &Poke_Nop)); }

// Life cycle ------------------------------------------------------------------------------------

Cpu::Cpu()
    : pc(0),
      cycles(),
      a(0),
      x(0),
      y(0),
      sp(0),
      flags(),
      interrupt(),
      timerClock(NONE),
      opcode(0),
      jammed(0),
      model(CPU_RP2A03),
      ticks(0),
      ram(),
      apu(*this),
      map(Io::Port(this, &Peek_Nop, &Poke_Nop), Io::Port(this, &Peek_Overflow, &Poke_Overflow)),
      overclocked(false),
      overclockEnd(0) {
  // SetModel does nothing when the model is unchanged, so the default model's table has to be
  // built here.
  cycles.UpdateTable(model);
  // Off, as Reset(false, false) leaves it; the table was built that way.
  ResetState(false, false);
}

Cpu::~Cpu() = default;

// Only the cycle table follows at once; cycles.frame keeps its length until the next reset or
// SetFrameCycles.
void Cpu::SetModel(CpuModel newModel) {
  if (model != newModel) {
    model = newModel;
    cycles.UpdateTable(model);
  }
}

void Cpu::Reset(bool on, bool hard) {
  // Goes first because it drops the links without touching the map; the fill after it removes the
  // linked ports.
  ResetState(on, hard);
  if (on) {
    MapPowered();
    apu.Reset(hard);
  } else {
    MapOff();
    if (hard) apu.PowerOff();
  }
}

void Cpu::ResetState(bool on, bool hard) {
  if (!on || hard) {
    const std::uint8_t fill = ram.powerState == 1   ? 0xFF
                              : ram.powerState == 2 ? static_cast<std::uint8_t>(std::rand() & 0xFF)
                                                    : 0x00;
    std::memset(ram.mem, fill, sizeof(ram.mem));
    a = x = y = 0;
    sp = 0xFD;
    flags.nz = 1;
    flags.c = flags.v = flags.d = 0;
  } else {
    // A soft reset keeps RAM, A, X, Y and the other flags, and lowers the stack pointer by three,
    // wrapping within the page: 0x01 becomes 0xFE.
    sp = (sp - 3) & 0xFF;
  }

  opcode = 0;
  jammed = 0;
  flags.i = 4;
  ticks = 0;
  overclocked = false;
  cycles.count = cycles.offset = cycles.nextEvent = 0;
  logged = 0;
  // Holds the vector's own address only until Boot replaces it with the address stored there.
  pc = RESET_VECTOR;
  cycles.frame = model == CPU_RP2A03 ? FRAME_NTSC : FRAME_PAL;
  interrupt.Reset();
  hooks.Clear();
  timers.clear();
  timerClock = NONE;
  linker.Clear();
}

void Cpu::Boot(bool hard) {
  const std::uint32_t low = Peek(RESET_VECTOR);
  pc = low | Peek(RESET_VECTOR + 1) << 8;
  if (hard) {
    Poke(0x4017, 0x00);
    // Seven CPU cycles, 84 master clocks at 12 per cycle, stand for the reset sequence.
    cycles.count = cycles.clock[6];
  }
}

// Frame loop ------------------------------------------------------------------------------------

void Cpu::SetFrameCycles(std::uint32_t length) {
  cycles.frame = length;
  // A shorter frame must also pull in the mark, or the inner loop would run on to the old one.
  LowerMark(length);
}

void Cpu::ExecuteFrame(Sound::Output* output) {
  apu.BeginFrame(output);
  // EndFrame does not move nextEvent into the new frame, so it is worked out anew here before a
  // loop tests it.
  Clock();
  bool timed = false;
  for (const TimerLink& timer : timers) timed |= timer.catchUp != nullptr;
  // Without hooks the plain loop is enough: timerClock bounds nextEvent, and Clock runs the timers
  // on time.
  if (timed && hooks.Size()) {
    RunTimed();
    return;
  }
  switch (hooks.Size()) {
    case 0:
      Run0();
      break;
    case 1:
      Run1();
      break;
    default:
      Run2();
      break;
  }
}

inline void Cpu::Step() {
  // IsWriteCycle measures from this start and looks up the opcode, so both are stored before the
  // handler runs.
  cycles.offset = cycles.count;
  opcode = Fetch8();
  void (Cpu::*const handler)() = opcodes[opcode];
  (this->*handler)();
}

void Cpu::RunTimers() {
  // Cleared before the callbacks, since ScheduleTimer only ever lowers it; clearing it afterwards
  // would lose their new requests.
  timerClock = NONE;
  for (const TimerLink& timer : timers) {
    if (timer.catchUp) timer.catchUp(timer.timer);
  }
}

void Cpu::Run0() {
  do {
    do {
      Step();
    } while (cycles.count < cycles.nextEvent);
    Clock();
  } while (cycles.count < cycles.frame);
}

void Cpu::Run1() {
  const Hook hook = hooks.Data()[0];
  do {
    do {
      Step();
      hook.Execute();
    } while (cycles.count < cycles.nextEvent);
    Clock();
  } while (cycles.count < cycles.frame);
}

void Cpu::Run2() {
  // List and count are read once for the whole frame, so a hook must not add hooks: growth frees
  // this array.
  const Hook* const list = hooks.Data();
  const std::uint32_t count = hooks.Size();
  do {
    do {
      Step();
      for (std::uint32_t n = 0; n < count; ++n) list[n].Execute();
    } while (cycles.count < cycles.nextEvent);
    Clock();
  } while (cycles.count < cycles.frame);
}

// With hooks and scheduled timers: a timer due after the instruction is brought up to date
// before the hooks run, where the hook of a stepped timer would have run first.
void Cpu::RunTimed() {
  const Hook* const list = hooks.Data();
  const std::uint32_t count = hooks.Size();
  do {
    do {
      Step();
      if (cycles.count >= timerClock) RunTimers();
      for (std::uint32_t n = 0; n < count; ++n) list[n].Execute();
    } while (cycles.count < cycles.nextEvent);
    Clock();
  } while (cycles.count < cycles.frame);
}

// Serves whatever is due and sets nextEvent to the earliest of sound unit, timers, frame end and
// interrupts. With a mark of 5000 and an NMI at 3000 the loop gets 3000. NONE is the largest
// value, so an idle stamp neither falls due nor wins the minimum.
void Cpu::Clock() {
  // A catch-up may raise an interrupt or ask for a new stamp, so it comes before either is looked
  // at.
  if (cycles.count >= timerClock) RunTimers();
  std::uint32_t mark = apu.Clock();
  if (mark > cycles.frame) mark = cycles.frame;
  if (mark > timerClock) mark = timerClock;

  if (cycles.count >= interrupt.nmiClock) {
    interrupt.nmiClock = NONE;
    // The NMI goes first and drops the IRQ's stamp, but the line stays recorded in interrupt.low.
    interrupt.irqClock = NONE;
    // Stored before DoISR, so that events scheduled during the sequence can still lower it.
    cycles.nextEvent = mark;
    DoISR(NMI_VECTOR);
    return;
  }

  if (mark > interrupt.nmiClock) mark = interrupt.nmiClock;

  if (cycles.count >= interrupt.irqClock) {
    interrupt.irqClock = NONE;
    cycles.nextEvent = mark;
    DoISR(IRQ_VECTOR);
    return;
  }

  if (mark > interrupt.irqClock) mark = interrupt.irqClock;
  cycles.nextEvent = mark;
}

void Cpu::EndFrame() {
  apu.EndFrame();

  // Timers and hooks must see the finished frame's time, before the stamps are shifted.
  RunTimers();
  for (std::uint32_t n = 0; n < hooks.Size(); ++n) hooks.Data()[n].Execute();

  const std::uint32_t frame = cycles.frame;
  ticks += frame;
  // The last instruction usually overshoots, and the excess carries over: a count of 357380 with a
  // frame of 357366 starts the next frame at 14.
  cycles.count -= frame;
  if (interrupt.nmiClock != NONE) interrupt.nmiClock -= frame;
  // A stamp already passed becomes 0, due at the next Clock, instead of wrapping to a distant
  // time.
  if (interrupt.irqClock != NONE) interrupt.irqClock = interrupt.irqClock > frame ? interrupt.irqClock - frame : 0;

  if (overclocked) RunOverclock();
  for (const TimerLink& timer : timers) timer.rebase(timer.timer);
  if (timerClock != NONE) timerClock = timerClock > frame ? timerClock - frame : 0;
}

// Extra instructions that take no emulated time.
void Cpu::RunOverclock() {
  // Clock is not called in this loop, so no interrupt is taken, no timer caught up and no hook
  // run. The count is already in the new frame's terms, as overclockEnd has to be, and is put back
  // at the end.
  const std::uint32_t base = cycles.count;
  do {
    Step();
  } while (cycles.count < overclockEnd);
  cycles.count = base;
}

// Time ------------------------------------------------------------------------------------------

bool Cpu::IsOddCycle() const { return (std::uint64_t{cycles.count} + ticks) % cycles.clock[1] != 0; }

// Bit n of the opcode's mask marks cycle n as a write. At 12 clocks per cycle, 37 clocks after the
// start is cycle 3. A clock before the start wraps to a huge value and fails the range test.
bool Cpu::IsWriteCycle(std::uint32_t clock) const {
  const std::uint32_t mask = writeClocks[opcode & 0xFF];
  if (!mask) return false;
  const std::uint32_t cycle = (clock - cycles.offset) / cycles.clock[0];
  return cycle < 8 && (mask >> cycle & 1);
}

std::uint32_t Cpu::GetClockBase() const { return ClockOf(model).base; }
std::uint32_t Cpu::GetClockDivider() const { return ClockOf(model).divider; }
std::uint32_t Cpu::GetFps() const { return ClockOf(model).fps; }

std::uint32_t Cpu::GetTime(std::uint32_t cpuCycles) const {
  const ModelClock& clock = ClockOf(model);
  // The product needs 64 bits: at 12 * 11 per cycle, 32 bits would overflow after some 18 seconds.
  // 1789773 cycles give 1, one cycle fewer gives 0.
  return static_cast<std::uint32_t>(std::uint64_t{cpuCycles} * clock.divider * clock.clocksPerCycle / clock.base);
}

// Interrupts ------------------------------------------------------------------------------------

void Cpu::DoIRQ(std::uint32_t line, std::uint32_t cycle) {
  interrupt.low |= line;
  if (flags.i || interrupt.irqClock != NONE) return;
  // One and a half cycles of delay: an IRQ at 1000 is due at 1018 on NTSC, so an instruction
  // ending at 1012 is still followed by another.
  interrupt.irqClock = cycle + cycles.clock[0] + cycles.clock[0] / 2U;
  LowerMark(interrupt.irqClock);
}

void Cpu::ClearIRQ(std::uint32_t line) {
  interrupt.low &= ~line;
  // The stamp goes only with the last line; another source still holding its line keeps the IRQ
  // scheduled.
  if (!interrupt.low) interrupt.irqClock = NONE;
}

void Cpu::DoNMI(std::uint32_t cycle) {
  if (interrupt.nmiClock != NONE) return;
  interrupt.nmiClock = cycle + cycles.clock[0] + cycles.clock[0] / 2U;
  LowerMark(interrupt.nmiClock);
}

void Cpu::DoISR(std::uint32_t vector) {
  if (jammed) return;
  Push(pc >> 8 & 0xFF);
  Push(pc & 0xFF);
  Push(flags.Pack());
  Advance(7);
  flags.i = 4;
  if (vector != NMI_VECTOR) vector = FetchIRQISRVector();
  const std::uint32_t low = Peek(vector);
  pc = low | Peek(vector + 1) << 8;
  apu.Clock();
}

std::uint32_t Cpu::FetchIRQISRVector() {
  // Past the frame's end the picture unit must catch up first: the NMI it raises at the frame
  // boundary has to be known before the vector is chosen.
  if (cycles.count >= cycles.frame) Peek(0x3000);

  if (interrupt.nmiClock == NONE) return IRQ_VECTOR;

  // An NMI at least two cycles old takes over the running IRQ sequence: on NTSC, at count 1084 a
  // stamp of 1060 does and 1070 does not.
  if (cycles.count >= interrupt.nmiClock + cycles.clock[1]) {
    interrupt.nmiClock = NONE;
    return NMI_VECTOR;
  }

  // Just past the present count, so that at least one instruction runs before the NMI is taken.
  interrupt.nmiClock = cycles.count + 1;
  return IRQ_VECTOR;
}

// Reports ---------------------------------------------------------------------------------------

void Cpu::NotifyOp(const char* name, std::uint32_t bit) {
  if (logged & bit) return;
  logged |= bit;
  NotifyUser(EVENT_CPU_UNOFFICIAL_OPCODE, name);
}

void Cpu::NotifyUser(UserEvent event, const void* context) {
  if (Api::User::eventCallback) Api::User::eventCallback(event, context);
}

// Registers -------------------------------------------------------------------------------------

Cpu::Registers Cpu::GetRegisters() const {
  Registers registers;
  // pc can stand at 0x10000 after a fetch from 0xFFFF; the cast wraps it to 0.
  registers.pc = static_cast<std::uint16_t>(pc);
  registers.a = static_cast<std::uint8_t>(a);
  registers.x = static_cast<std::uint8_t>(x);
  registers.y = static_cast<std::uint8_t>(y);
  registers.sp = static_cast<std::uint8_t>(sp);
  registers.p = static_cast<std::uint8_t>(flags.Pack());
  return registers;
}

void Cpu::SetRegisters(const Registers& registers) {
  pc = registers.pc;
  a = registers.a;
  x = registers.x;
  y = registers.y;
  sp = registers.sp;
  flags.Unpack(registers.p);
}

// Save state ------------------------------------------------------------------------------------

void Cpu::SaveState(State::Saver& saver, std::uint32_t cpuId, std::uint32_t apuId) const {
  saver.Begin(cpuId);

  const std::uint8_t reg[7] = {static_cast<std::uint8_t>(pc & 0xFF),   static_cast<std::uint8_t>(pc >> 8 & 0xFF),
                               static_cast<std::uint8_t>(sp),          static_cast<std::uint8_t>(a),
                               static_cast<std::uint8_t>(x),           static_cast<std::uint8_t>(y),
                               static_cast<std::uint8_t>(flags.Pack())};
  saver.Begin(CHUNK_REG).Write(reg, sizeof(reg)).End();

  saver.Begin(CHUNK_RAM).Compress(ram.mem, sizeof(ram.mem)).End();

  const std::uint32_t frm =
      BitIf(interrupt.nmiClock != NONE, FRM_NMI) | BitIf(interrupt.low & IRQ_FRAME, FRM_IRQ_FRAME) |
      BitIf(interrupt.low & IRQ_DMC, FRM_IRQ_DMC) | BitIf(interrupt.low & IRQ_EXT, FRM_IRQ_EXT) |
      BitIf(jammed, FRM_JAMMED) | BitIf(model == CPU_RP2A07, FRM_PAL) | BitIf(model == CPU_DENDY, FRM_DENDY);
  // Meant for the time between frames, when the values are small: count keeps 16 bits, the stamps
  // 8. Stamps are stored plus one, 17 as 18, which leaves 0 for none.
  const std::uint8_t frame[5] = {
      static_cast<std::uint8_t>(frm), static_cast<std::uint8_t>(cycles.count & 0xFF),
      static_cast<std::uint8_t>(cycles.count >> 8 & 0xFF),
      static_cast<std::uint8_t>(interrupt.nmiClock != NONE ? (interrupt.nmiClock + 1) & 0xFF : 0),
      static_cast<std::uint8_t>(interrupt.irqClock != NONE ? (interrupt.irqClock + 1) & 0xFF : 0)};
  saver.Begin(CHUNK_FRM).Write(frame, sizeof(frame)).End();

  saver.Begin(CHUNK_CLK).Write64(ticks).End();

  saver.End();
  apu.SaveState(saver, apuId);
}

void Cpu::LoadState(State::Loader& loader, std::uint32_t cpuId, std::uint32_t apuId, std::uint32_t id) {
  if (id == apuId) {
    apu.LoadState(loader);
    return;
  }
  if (id != cpuId) return;

  // Without a frame chunk the state counts as the current model's and is not converted.
  std::uint32_t stateModel = model;
  ticks = 0;

  while (const std::uint32_t chunk = loader.Begin()) {
    switch (chunk) {
      case CHUNK_REG: {
        std::uint8_t reg[7];
        loader.Read(reg, sizeof(reg));
        pc = reg[0] | reg[1] << 8;
        sp = reg[2];
        a = reg[3];
        x = reg[4];
        y = reg[5];
        flags.Unpack(reg[6]);
        break;
      }
      case CHUNK_RAM:
        loader.Uncompress(ram.mem, sizeof(ram.mem));
        break;
      case CHUNK_FRM: {
        std::uint8_t frame[5];
        loader.Read(frame, sizeof(frame));
        const std::uint32_t frm = frame[0];
        stateModel = (frm & FRM_MODEL) == FRM_DENDY ? CPU_DENDY
                     : (frm & FRM_MODEL) == FRM_PAL ? CPU_RP2A07
                                                    : CPU_RP2A03;
        interrupt.nmiClock = NONE;
        interrupt.irqClock = NONE;
        if (frm & FRM_LINES) {
          interrupt.low = BitIf(frm & FRM_IRQ_FRAME, IRQ_FRAME) | BitIf(frm & FRM_IRQ_DMC, IRQ_DMC) |
                          BitIf(frm & FRM_IRQ_EXT, IRQ_EXT);
          // Depends on the flags, so the register chunk has to come first, as SaveState writes it.
          if (!flags.i) interrupt.irqClock = frame[4] ? frame[4] - 1U : 0;
        } else {
          interrupt.low = 0;
        }
        cycles.count = frame[1] | frame[2] << 8;
        // A zero byte beside a set NMI bit stands for the usual delay of one and a half cycles.
        if (frm & FRM_NMI) interrupt.nmiClock = frame[3] ? frame[3] - 1U : cycles.clock[0] + cycles.clock[0] / 2U;
        jammed = (frm & FRM_JAMMED) ? 1 : 0;
        if (jammed) interrupt.Reset();
        break;
      }
      case CHUNK_CLK:
        ticks = loader.Read64();
        break;
    }
    // Unknown chunks fall through to here too, so each Begin gets its End.
    loader.End();
  }

  // Converts by whole CPU cycles and drops the remainder: 170 clocks at 16 per cycle are 10
  // cycles, or 120 at 12.
  if (stateModel != model) {
    const std::uint32_t from = ClockOf(stateModel).clocksPerCycle;
    const std::uint32_t to = ClockOf(model).clocksPerCycle;
    cycles.count = to * (cycles.count / from);
    ticks = to * (ticks / from);
    if (interrupt.nmiClock != NONE) interrupt.nmiClock = to * (interrupt.nmiClock / from);
    if (interrupt.irqClock != NONE) interrupt.irqClock = to * (interrupt.irqClock / from);
  }

  if (cycles.count >= cycles.frame) cycles.count = 0;

  // Align the absolute time to a whole CPU cycle; round up when rounding down would wrap.
  const std::uint32_t excess = static_cast<std::uint32_t>((cycles.count + ticks) % cycles.clock[0]);
  // At 12 clocks per cycle, count 5 and ticks 20 leave 1 over, so ticks becomes 19. With ticks 0
  // the excess of 5 cannot be taken off, so ticks becomes 7.
  if (ticks >= excess)
    ticks -= excess;
  else
    ticks += cycles.clock[0] - excess;
  // The old request belongs to the time before the load. The timers ask again from resync, which
  // runs last because it needs the final count.
  timerClock = NONE;
  for (const TimerLink& timer : timers) {
    if (timer.resync) timer.resync(timer.timer);
  }
}

}  // namespace Core
}  // namespace Vud
