#pragma once
// The console's 6502-family processor: the only clock of the emulation. It reaches every
// address through its port table, counts time in master clocks since the start of the
// frame, takes scheduled interrupts and runs the per-instruction hooks.

#include <cstdint>
#include <vector>

#include "core/ZvrApu.hpp"
#include "core/ZvrIoPort.hpp"
#include "core/ZvrResult.hpp"

namespace Vud {
namespace Core {

namespace State {
class Saver;
class Loader;
}  // namespace State

namespace Sound {
class Output;
}  // namespace Sound

class Cpu {
 public:
  enum : std::uint32_t { NONE = 0xFFFFFFFF };

  enum IrqLine : std::uint32_t { IRQ_EXT = 0x01, IRQ_FRAME = 0x40, IRQ_DMC = 0x80 };

  enum : std::uint32_t {
    RAM_SIZE = 0x800,
    NMI_VECTOR = 0xFFFA,
    RESET_VECTOR = 0xFFFC,
    IRQ_VECTOR = 0xFFFE,
    FRAME_NTSC = 357366,
    FRAME_PAL = 531960
  };

  // The programmer's view of the registers, P packed; for debuggers, traces and tests.
  struct Registers {
    std::uint16_t pc;
    std::uint8_t a, x, y, sp, p;
  };

  Cpu();
  ~Cpu();
  Cpu(const Cpu&) = delete;
  Cpu& operator=(const Cpu&) = delete;

  void SetModel(CpuModel model);
  CpuModel GetModel() const { return static_cast<CpuModel>(model); }
  // 0 fills RAM with 0x00 at power-on, 1 with 0xFF, 2 with one random byte.
  void SetRamPowerState(std::uint32_t state) { ram.powerState = static_cast<std::uint8_t>(state); }

  void Reset(bool hard) { Reset(true, hard); }
  void PowerOff() { Reset(false, true); }
  void Boot(bool hard);

  void ExecuteFrame(Sound::Output* output);
  void EndFrame();

  void SaveState(State::Saver& saver, std::uint32_t cpuId, std::uint32_t apuId) const;
  void LoadState(State::Loader& loader, std::uint32_t cpuId, std::uint32_t apuId, std::uint32_t id);

  // Port table.
  Io::Port& Map(std::uint32_t address) { return map[address]; }
  // One port for every address from first to last.
  void Map(std::uint32_t first, std::uint32_t last, const Io::Port& port) { map.Fill(first, last, port); }
  std::uint32_t Peek(std::uint32_t address) const { return map[address].Peek(address); }
  void Poke(std::uint32_t address, std::uint32_t data) const { map[address].Poke(address, data); }
  // Returns the port the linked handler forwards to; it stays valid while the link stands.
  const Io::Port* Link(std::uint32_t address, std::uint32_t level, const Io::Port& port) {
    return linker.Add(address, level, port, map);
  }
  void Unlink(std::uint32_t address, const Io::Port& port) { linker.Remove(address, port, map); }

  // Hooks run after every instruction; change them only between frames.
  void AddHook(const Hook& hook) { hooks.Add(hook); }
  void RemoveHook(const Hook& hook) { hooks.Remove(hook); }

  // A timer that keeps CPU-cycle stamps of its own: rebased at the end of every frame, once
  // the CPU restarted its count, and resynchronised when the CPU's state loads, since a state
  // holds no stamp of the timer's. The timer adds itself at its reset; a reset clears the list
  // with the hooks. A second copy is ignored.
  // A timer that counts without a hook gives catchUp: the CPU calls it after the instruction
  // that reaches the stamp the timer last asked for (ScheduleTimer), before the hooks and before
  // the interrupts are looked at, and at the end of every frame before the rebase. It brings
  // the timer up to the CPU's count and asks again.
  struct TimerLink {
    void* timer;
    void (*rebase)(void* timer);
    void (*resync)(void* timer);   // null: nothing to resynchronise
    void (*catchUp)(void* timer);  // null: the timer keeps up by itself
  };
  void AddTimer(const TimerLink& link);
  void RemoveTimer(const void* timer);
  // A stamp of this frame at which the timers want their catch-up; asking early is harmless.
  void ScheduleTimer(std::uint32_t clock) {
    if (timerClock > clock) timerClock = clock;
    LowerMark(clock);
  }

  // Interrupts, timed in master clocks of the current frame.
  void DoIRQ(std::uint32_t line, std::uint32_t cycle);
  void DoIRQ(std::uint32_t line = IRQ_EXT) { DoIRQ(line, cycles.count); }
  void ClearIRQ(std::uint32_t line = IRQ_EXT);
  std::uint32_t GetIRQ() const { return interrupt.low; }
  void DoNMI(std::uint32_t cycle);
  void DoNMI() { DoNMI(cycles.count); }

  // Time.
  std::uint32_t GetCycles() const { return cycles.count; }
  // Master clocks of count CPU cycles, count 1 to 8.
  std::uint32_t GetClock(std::uint32_t count = 1) const { return cycles.clock[count - 1]; }
  std::uint32_t GetFrameCycles() const { return cycles.frame; }
  void SetFrameCycles(std::uint32_t length);
  void SetOverclocking(bool on, std::uint32_t end) {
    overclocked = on;
    overclockEnd = end;
  }
  void StealCycles(std::uint32_t clocks) { cycles.count += clocks; }
  bool IsOddCycle() const;
  bool IsWriteCycle(std::uint32_t clock) const;
  std::uint64_t GetTicks() const { return ticks; }

  std::uint32_t GetClockBase() const;
  std::uint32_t GetClockDivider() const;
  std::uint32_t GetFps() const;
  // Whole seconds of so many CPU cycles.
  std::uint32_t GetTime(std::uint32_t cpuCycles) const;

  std::uint8_t* GetRam() { return ram.mem; }
  const std::uint8_t* GetRam() const { return ram.mem; }
  Apu& GetApu() { return apu; }
  bool IsJammed() const { return jammed != 0; }

  Registers GetRegisters() const;
  void SetRegisters(const Registers& registers);

 private:
  struct Cycles {
    void UpdateTable(std::uint32_t model);

    std::uint32_t count;
    std::uint8_t clock[8];
    std::uint32_t offset;
    std::uint32_t nextEvent;
    std::uint32_t frame;
  };

  // Kept unpacked: nz holds the last result (bit 8 set also means N), v any non-zero for V.
  struct Flags {
    std::uint32_t Pack() const;
    void Unpack(std::uint32_t p);

    std::uint32_t nz, c, v, i, d;
  };

  struct Interrupt {
    void Reset() {
      nmiClock = NONE;
      irqClock = NONE;
      low = 0;
    }

    std::uint32_t nmiClock, irqClock, low;
  };

  class IoMap {
   public:
    enum : std::uint32_t { SIZE = 0x10000, OVERFLOW_SIZE = 0x100 };

    // Every entry gets its first handlers here and nowhere before: the table is 1.5 MB, and
    // clearing it first would double the cost of making a CPU.
    IoMap(const Io::Port& idle, const Io::Port& overflow) {
      Fill(0, SIZE - 1, idle);
      Fill(SIZE, SIZE + OVERFLOW_SIZE - 1, overflow);
    }
    IoMap(const IoMap&) = delete;
    IoMap& operator=(const IoMap&) = delete;

    // Every reset fills most of the table: four entries a step, from a copy that the stores
    // cannot overwrite.
    void Fill(std::uint32_t first, std::uint32_t last, const Io::Port& port) {
      const Io::Port value = port;
      Io::Port* entry = ports + first;
      std::uint32_t count = last + 1 - first;
      for (; count >= 4; count -= 4, entry += 4) entry[0] = entry[1] = entry[2] = entry[3] = value;
      for (; count; --count) *entry++ = value;
    }

    Io::Port& operator[](std::uint32_t address) { return ports[address]; }
    const Io::Port& operator[](std::uint32_t address) const { return ports[address]; }

   private:
    Io::Port ports[SIZE + OVERFLOW_SIZE];
  };

  class Hooks {
   public:
    Hooks();
    ~Hooks();
    Hooks(const Hooks&) = delete;
    Hooks& operator=(const Hooks&) = delete;

    void Add(const Hook& hook);
    void Remove(const Hook& hook);
    void Clear() { size = 0; }
    std::uint32_t Size() const { return size; }
    std::uint32_t Capacity() const { return capacity; }
    const Hook* Data() const { return hooks; }

   private:
    Hook* hooks;
    std::uint16_t size;
    std::uint16_t capacity;
  };

  class Linker {
   public:
    Linker() = default;
    ~Linker() { Clear(); }
    Linker(const Linker&) = delete;
    Linker& operator=(const Linker&) = delete;

    const Io::Port* Add(std::uint32_t address, std::uint32_t level, const Io::Port& port, IoMap& map);
    void Remove(std::uint32_t address, const Io::Port& port, IoMap& map);
    void Clear();

   private:
    struct Chain {
      Io::Port port;
      std::uint32_t address;
      std::uint32_t level;
      Chain* next;
    };

    Chain* chain = nullptr;
  };

  struct Ram {
    std::uint8_t mem[RAM_SIZE];
    std::uint8_t powerState;
  };

  // The tests look at the hook list and the unmasked program counter.
  friend class CpuTestAccess;

  void Reset(bool on, bool hard);
  // Registers, RAM, hooks and links: all of a reset but the port table and the sound unit.
  void ResetState(bool on, bool hard);
  void MapPowered();
  void MapOff();

  void RunTimers();
  void Run0();
  void Run1();
  void Run2();
  void RunTimed();
  void Step();
  void Clock();
  void RunOverclock();

  void DoISR(std::uint32_t vector);
  std::uint32_t FetchIRQISRVector();

  static void NotifyOp(const char* name, std::uint32_t bit);
  static void NotifyUser(UserEvent event, const void* context);

  // Bus and time inside an instruction.
  void Advance(std::uint32_t n) { cycles.count += cycles.clock[n - 1]; }
  // Whatever schedules an event before the next-event mark lowers the mark.
  void LowerMark(std::uint32_t clock) {
    if (cycles.nextEvent > clock) cycles.nextEvent = clock;
  }
  std::uint32_t Fetch8() {
    // The handler may repair pc (overflow and jam ports), so pc is read again after it.
    const std::uint32_t data = map[pc].Peek(pc);
    ++pc;
    return data;
  }
  std::uint32_t Fetch16();
  void Store(std::uint32_t address, std::uint32_t data);
  void Push(std::uint32_t data);
  std::uint32_t Pull();

  // Operand fetches; each leaves the count at the end of the instruction.
  std::uint32_t Imm_R();
  std::uint32_t Zp_R();
  std::uint32_t ZpReg_R(std::uint32_t index);
  std::uint32_t Abs_R();
  std::uint32_t AbsReg_R(std::uint32_t index);
  std::uint32_t IndX_R();
  std::uint32_t IndY_R();

  void Zp_W(std::uint32_t data);
  void ZpReg_W(std::uint32_t index, std::uint32_t data);
  // Effective addresses of writes; the count stands at the write, which Store completes.
  std::uint32_t Abs_W();
  std::uint32_t AbsReg_W(std::uint32_t index);
  std::uint32_t IndX_W();
  std::uint32_t IndY_W();

  // Effective addresses of read-modify-writes after the old value has been read into data
  // and written back once; Store writes the new value.
  std::uint32_t Abs_RW(std::uint32_t& data);
  std::uint32_t AbsReg_RW(std::uint32_t& data, std::uint32_t index);
  std::uint32_t IndX_RW(std::uint32_t& data);
  std::uint32_t IndY_RW(std::uint32_t& data);

  using Modify = std::uint32_t (Cpu::*)(std::uint32_t);
  template <Modify Op>
  void RmwZp();
  template <Modify Op>
  void RmwZpX();
  template <Modify Op>
  void RmwAbs();
  template <Modify Op>
  void RmwAbsX();
  template <Modify Op>
  void RmwAbsY();
  template <Modify Op>
  void RmwIndX();
  template <Modify Op>
  void RmwIndY();

  void Branch(bool taken);

  // Operations.
  void Adc(std::uint32_t data);
  void Sbc(std::uint32_t data);
  void And(std::uint32_t data);
  void Ora(std::uint32_t data);
  void Eor(std::uint32_t data);
  void Lda(std::uint32_t data);
  void Ldx(std::uint32_t data);
  void Ldy(std::uint32_t data);
  void Compare(std::uint32_t reg, std::uint32_t data);
  void Bit(std::uint32_t data);
  std::uint32_t Asl(std::uint32_t data);
  std::uint32_t Lsr(std::uint32_t data);
  std::uint32_t Rol(std::uint32_t data);
  std::uint32_t Ror(std::uint32_t data);
  std::uint32_t Inc(std::uint32_t data);
  std::uint32_t Dec(std::uint32_t data);

  void Anc(std::uint32_t data);
  void Lax(std::uint32_t data);
  std::uint32_t Dcp(std::uint32_t data);
  std::uint32_t Isb(std::uint32_t data);
  std::uint32_t Rla(std::uint32_t data);
  std::uint32_t Rra(std::uint32_t data);
  std::uint32_t Slo(std::uint32_t data);
  std::uint32_t Sre(std::uint32_t data);
  std::uint32_t Sax();
  std::uint32_t Sha(std::uint32_t address);
  void Dop(std::uint32_t cycles);
  void Top();
  void Jam();

  void Cli();
  void Sei();
  void Plp();
  void Rti();

  // clang-format off
  void op0x00(); void op0x01(); void op0x02(); void op0x03();
  void op0x04(); void op0x05(); void op0x06(); void op0x07();
  void op0x08(); void op0x09(); void op0x0A(); void op0x0B();
  void op0x0C(); void op0x0D(); void op0x0E(); void op0x0F();
  void op0x10(); void op0x11(); void op0x12(); void op0x13();
  void op0x14(); void op0x15(); void op0x16(); void op0x17();
  void op0x18(); void op0x19(); void op0x1A(); void op0x1B();
  void op0x1C(); void op0x1D(); void op0x1E(); void op0x1F();
  void op0x20(); void op0x21(); void op0x22(); void op0x23();
  void op0x24(); void op0x25(); void op0x26(); void op0x27();
  void op0x28(); void op0x29(); void op0x2A(); void op0x2B();
  void op0x2C(); void op0x2D(); void op0x2E(); void op0x2F();
  void op0x30(); void op0x31(); void op0x32(); void op0x33();
  void op0x34(); void op0x35(); void op0x36(); void op0x37();
  void op0x38(); void op0x39(); void op0x3A(); void op0x3B();
  void op0x3C(); void op0x3D(); void op0x3E(); void op0x3F();
  void op0x40(); void op0x41(); void op0x42(); void op0x43();
  void op0x44(); void op0x45(); void op0x46(); void op0x47();
  void op0x48(); void op0x49(); void op0x4A(); void op0x4B();
  void op0x4C(); void op0x4D(); void op0x4E(); void op0x4F();
  void op0x50(); void op0x51(); void op0x52(); void op0x53();
  void op0x54(); void op0x55(); void op0x56(); void op0x57();
  void op0x58(); void op0x59(); void op0x5A(); void op0x5B();
  void op0x5C(); void op0x5D(); void op0x5E(); void op0x5F();
  void op0x60(); void op0x61(); void op0x62(); void op0x63();
  void op0x64(); void op0x65(); void op0x66(); void op0x67();
  void op0x68(); void op0x69(); void op0x6A(); void op0x6B();
  void op0x6C(); void op0x6D(); void op0x6E(); void op0x6F();
  void op0x70(); void op0x71(); void op0x72(); void op0x73();
  void op0x74(); void op0x75(); void op0x76(); void op0x77();
  void op0x78(); void op0x79(); void op0x7A(); void op0x7B();
  void op0x7C(); void op0x7D(); void op0x7E(); void op0x7F();
  void op0x80(); void op0x81(); void op0x82(); void op0x83();
  void op0x84(); void op0x85(); void op0x86(); void op0x87();
  void op0x88(); void op0x89(); void op0x8A(); void op0x8B();
  void op0x8C(); void op0x8D(); void op0x8E(); void op0x8F();
  void op0x90(); void op0x91(); void op0x92(); void op0x93();
  void op0x94(); void op0x95(); void op0x96(); void op0x97();
  void op0x98(); void op0x99(); void op0x9A(); void op0x9B();
  void op0x9C(); void op0x9D(); void op0x9E(); void op0x9F();
  void op0xA0(); void op0xA1(); void op0xA2(); void op0xA3();
  void op0xA4(); void op0xA5(); void op0xA6(); void op0xA7();
  void op0xA8(); void op0xA9(); void op0xAA(); void op0xAB();
  void op0xAC(); void op0xAD(); void op0xAE(); void op0xAF();
  void op0xB0(); void op0xB1(); void op0xB2(); void op0xB3();
  void op0xB4(); void op0xB5(); void op0xB6(); void op0xB7();
  void op0xB8(); void op0xB9(); void op0xBA(); void op0xBB();
  void op0xBC(); void op0xBD(); void op0xBE(); void op0xBF();
  void op0xC0(); void op0xC1(); void op0xC2(); void op0xC3();
  void op0xC4(); void op0xC5(); void op0xC6(); void op0xC7();
  void op0xC8(); void op0xC9(); void op0xCA(); void op0xCB();
  void op0xCC(); void op0xCD(); void op0xCE(); void op0xCF();
  void op0xD0(); void op0xD1(); void op0xD2(); void op0xD3();
  void op0xD4(); void op0xD5(); void op0xD6(); void op0xD7();
  void op0xD8(); void op0xD9(); void op0xDA(); void op0xDB();
  void op0xDC(); void op0xDD(); void op0xDE(); void op0xDF();
  void op0xE0(); void op0xE1(); void op0xE2(); void op0xE3();
  void op0xE4(); void op0xE5(); void op0xE6(); void op0xE7();
  void op0xE8(); void op0xE9(); void op0xEA(); void op0xEB();
  void op0xEC(); void op0xED(); void op0xEE(); void op0xEF();
  void op0xF0(); void op0xF1(); void op0xF2(); void op0xF3();
  void op0xF4(); void op0xF5(); void op0xF6(); void op0xF7();
  void op0xF8(); void op0xF9(); void op0xFA(); void op0xFB();
  void op0xFC(); void op0xFD(); void op0xFE(); void op0xFF();
  // clang-format on

  static std::uint32_t Peek_Nop(void* cpu, std::uint32_t address);
  static void Poke_Nop(void* cpu, std::uint32_t address, std::uint32_t data);
  template <std::uint32_t N>
  static std::uint32_t Peek_Ram(void* ram, std::uint32_t address);
  template <std::uint32_t N>
  static void Poke_Ram(void* ram, std::uint32_t address, std::uint32_t data);
  static std::uint32_t Peek_Overflow(void* cpu, std::uint32_t address);
  static void Poke_Overflow(void* cpu, std::uint32_t address, std::uint32_t data);
  static std::uint32_t Peek_Jam_1(void* cpu, std::uint32_t address);
  static std::uint32_t Peek_Jam_2(void* cpu, std::uint32_t address);

  static void (Cpu::*const opcodes[256])();
  static const std::uint8_t writeClocks[256];
  // Unofficial mnemonics already reported since the last reset.
  static std::uint32_t logged;

  std::uint32_t pc;
  Cycles cycles;
  std::uint32_t a, x, y;
  std::uint32_t sp;
  Flags flags;
  Interrupt interrupt;
  Hooks hooks;
  std::vector<TimerLink> timers;
  std::uint32_t timerClock;
  std::uint32_t opcode;
  std::uint16_t jammed;
  std::uint16_t model;
  Linker linker;
  std::uint64_t ticks;
  Ram ram;
  Apu apu;
  IoMap map;
  bool overclocked;
  std::uint32_t overclockEnd;
};

}  // namespace Core
}  // namespace Vud
