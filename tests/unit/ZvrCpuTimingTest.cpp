// Cycle counts and bus accesses of all 256 opcodes, seen through a logging port table.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrCpuHarness.hpp"

namespace Vud {
namespace Core {
namespace {

using Testing::BusAccess;
using Testing::TestBus;

// Addressing mode and access kind of every opcode (R read, W write, M read-modify-write,
// - no data access). Special rows are tested on their own below.
// clang-format off
const char* const opcodeModes[256] = {
    /* 00 */ "brk", "izx R", "jam", "izx M", "dop 3", "zp R", "zp M", "zp M",
    /* 08 */ "push", "imm", "imp", "imm", "top", "abs R", "abs M", "abs M",
    /* 10 */ "rel N-", "izy R", "jam", "izy M", "dop 4", "zpx R", "zpx M", "zpx M",
    /* 18 */ "imp", "aby R", "imp", "aby M", "abx R", "abx R", "abx M", "abx M",
    /* 20 */ "jsr", "izx R", "jam", "izx M", "zp R", "zp R", "zp M", "zp M",
    /* 28 */ "pull", "imm", "imp", "imm", "abs R", "abs R", "abs M", "abs M",
    /* 30 */ "rel N+", "izy R", "jam", "izy M", "dop 4", "zpx R", "zpx M", "zpx M",
    /* 38 */ "imp", "aby R", "imp", "aby M", "abx R", "abx R", "abx M", "abx M",
    /* 40 */ "rti", "izx R", "jam", "izx M", "dop 3", "zp R", "zp M", "zp M",
    /* 48 */ "push", "imm", "imp", "imm", "jmp", "abs R", "abs M", "abs M",
    /* 50 */ "rel V-", "izy R", "jam", "izy M", "dop 4", "zpx R", "zpx M", "zpx M",
    /* 58 */ "imp", "aby R", "imp", "aby M", "abx R", "abx R", "abx M", "abx M",
    /* 60 */ "rts", "izx R", "jam", "izx M", "dop 3", "zp R", "zp M", "zp M",
    /* 68 */ "pull", "imm", "imp", "imm", "jmpind", "abs R", "abs M", "abs M",
    /* 70 */ "rel V+", "izy R", "jam", "izy M", "dop 4", "zpx R", "zpx M", "zpx M",
    /* 78 */ "imp", "aby R", "imp", "aby M", "abx R", "abx R", "abx M", "abx M",
    /* 80 */ "dop 2", "izx W", "dop 2", "izx W", "zp W", "zp W", "zp W", "zp W",
    /* 88 */ "imp", "dop 2", "imp", "imm", "abs W", "abs W", "abs W", "abs W",
    /* 90 */ "rel C-", "izy W", "jam", "izy W", "zpx W", "zpx W", "zpy W", "zpy W",
    /* 98 */ "imp", "aby W", "imp", "aby W", "abx W", "abx W", "aby W", "aby W",
    /* A0 */ "imm", "izx R", "imm", "izx R", "zp R", "zp R", "zp R", "zp R",
    /* A8 */ "imp", "imm", "imp", "imm", "abs R", "abs R", "abs R", "abs R",
    /* B0 */ "rel C+", "izy R", "jam", "izy R", "zpx R", "zpx R", "zpy R", "zpy R",
    /* B8 */ "imp", "aby R", "imp", "aby R", "abx R", "abx R", "aby R", "aby R",
    /* C0 */ "imm", "izx R", "dop 2", "izx M", "zp R", "zp R", "zp M", "zp M",
    /* C8 */ "imp", "imm", "imp", "imm", "abs R", "abs R", "abs M", "abs M",
    /* D0 */ "rel Z-", "izy R", "jam", "izy M", "dop 4", "zpx R", "zpx M", "zpx M",
    /* D8 */ "imp", "aby R", "imp", "aby M", "abx R", "abx R", "abx M", "abx M",
    /* E0 */ "imm", "izx R", "dop 2", "izx M", "zp R", "zp R", "zp M", "zp M",
    /* E8 */ "imp", "imm", "imp", "imm", "abs R", "abs R", "abs M", "abs M",
    /* F0 */ "rel Z+", "izy R", "jam", "izy M", "dop 4", "zpx R", "zpx M", "zpx M",
    /* F8 */ "imp", "aby R", "imp", "aby M", "abx R", "abx R", "abx M", "abx M",
};
// clang-format on

constexpr std::uint32_t CODE = 0x0600;
constexpr std::uint32_t ABSOLUTE = 0x4321;
constexpr std::uint32_t INDEXED_BASE = 0x20F0;

// One access as the instruction's cycle at which it happens.
struct Expected {
  char kind;
  std::uint32_t address;
  std::uint32_t cycle;
};

struct Case {
  std::uint32_t cycles;
  std::uint32_t length;  // bytes, for the program counter afterwards
  std::vector<Expected> accesses;
};

// The timing of each addressing mode, written out access by access.
Case ExpectedCase(const std::string& mode, char kind, bool crossed) {
  const std::uint32_t index = crossed ? 0x20 : 0x05;
  const std::uint32_t target = INDEXED_BASE + index;
  const std::uint32_t uncarried = crossed ? target - 0x100 : target;
  if (mode == "imm" || mode == "imp") return {2, mode == "imm" ? 2U : 1U, {}};
  if (mode == "zp") return {kind == 'M' ? 5U : 3U, 2, {}};
  if (mode == "zpx" || mode == "zpy") return {kind == 'M' ? 6U : 4U, 2, {}};
  if (mode == "abs") {
    if (kind == 'R') return {4, 3, {{'R', ABSOLUTE, 3}}};
    if (kind == 'W') return {4, 3, {{'W', ABSOLUTE, 3}}};
    return {6, 3, {{'R', ABSOLUTE, 3}, {'W', ABSOLUTE, 4}, {'W', ABSOLUTE, 5}}};
  }
  if (mode == "abx" || mode == "aby") {
    if (kind == 'R') {
      if (crossed) return {5, 3, {{'R', uncarried, 3}, {'R', target, 4}}};
      return {4, 3, {{'R', target, 3}}};
    }
    if (kind == 'W') return {5, 3, {{'R', uncarried, 0}, {'W', target, 4}}};
    return {7, 3, {{'R', uncarried, 0}, {'R', target, 4}, {'W', target, 5}, {'W', target, 6}}};
  }
  if (mode == "izx") {
    if (kind == 'R') return {6, 2, {{'R', ABSOLUTE, 5}}};
    if (kind == 'W') return {6, 2, {{'W', ABSOLUTE, 5}}};
    return {8, 2, {{'R', ABSOLUTE, 5}, {'W', ABSOLUTE, 6}, {'W', ABSOLUTE, 7}}};
  }
  if (mode == "izy") {
    if (kind == 'R') {
      if (crossed) return {6, 2, {{'R', uncarried, 4}, {'R', target, 5}}};
      return {5, 2, {{'R', target, 4}}};
    }
    if (kind == 'W') return {6, 2, {{'R', uncarried, 5}, {'W', target, 5}}};
    return {8, 2, {{'R', uncarried, 5}, {'R', target, 5}, {'W', target, 6}, {'W', target, 7}}};
  }
  ADD_FAILURE() << "no timing for mode " << mode;
  return {};
}

class CpuTiming : public ::testing::Test {
 protected:
  CpuTiming() : cpu(std::make_unique<Cpu>()), bus(*cpu) {
    Testing::PowerOn(*cpu, bus);
    bus.memory[0xFFFE] = 0x00;
    bus.memory[0xFFFF] = 0x90;
  }

  // Places the instruction at CODE with its operands for the mode and runs it once.
  void Run(std::uint32_t opcode, const std::string& mode, bool crossed, std::uint8_t p = 0x24) {
    std::uint8_t* const ram = cpu->GetRam();
    std::memset(ram, 0, Cpu::RAM_SIZE);
    const std::uint8_t index = crossed ? 0x20 : 0x05;
    std::uint8_t x = 0, y = 0;
    ram[CODE] = static_cast<std::uint8_t>(opcode);
    if (mode == "abs" || mode == "jmp") {
      ram[CODE + 1] = ABSOLUTE & 0xFF;
      ram[CODE + 2] = ABSOLUTE >> 8;
    } else if (mode == "abx" || mode == "aby") {
      ram[CODE + 1] = INDEXED_BASE & 0xFF;
      ram[CODE + 2] = INDEXED_BASE >> 8;
      (mode == "abx" ? x : y) = index;
    } else if (mode == "izx") {
      ram[CODE + 1] = 0x10;
      x = 4;
      ram[0x14] = ABSOLUTE & 0xFF;
      ram[0x15] = ABSOLUTE >> 8;
    } else if (mode == "izy") {
      ram[CODE + 1] = 0x10;
      y = index;
      ram[0x10] = INDEXED_BASE & 0xFF;
      ram[0x11] = INDEXED_BASE >> 8;
    } else {
      ram[CODE + 1] = 0x10;
      ram[CODE + 2] = 0x00;
      x = y = index;
    }
    cpu->SetRegisters({static_cast<std::uint16_t>(CODE), 0x55, x, y, 0xFD, p});
    bus.log.clear();
    start = cpu->GetCycles();
    Testing::StepInstruction(*cpu);
  }

  std::uint32_t Cycles() const { return (cpu->GetCycles() - start) / cpu->GetClock(); }

  std::string Accesses() const {
    std::ostringstream text;
    for (const BusAccess& access : bus.log) {
      text << access.kind << std::hex << access.address << std::dec << "@" << (access.cycle - start) / cpu->GetClock()
           << " ";
    }
    return text.str();
  }

  static std::string Describe(const std::vector<Expected>& accesses) {
    std::ostringstream text;
    for (const Expected& access : accesses)
      text << access.kind << std::hex << access.address << std::dec << "@" << access.cycle << " ";
    return text.str();
  }

  std::unique_ptr<Cpu> cpu;
  TestBus bus;
  std::uint32_t start = 0;
};

TEST_F(CpuTiming, AddressingModesOfAllOpcodes) {
  for (std::uint32_t opcode = 0; opcode < 256; ++opcode) {
    std::istringstream row(opcodeModes[opcode]);
    std::string mode;
    char kind = '-';
    row >> mode >> kind;
    const bool indexed = mode == "abx" || mode == "aby" || mode == "izy";
    if (mode == "imp" || mode == "imm" || mode.compare(0, 2, "zp") == 0 || mode == "abs" || indexed || mode == "izx") {
      for (const bool crossed : {false, true}) {
        if (crossed && !indexed) continue;
        SCOPED_TRACE(::testing::Message() << "opcode " << std::hex << opcode << (crossed ? " crossed" : ""));
        const Case expected = ExpectedCase(mode, kind, crossed);
        Run(opcode, mode, crossed);
        EXPECT_EQ(Cycles(), expected.cycles);
        EXPECT_EQ(Accesses(), Describe(expected.accesses));
        if (kind == 'M' && bus.log.size() >= 3) {
          EXPECT_EQ(bus.log[bus.log.size() - 2].data, bus.log[bus.log.size() - 3].data) << "old value written back";
        }
        EXPECT_EQ(cpu->GetRegisters().pc, CODE + expected.length);
      }
    }
  }
}

TEST_F(CpuTiming, SkippedOperandNops) {
  for (std::uint32_t opcode = 0; opcode < 256; ++opcode) {
    std::istringstream row(opcodeModes[opcode]);
    std::string mode;
    std::uint32_t cycles = 0;
    row >> mode >> cycles;
    if (mode != "dop" && mode != "top") continue;
    SCOPED_TRACE(::testing::Message() << "opcode " << std::hex << opcode);
    Run(opcode, mode, false);
    EXPECT_EQ(Cycles(), mode == "top" ? 4U : cycles);
    EXPECT_EQ(Accesses(), "");
    EXPECT_EQ(cpu->GetRegisters().pc, CODE + (mode == "top" ? 3U : 2U));
  }
}

TEST_F(CpuTiming, BranchesNotTakenTakenAndAcrossPages) {
  const std::uint8_t flagOf[] = {0x80, 0x40, 0x01, 0x02};  // N, V, C, Z
  for (std::uint32_t opcode = 0x10; opcode < 0x100; opcode += 0x20) {
    const std::uint8_t flag = flagOf[opcode >> 6];
    const bool onSet = (opcode & 0x20) != 0;
    SCOPED_TRACE(::testing::Message() << "opcode " << std::hex << opcode);
    for (const bool taken : {false, true}) {
      const std::uint8_t p = static_cast<std::uint8_t>(0x24 | (taken == onSet ? flag : 0));
      Run(opcode, "rel", false, p);
      EXPECT_EQ(Cycles(), taken ? 3U : 2U);
      EXPECT_EQ(cpu->GetRegisters().pc, CODE + 2 + (taken ? 0x10 : 0));
    }
    // From $06FD with offset +1 to $0700, while the next instruction would be at $06FF.
    cpu->GetRam()[0x6FD] = static_cast<std::uint8_t>(opcode);
    cpu->GetRam()[0x6FE] = 0x01;
    cpu->SetRegisters({0x6FD, 0, 0, 0, 0xFD, static_cast<std::uint8_t>(0x24 | (onSet ? flag : 0))});
    start = cpu->GetCycles();
    Testing::StepInstruction(*cpu);
    EXPECT_EQ(Cycles(), 4U);
    EXPECT_EQ(cpu->GetRegisters().pc, 0x700);
  }
}

TEST_F(CpuTiming, ControlFlowAndStack) {
  struct Row {
    std::uint32_t opcode;
    std::uint32_t cycles;
    const char* accesses;
  };
  const Row rows[] = {
      // BRK reads its vector after the pushes; the single step's frame ends inside it, so it
      // first reads $3000 to let the picture unit catch up.
      {0x00, 7, "R3000@7 Rfffe@7 Rffff@7 "},
      {0x02, 2, ""},  // JAM
      {0x08, 3, ""},
      {0x48, 3, ""},
      {0x28, 4, ""},
      {0x68, 4, ""},
      {0x20, 6, ""},
      {0x40, 6, ""},
      {0x60, 6, ""},
      {0x4C, 3, ""},
      {0x6C, 5, "R4321@0 R4322@0 "},  // JMP (ind) reads the pointer at the start
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "opcode " << std::hex << row.opcode);
    Run(row.opcode, "jmp", false);
    EXPECT_EQ(Cycles(), row.cycles);
    EXPECT_EQ(Accesses(), row.accesses);
  }
}

TEST_F(CpuTiming, JumpIndirectPointerDoesNotCarry) {
  cpu->GetRam()[CODE] = 0x6C;
  cpu->GetRam()[CODE + 1] = 0xFF;
  cpu->GetRam()[CODE + 2] = 0x30;
  bus.memory[0x30FF] = 0x34;
  bus.memory[0x3000] = 0x12;
  bus.memory[0x3100] = 0x99;
  cpu->SetRegisters({CODE, 0, 0, 0, 0xFD, 0x24});
  start = cpu->GetCycles();
  Testing::StepInstruction(*cpu);
  EXPECT_EQ(Accesses(), "R30ff@0 R3000@0 ");
  EXPECT_EQ(cpu->GetRegisters().pc, 0x1234);
}

TEST_F(CpuTiming, WriteCyclesOfReadModifyWrite) {
  // INC abs writes at cycles 4 and 5; asked during the instruction, the CPU says so.
  struct Probe {
    Cpu* cpu;
    std::vector<bool> writes;
    static void Poke(void* c, std::uint32_t, std::uint32_t) {
      Probe& probe = *static_cast<Probe*>(c);
      probe.writes.push_back(probe.cpu->IsWriteCycle(probe.cpu->GetCycles()));
    }
    static std::uint32_t Peek(void* c, std::uint32_t) {
      Probe& probe = *static_cast<Probe*>(c);
      probe.writes.push_back(probe.cpu->IsWriteCycle(probe.cpu->GetCycles()));
      return 0;
    }
  } probe{cpu.get(), {}};
  cpu->Map(ABSOLUTE).Set(&probe, &Probe::Peek, &Probe::Poke);
  Run(0xEE, "abs", false);
  EXPECT_EQ(probe.writes, (std::vector<bool>{false, true, true}));
}

}  // namespace
}  // namespace Core
}  // namespace Vud
