// The port table's defaults, the overflow and jam ports, hooks and the priority chains.
#include <gtest/gtest.h>

#include <memory>

#include "ZvrCpuHarness.hpp"

namespace Vud {
namespace Core {

// Reaches the hook list and the raw program counter of a Cpu. The counter is handled as 32 bits,
// so a test can put it past $FFFF, as in 0x10123.
class CpuTestAccess {
 public:
  static std::uint32_t HookCapacity(const Cpu& cpu) { return cpu.hooks.Capacity(); }
  static std::uint32_t HookCount(const Cpu& cpu) { return cpu.hooks.Size(); }
  static std::uint32_t Pc(const Cpu& cpu) { return cpu.pc; }
  static void SetPc(Cpu& cpu, std::uint32_t pc) { cpu.pc = pc; }
};

namespace {

using Testing::TestBus;

class CpuBus : public ::testing::Test {
 protected:
  // The hard reset builds the port table, so each test starts with RAM mapped and open bus
  // elsewhere.
  CpuBus() : cpu(std::make_unique<Cpu>()) { cpu->Reset(true); }
  std::unique_ptr<Cpu> cpu;
};

TEST_F(CpuBus, PoweredResetMapsRamMirrorsAndOpenBus) {
  cpu->GetRam()[0] = 0x5A;
  // Nothing is mapped at $5123, so the read returns the high address byte, $51, and the write
  // below is lost.
  EXPECT_EQ(cpu->Peek(0x5123), 0x51U);
  cpu->Poke(0x5123, 0x77);
  EXPECT_EQ(cpu->Peek(0x5123), 0x51U);
  for (const std::uint32_t mirror : {0x0000U, 0x0800U, 0x1000U, 0x1800U}) EXPECT_EQ(cpu->Peek(mirror), 0x5AU) << mirror;
  // The 2 KB of RAM repeat up to $1FFF: $1FFF & $7FF is $7FF, the last byte.
  cpu->Poke(0x1FFF, 0x3C);
  EXPECT_EQ(cpu->GetRam()[0x7FF], 0x3C);
}

// Addresses from $10000 up have ports of their own. An access there lands in RAM at the address
// less $10000 and takes the same amount off a program counter that ran past the top: 0x10123
// becomes 0x0123. Reads and writes both do this.
TEST_F(CpuBus, OverflowPortsReachZeroPageAndRepairTheProgramCounter) {
  cpu->GetRam()[5] = 0xA5;
  CpuTestAccess::SetPc(*cpu, 0x10123);
  EXPECT_EQ(cpu->Peek(0x10005), 0xA5U);
  EXPECT_EQ(CpuTestAccess::Pc(*cpu), 0x0123U);
  CpuTestAccess::SetPc(*cpu, 0x10001);
  cpu->Poke(0x10005, 0x11);
  EXPECT_EQ(cpu->GetRam()[5], 0x11);
  EXPECT_EQ(CpuTestAccess::Pc(*cpu), 0x0001U);
}

TEST_F(CpuBus, AbsoluteIndexedReadPastTheTopReadsRam) {
  // LDA $FFFF,Y with Y = 2 reads RAM byte 1; LDA $FFFF,Y with Y = 6 RAM byte 5.
  TestBus bus(*cpu);
  // The bus stops at $FFFF, so the CPU's own ports stay in place for RAM and for the addresses
  // past the top.
  bus.Install(0x2000, 0xFFFF);
  std::uint8_t* const ram = cpu->GetRam();
  ram[1] = 0x42;
  ram[5] = 0x24;
  // LDA $FFFF,Y; TAX; LDY #$06; LDA $FFFF,Y. These are 3 + 1 + 2 + 3 = 9 bytes, so the counter
  // ends at $309.
  const std::uint8_t program[] = {0xB9, 0xFF, 0xFF, 0xAA, 0xA0, 0x06, 0xB9, 0xFF, 0xFF};
  for (std::size_t n = 0; n < sizeof(program); ++n) ram[0x300 + n] = program[n];
  cpu->SetRegisters({0x300, 0, 0, 2, 0xFD, 0x24});
  Testing::StepInstruction(*cpu);
  EXPECT_EQ(cpu->GetRegisters().a, 0x42);
  Testing::StepInstruction(*cpu);
  Testing::StepInstruction(*cpu);
  Testing::StepInstruction(*cpu);
  EXPECT_EQ(cpu->GetRegisters().a, 0x24);
  EXPECT_EQ(cpu->GetRegisters().pc, 0x309);
}

// With no cartridge mapped, the two vector bytes read as $FC and $FF. Reading the low one also
// moves the program counter back by one, from $8001 to $8000; reading the high one leaves it
// alone.
TEST_F(CpuBus, ResetVectorJamPorts) {
  CpuTestAccess::SetPc(*cpu, 0x8001);
  EXPECT_EQ(cpu->Peek(0xFFFC), 0xFCU);
  EXPECT_EQ(CpuTestAccess::Pc(*cpu), 0x8000U);
  EXPECT_EQ(cpu->Peek(0xFFFD), 0xFFU);
  EXPECT_EQ(CpuTestAccess::Pc(*cpu), 0x8000U);
}

// After PowerOff the RAM addresses answer like open bus too, so $07FF reads $07, and a write to
// $0010 does not reach the array.
TEST_F(CpuBus, PowerOffLeavesOnlyOpenBus) {
  cpu->PowerOff();
  EXPECT_EQ(cpu->Peek(0x0000), 0x00U);
  EXPECT_EQ(cpu->Peek(0x07FF), 0x07U);
  cpu->Poke(0x0010, 0x99);
  EXPECT_EQ(cpu->GetRam()[0x10], 0x00);
}

struct Counter {
  int calls = 0;
  void Tick() { ++calls; }
};

// A hook is identified by its object and function together: adding it twice keeps one entry, and
// removing an absent one does nothing. Capacity follows the need exactly, so a third hook makes it
// 3, where doubling would give 4.
TEST_F(CpuBus, HooksAreUniqueAndGrowByOne) {
  Counter a, b, c;
  const Hook hookA(&a, &Hooker<Counter, &Counter::Tick>);
  const Hook hookB(&b, &Hooker<Counter, &Counter::Tick>);
  const Hook hookC(&c, &Hooker<Counter, &Counter::Tick>);
  cpu->AddHook(hookA);
  cpu->AddHook(hookA);
  EXPECT_EQ(CpuTestAccess::HookCount(*cpu), 1U);
  cpu->RemoveHook(hookA);
  cpu->RemoveHook(hookA);
  EXPECT_EQ(CpuTestAccess::HookCount(*cpu), 0U);
  cpu->AddHook(hookA);
  cpu->AddHook(hookB);
  EXPECT_EQ(CpuTestAccess::HookCapacity(*cpu), 2U);
  cpu->AddHook(hookC);
  EXPECT_EQ(CpuTestAccess::HookCapacity(*cpu), 3U);
  EXPECT_EQ(CpuTestAccess::HookCount(*cpu), 3U);
}

TEST_F(CpuBus, HooksRunAfterEveryInstructionAndAtFrameEnd) {
  // An endless JMP of 3 cycles in RAM; a short frame of 10 instructions.
  std::uint8_t* const ram = cpu->GetRam();
  for (int hooks = 0; hooks <= 3; ++hooks) {
    // The reset also drops the hooks of the previous round, whose counters no longer exist, and
    // sets the cycle count back to zero.
    cpu->Reset(true);
    ram[0x300] = 0x4C;
    ram[0x301] = 0x00;
    ram[0x302] = 0x03;
    cpu->SetRegisters({0x300, 0, 0, 0, 0xFD, 0x24});
    Counter counters[3];
    for (int n = 0; n < hooks; ++n) cpu->AddHook(Hook(&counters[n], &Hooker<Counter, &Counter::Tick>));
    // Frame length is in master clocks: at a clock of 12 this is 10 * 3 * 12 = 360, reached
    // exactly by the tenth JMP.
    cpu->SetFrameCycles(10 * 3 * cpu->GetClock());
    cpu->ExecuteFrame(nullptr);
    for (int n = 0; n < hooks; ++n) EXPECT_EQ(counters[n].calls, 10) << hooks;
    // EndFrame runs each hook once more, hence 11 calls after 10 instructions.
    cpu->EndFrame();
    for (int n = 0; n < hooks; ++n) EXPECT_EQ(counters[n].calls, 11) << hooks;
  }
}

// A linked handler that adds its own value to what the lower level returns.
struct Adder {
  std::uint32_t add;
  // Points to the port that Link returned and must be set before the first access. The Cpu changes
  // the port behind this pointer when the chain below changes, so the handler follows without
  // being told.
  const Io::Port* next = nullptr;
  static std::uint32_t Peek(void* c, std::uint32_t address) {
    const Adder& self = *static_cast<Adder*>(c);
    return self.next->Peek(address) + self.add;
  }
  static void Poke(void* c, std::uint32_t address, std::uint32_t data) {
    const Adder& self = *static_cast<Adder*>(c);
    self.next->Poke(address, data);
  }
  Io::Port Port() { return Io::Port(this, &Peek, &Poke); }
};

class CpuLinker : public CpuBus {
 protected:
  CpuLinker() : bus(*cpu) {
    bus.Install(0x2002, 0x2002);
    bus.logging = false;
    bus.memory[0x2002] = 0x40;
    // Taken before anything is linked, so the tests can tell when the bottom of the chain is bare
    // again.
    base = cpu->Map(0x2002);
  }
  TestBus bus;
  Io::Port base{};
  // Each handler adds its own hex digit, so a sum shows who took part: $40 + $01 + $10 = $51 means
  // a and b ran, but not c.
  Adder a{1}, b{0x10}, c{0x100};
};

TEST_F(CpuLinker, HigherLevelForwardsToLowerAndUnlinksBack) {
  a.next = cpu->Link(0x2002, 9, a.Port());
  EXPECT_EQ(cpu->Map(0x2002), a.Port());
  EXPECT_EQ(*a.next, base);
  b.next = cpu->Link(0x2002, 10, b.Port());
  EXPECT_EQ(cpu->Map(0x2002), b.Port());
  EXPECT_EQ(cpu->Peek(0x2002), 0x51U);
  cpu->Unlink(0x2002, b.Port());
  EXPECT_EQ(cpu->Map(0x2002), a.Port());
  EXPECT_EQ(cpu->Peek(0x2002), 0x41U);
  cpu->Unlink(0x2002, a.Port());
  EXPECT_EQ(cpu->Map(0x2002), base);
  EXPECT_EQ(cpu->Peek(0x2002), 0x40U);
  // Nothing is left to unlink.
  cpu->Unlink(0x2002, a.Port());
  EXPECT_EQ(cpu->Map(0x2002), base);
}

TEST_F(CpuLinker, LowerLevelLinkedLaterIsSplicedBelow) {
  b.next = cpu->Link(0x2002, 10, b.Port());
  // The new port goes in below b. The table still shows b, and only the port that b.next points to
  // is changed.
  a.next = cpu->Link(0x2002, 9, a.Port());
  EXPECT_EQ(cpu->Map(0x2002), b.Port());
  EXPECT_EQ(*a.next, base);
  EXPECT_EQ(*b.next, a.Port());
  EXPECT_EQ(cpu->Peek(0x2002), 0x51U);
  cpu->Unlink(0x2002, a.Port());
  EXPECT_EQ(*b.next, base);
  EXPECT_EQ(cpu->Peek(0x2002), 0x50U);
}

// On equal levels the earlier link stays on top and the later one slips in under it: $40 + $01 +
// $100 = $141.
TEST_F(CpuLinker, EqualLevelGoesBelowTheEarlierOne) {
  a.next = cpu->Link(0x2002, 9, a.Port());
  c.next = cpu->Link(0x2002, 9, c.Port());
  EXPECT_EQ(cpu->Map(0x2002), a.Port());
  EXPECT_EQ(*a.next, c.Port());
  EXPECT_EQ(*c.next, base);
  EXPECT_EQ(cpu->Peek(0x2002), 0x141U);
  cpu->Unlink(0x2002, a.Port());
  EXPECT_EQ(cpu->Map(0x2002), c.Port());
  cpu->Unlink(0x2002, c.Port());
  EXPECT_EQ(cpu->Map(0x2002), base);
}

TEST_F(CpuLinker, ChainsOfSeveralAddressesStayApart) {
  bus.Install(0x2003, 0x2003);
  const Io::Port base3 = cpu->Map(0x2003);
  a.next = cpu->Link(0x2002, 9, a.Port());
  b.next = cpu->Link(0x2003, 9, b.Port());
  c.next = cpu->Link(0x2002, 10, c.Port());
  // Here a sits below c, so removing it joins c to the bus again; the chain of $2003 must not be
  // touched.
  cpu->Unlink(0x2002, a.Port());
  EXPECT_EQ(*c.next, base);
  EXPECT_EQ(*b.next, base3);
  cpu->Unlink(0x2002, c.Port());
  EXPECT_EQ(cpu->Map(0x2002), base);
  EXPECT_EQ(cpu->Map(0x2003), b.Port());
  cpu->Unlink(0x2003, b.Port());
  EXPECT_EQ(cpu->Map(0x2003), base3);
}

TEST_F(CpuLinker, NoLinkOrHookSurvivesAReset) {
  Counter counter;
  cpu->AddHook(Hook(&counter, &Hooker<Counter, &Counter::Tick>));
  a.next = cpu->Link(0x2002, 9, a.Port());
  // A soft reset rebuilds the port table, so the bus is gone as well and $2002 reads open bus,
  // $20. Linking again then adds 1 on top of that.
  cpu->Reset(false);
  EXPECT_EQ(CpuTestAccess::HookCount(*cpu), 0U);
  EXPECT_EQ(cpu->Peek(0x2002), 0x20U);
  a.next = cpu->Link(0x2002, 9, a.Port());
  EXPECT_EQ(cpu->Peek(0x2002), 0x21U);
}

}  // namespace
}  // namespace Core
}  // namespace Vud
