// The user events of the CPU: each unofficial mnemonic once per reset, a jam once.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ZvrCpuHarness.hpp"
#include "api/ZvrApiUser.hpp"

namespace Vud {
namespace Core {
namespace {

struct Event {
  UserEvent event;
  std::string text;
};

// Matches the callback's signature: userData is the fixture's event list. The context is taken as
// text and copied into a string, with null stored as an empty one.
void Record(void* userData, UserEvent event, const void* context) {
  static_cast<std::vector<Event>*>(userData)->push_back({event, context ? static_cast<const char*>(context) : ""});
}

// Groups opcodes by the name the CPU reports. Unofficial opcodes that are not listed, such as $EB
// and $1A, are expected to report nothing.
const std::map<std::string, std::vector<std::uint32_t>> unofficial = {
    {"ANC", {0x0B, 0x2B}},
    {"ANE", {0x8B}},
    {"ARR", {0x6B}},
    {"ASR", {0x4B}},
    {"DCP", {0xC7, 0xD7, 0xCF, 0xDF, 0xDB, 0xC3, 0xD3}},
    {"ISB", {0xE7, 0xF7, 0xEF, 0xFF, 0xFB, 0xE3, 0xF3}},
    {"LAS", {0xBB}},
    {"LAX", {0xA7, 0xB7, 0xAF, 0xBF, 0xA3, 0xB3}},
    {"LXA", {0xAB}},
    {"RLA", {0x27, 0x37, 0x2F, 0x3F, 0x3B, 0x23, 0x33}},
    {"RRA", {0x67, 0x77, 0x6F, 0x7F, 0x7B, 0x63, 0x73}},
    {"SAX", {0x87, 0x97, 0x8F, 0x83}},
    {"SBX", {0xCB}},
    {"SHA", {0x9F, 0x93}},
    {"SHS", {0x9B}},
    {"SHX", {0x9E}},
    {"SHY", {0x9C}},
    {"SLO", {0x07, 0x17, 0x0F, 0x1F, 0x1B, 0x03, 0x13}},
    {"SRE", {0x47, 0x57, 0x4F, 0x5F, 0x5B, 0x43, 0x53}},
    {"DOP", {0x80, 0x82, 0x89, 0xC2, 0xE2, 0x04, 0x44, 0x64, 0x14, 0x34, 0x54, 0x74, 0xD4, 0xF4}},
    {"TOP", {0x0C, 0x1C, 0x3C, 0x5C, 0x7C, 0xDC, 0xFC}},
};

// The mask catches $12, $32 and so on up to $F2; $02, $22, $42 and $62 are named singly because
// $82, $A2, $C2 and $E2 are ordinary instructions.
bool IsJam(std::uint32_t opcode) {
  return (opcode & 0x1F) == 0x12 || opcode == 0x02 || opcode == 0x22 || opcode == 0x42 || opcode == 0x62;
}

class CpuEvents : public ::testing::Test {
 protected:
  CpuEvents() : cpu(std::make_unique<Cpu>()) { Api::User::eventCallback.Set(&Record, &events); }
  // The callback is shared by the whole process and holds a pointer to this fixture's list, so it
  // must be unset before the list is destroyed.
  ~CpuEvents() override { Api::User::eventCallback.Unset(); }

  // Writes the opcode and two zero operand bytes, enough for the longest instruction, and puts all
  // registers back, so each call starts from the same state.
  void RunAt0300(std::uint32_t opcode) {
    std::uint8_t* const ram = cpu->GetRam();
    ram[0x300] = static_cast<std::uint8_t>(opcode);
    ram[0x301] = 0x00;
    ram[0x302] = 0x00;
    cpu->SetRegisters({0x300, 0, 0, 0, 0xFD, 0x24});
    Testing::StepInstruction(*cpu);
  }

  std::unique_ptr<Cpu> cpu;
  std::vector<Event> events;
};

TEST_F(CpuEvents, EveryUnofficialOpcodeReportsItsMnemonicOncePerReset) {
  for (std::uint32_t opcode = 0; opcode < 256; ++opcode) {
    if (IsJam(opcode)) continue;
    std::string name;
    for (const auto& entry : unofficial) {
      for (const std::uint32_t op : entry.second) {
        if (op == opcode) name = entry.first;
      }
    }
    SCOPED_TRACE(::testing::Message() << "opcode " << std::hex << opcode);
    // Clears the record of names already reported; without it, a second opcode of the same name
    // would stay silent.
    cpu->Reset(true);
    events.clear();
    RunAt0300(opcode);
    // The second run must add nothing, which is why exactly one event is expected below.
    RunAt0300(opcode);
    if (name.empty()) {
      EXPECT_TRUE(events.empty());
    } else {
      ASSERT_EQ(events.size(), 1U);
      EXPECT_EQ(events[0].event, EVENT_CPU_UNOFFICIAL_OPCODE);
      EXPECT_EQ(events[0].text, name);
    }
  }
}

TEST_F(CpuEvents, OpcodesOfOneMnemonicShareTheirReport) {
  cpu->Reset(true);
  // Seven opcodes run, but the record is kept per name, so only the first one reports. The soft
  // reset below clears that record too.
  for (const std::uint32_t opcode : unofficial.at("DCP")) RunAt0300(opcode);
  ASSERT_EQ(events.size(), 1U);
  cpu->Reset(false);
  RunAt0300(0xD7);
  ASSERT_EQ(events.size(), 2U);
  EXPECT_EQ(events[1].text, "DCP");
}

TEST_F(CpuEvents, MaskIsKeptWithoutACallback) {
  cpu->Reset(true);
  // The opcode that runs now finds no listener but is still marked as reported, so setting the
  // callback again brings no late event.
  Api::User::eventCallback.Unset();
  RunAt0300(0x07);
  Api::User::eventCallback.Set(&Record, &events);
  RunAt0300(0x07);
  EXPECT_TRUE(events.empty());
}

TEST_F(CpuEvents, JamReportsOnceAndSpins) {
  cpu->Reset(true);
  cpu->GetRam()[0x300] = 0x02;
  cpu->SetRegisters({0x300, 0, 0, 0, 0xFD, 0x24});
  for (int n = 0; n < 3; ++n) {
    const std::uint32_t before = cpu->GetCycles();
    Testing::StepInstruction(*cpu);
    // A jammed CPU still uses up time, two CPU cycles per step, while its program counter stays on
    // the opcode. Otherwise a frame could not end.
    EXPECT_EQ(cpu->GetCycles() - before, 2 * cpu->GetClock());
    EXPECT_EQ(cpu->GetRegisters().pc, 0x300);
  }
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0].event, EVENT_CPU_JAM);
  cpu->Reset(true);
  // A different jam opcode after a hard reset reports again, giving the second event.
  RunAt0300(0xF2);
  EXPECT_EQ(events.size(), 2U);
}

}  // namespace
}  // namespace Core
}  // namespace Vud
