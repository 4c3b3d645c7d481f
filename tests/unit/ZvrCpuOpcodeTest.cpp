// Results and flags of the arithmetic, logic and unofficial operations.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ZvrCpuHarness.hpp"

namespace Vud {
namespace Core {
namespace {

// Checks single instructions by placing their bytes in RAM at 0x300, setting the registers,
// stepping and comparing what is left. The table covers results and flags in one loop, and
// separate tests cover stack wrapping, an unofficial store, both kinds of reset and the RAM fill.
// Every test begins with a hard reset, and registers are set only after a reset, since a hard
// reset overwrites them. The flag names are the bits of the status register and are combined with
// OR.
enum : std::uint8_t { C = 0x01, Z = 0x02, I = 0x04, D = 0x08, V = 0x40, N = 0x80, U = 0x20 };

struct OperationCase {
  const char* what;
  std::vector<std::uint8_t> program;  // at $0300
  std::uint8_t a, x, y, p;            // before
  std::uint8_t zp10;                  // RAM $0010 before
  std::uint8_t expectA, expectX, expectY, expectP;
};

// Each row gives the state before and after. For RRA, 0x03 at 0x10 rotates right to 0x01 and
// shifts a one into carry, so A becomes 0x10 + 0x01 + 1 = 0x12. For ARR with 0x80, A becomes 0x80
// and then 0x40 after the rotation; bit 6 is set, which gives C, and it differs from bit 5, which
// gives V.
const OperationCase operationCases[] = {
    {"ADC overflow into the sign", {0x69, 0x50}, 0x50, 0, 0, U, 0, 0xA0, 0, 0, U | N | V},
    {"ADC ignores decimal mode", {0x69, 0x50}, 0x50, 0, 0, U | D, 0, 0xA0, 0, 0, U | D | N | V},
    {"SBC without borrow", {0xE9, 0xF0}, 0x50, 0, 0, U | C, 0, 0x60, 0, 0, U},
    {"SBC ignores decimal mode", {0xE9, 0xF0}, 0x50, 0, 0, U | C | D, 0, 0x60, 0, 0, U | D},
    {"SBC immediate EB", {0xEB, 0x01}, 0x00, 0, 0, U | C, 0, 0xFF, 0, 0, U | N},
    {"CMP equal", {0xC9, 0x42}, 0x42, 0, 0, U, 0, 0x42, 0, 0, U | Z | C},
    {"CMP below", {0xC9, 0x43}, 0x42, 0, 0, U, 0, 0x42, 0, 0, U | N},
    {"BIT zero with the top bits", {0x24, 0x10}, 0x00, 0, 0, U, 0xC0, 0x00, 0, 0, U | Z | N | V},
    {"ARR all ones", {0x6B, 0xFF}, 0xFF, 0, 0, U | C, 0, 0xFF, 0, 0, U | N | C},
    {"ARR sets overflow", {0x6B, 0x80}, 0xFF, 0, 0, U, 0, 0x40, 0, 0, U | C | V},
    {"SBX borrow", {0xCB, 0x10}, 0x0F, 0xFF, 0, U, 0, 0x0F, 0xFF, 0, U | N},
    {"ANE", {0x8B, 0xFF}, 0x00, 0xFF, 0, U, 0, 0xEE, 0xFF, 0, U | N},
    {"ANC copies N into C", {0x0B, 0x80}, 0xFF, 0, 0, U, 0, 0x80, 0, 0, U | N | C},
    {"ASR", {0x4B, 0x03}, 0xFF, 0, 0, U, 0, 0x01, 0, 0, U | C},
    {"LXA", {0xAB, 0x7F}, 0x00, 0x00, 0, U, 0, 0x7F, 0x7F, 0, U},
    {"LAX zero page", {0xA7, 0x10}, 0, 0, 0, U, 0x99, 0x99, 0x99, 0, U | N},
    {"DCP compares the decremented value", {0xC7, 0x10}, 0x41, 0, 0, U, 0x42, 0x41, 0, 0, U | Z | C},
    {"ISB subtracts the incremented value", {0xE7, 0x10}, 0x10, 0, 0, U | C, 0x0F, 0x00, 0, 0, U | Z | C},
    {"SLO", {0x07, 0x10}, 0x01, 0, 0, U, 0x81, 0x03, 0, 0, U | C},
    {"RLA", {0x27, 0x10}, 0xFF, 0, 0, U | C, 0x80, 0x01, 0, 0, U | C},
    {"SRE", {0x47, 0x10}, 0xFF, 0, 0, U, 0x03, 0xFE, 0, 0, U | N | C},
    {"RRA adds with the bit shifted out", {0x67, 0x10}, 0x10, 0, 0, U, 0x03, 0x12, 0, 0, U},
    {"ROR through carry", {0x6A}, 0x01, 0, 0, U | C, 0, 0x80, 0, 0, U | N | C},
    {"PLP drops B and keeps bit 5", {0x28}, 0, 0, 0, U, 0, 0, 0, 0, U | N | Z | C},
    {"PHP pushes B", {0x08, 0x68}, 0, 0, 0, U | C, 0, 0x31, 0, 0, U | C},
};

TEST(CpuOperations, ResultsAndFlags) {
  auto cpu = std::make_unique<Cpu>();
  for (const OperationCase& test : operationCases) {
    SCOPED_TRACE(test.what);
    // All rows share one CPU, so a hard reset keeps the RAM and registers of one row out of the
    // next.
    cpu->Reset(true);
    std::uint8_t* const ram = cpu->GetRam();
    for (std::size_t n = 0; n < test.program.size(); ++n) ram[0x300 + n] = test.program[n];
    ram[0x10] = test.zp10;
    // With sp at 0xFD the first pull reads 0x1FE. The byte includes B (0x10), which must not show
    // up in the expected flags.
    ram[0x1FE] = N | Z | C | 0x10;  // pulled by PLP
    cpu->SetRegisters({0x300, test.a, test.x, test.y, 0xFD, test.p});
    // The PHP row runs a second instruction, PLA, to bring the pushed flags into A: 0x21 is pushed
    // with B added, as 0x31.
    const std::uint32_t instructions = test.program[0] == 0x08 ? 2 : 1;
    for (std::uint32_t n = 0; n < instructions; ++n) Testing::StepInstruction(*cpu);
    const Cpu::Registers r = cpu->GetRegisters();
    EXPECT_EQ(r.a, test.expectA);
    EXPECT_EQ(r.x, test.expectX);
    EXPECT_EQ(r.y, test.expectY);
    EXPECT_EQ(r.p, test.expectP);
  }
}

TEST(CpuOperations, StackWrapsWithinPageOne) {
  auto cpu = std::make_unique<Cpu>();
  cpu->Reset(true);
  std::uint8_t* const ram = cpu->GetRam();
  ram[0x300] = 0x48;  // PHA with sp = 0
  ram[0x301] = 0x68;  // PLA
  // The push writes to 0x100 and sp goes from 0x00 to 0xFF instead of leaving the page; the pull
  // then wraps it back to 0x00 and reads the same byte.
  cpu->SetRegisters({0x300, 0x77, 0, 0, 0x00, U});
  Testing::StepInstruction(*cpu);
  EXPECT_EQ(ram[0x100], 0x77);
  EXPECT_EQ(cpu->GetRegisters().sp, 0xFF);
  Testing::StepInstruction(*cpu);
  EXPECT_EQ(cpu->GetRegisters().sp, 0x00);
  EXPECT_EQ(cpu->GetRegisters().a, 0x77);
}

TEST(CpuOperations, HighByteStoresWriteToTheCarriedAddress) {
  auto cpu = std::make_unique<Cpu>();
  cpu->Reset(true);
  std::uint8_t* const ram = cpu->GetRam();
  // SHY $12F0,X with X = $20 writes Y AND $14 to $1310 (RAM $0310 through its mirror).
  const std::uint8_t program[] = {0x9C, 0xF0, 0x12};
  for (std::size_t n = 0; n < sizeof(program); ++n) ram[0x300 + n] = program[n];
  // A value other than the expected one, so the check fails if the store lands elsewhere.
  ram[0x310] = 0xAA;
  // Y is 0xFF, so the AND leaves the other operand visible in full.
  cpu->SetRegisters({0x300, 0, 0x20, 0xFF, 0xFD, U});
  Testing::StepInstruction(*cpu);
  EXPECT_EQ(ram[0x310], 0x14);
}

TEST(CpuOperations, SoftResetKeepsRegistersAndMovesTheStack) {
  auto cpu = std::make_unique<Cpu>();
  cpu->Reset(true);
  cpu->SetRegisters({0x300, 0x12, 0x34, 0x56, 0x01, U | C});
  cpu->Reset(false);
  Cpu::Registers r = cpu->GetRegisters();
  EXPECT_EQ(r.sp, 0xFE);
  EXPECT_EQ(r.a, 0x12);
  EXPECT_EQ(r.p, U | C | I);
  cpu->Reset(true);
  r = cpu->GetRegisters();
  EXPECT_EQ(r.sp, 0xFD);
  EXPECT_EQ(r.a, 0x00);
  EXPECT_EQ(r.p, U | I);
}

TEST(CpuOperations, RamPowerStates) {
  auto cpu = std::make_unique<Cpu>();
  const std::uint8_t fills[] = {0x00, 0xFF};
  for (std::uint32_t state = 0; state < 2; ++state) {
    // The power state must be chosen before the hard reset, which is what fills RAM.
    cpu->SetRamPowerState(state);
    cpu->Reset(true);
    for (std::uint32_t n = 0; n < Cpu::RAM_SIZE; ++n) ASSERT_EQ(cpu->GetRam()[n], fills[state]);
  }
  cpu->SetRamPowerState(2);
  cpu->Reset(true);
  // State 2 is checked only for filling RAM with one single value, whatever that value is.
  const std::uint8_t first = cpu->GetRam()[0];
  for (std::uint32_t n = 0; n < Cpu::RAM_SIZE; ++n) ASSERT_EQ(cpu->GetRam()[n], first);
  // A soft reset keeps RAM.
  cpu->GetRam()[7] = static_cast<std::uint8_t>(first + 1);
  cpu->Reset(false);
  EXPECT_EQ(cpu->GetRam()[7], static_cast<std::uint8_t>(first + 1));
}

}  // namespace
}  // namespace Core
}  // namespace Vud
