// The public instruction trace: every line's address, registers and cycle count.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ZvrCpuHarness.hpp"

namespace Vud {
namespace Core {
namespace {

using Testing::TestBus;

// Runs the nestest program on the CPU and compares the state before each instruction with a
// recorded log. ReadTrace turns the log into TraceLine values, and a Tracer hooked into the CPU
// collects the same values from the live registers until it holds as many. The lines are compared
// only once the counts agree, and two result bytes from RAM are checked last.
struct TraceLine {
  std::uint32_t pc, a, x, y, p, sp;
  std::uint64_t cycle;

  bool operator==(const TraceLine& o) const {
    return pc == o.pc && a == o.a && x == o.x && y == o.y && p == o.p && sp == o.sp && cycle == o.cycle;
  }
};

std::string Describe(const TraceLine& t) {
  char text[96];
  std::snprintf(text, sizeof(text), "%04X A:%02X X:%02X Y:%02X P:%02X SP:%02X CYC:%llu", t.pc, t.a, t.x, t.y, t.p, t.sp,
                static_cast<unsigned long long>(t.cycle));
  return text;
}

std::vector<TraceLine> ReadTrace(const char* path) {
  std::vector<TraceLine> lines;
  std::ifstream file(path);
  std::string text;
  while (std::getline(file, text)) {
    const auto registers = text.find("A:");
    const auto cycle = text.find("CYC:");
    // A line lacking either marker is skipped. Scanning from the markers also steps over the text
    // between the address and the registers.
    if (registers == std::string::npos || cycle == std::string::npos) continue;
    TraceLine line{};
    unsigned long long cyc = 0;
    std::sscanf(text.c_str(), "%4X", &line.pc);
    std::sscanf(text.c_str() + registers, "A:%2X X:%2X Y:%2X P:%2X SP:%2X", &line.a, &line.x, &line.y, &line.p,
                &line.sp);
    std::sscanf(text.c_str() + cycle, "CYC:%llu", &cyc);
    line.cycle = cyc;
    lines.push_back(line);
  }
  return lines;
}

// Records the state before each instruction, until the expected trace is complete.
struct Tracer {
  Cpu* cpu;
  std::size_t wanted;
  std::vector<TraceLine> lines;
  // Starts at a time no run reaches, so the first Record is not taken for a repeat.
  std::uint64_t lastTime = ~0ULL;
  std::uint8_t result[2] = {0xFF, 0xFF};

  void Record() {
    if (lines.size() >= wanted) return;
    const std::uint64_t time = cpu->GetTicks() + cpu->GetCycles();
    // The end-of-frame call of the hooks repeats the state of the last instruction.
    if (time == lastTime) return;
    lastTime = time;
    const Cpu::Registers r = cpu->GetRegisters();
    // Dividing by the clock turns the time into the log's CPU cycles: 7 * GetClock() becomes 7.
    lines.push_back({r.pc, r.a, r.x, r.y, r.p, r.sp, time / cpu->GetClock()});
    // The result bytes are read together with the last line, because the frame runs on afterwards
    // and could change them.
    if (lines.size() == wanted) {
      result[0] = cpu->GetRam()[2];
      result[1] = cpu->GetRam()[3];
    }
  }
};

TEST(CpuNestest, TraceMatchesEveryLine) {
  const auto expected = ReadTrace(ZVR_TEST_ROMS "/cpu/nestest.log");
  ASSERT_EQ(expected.size(), 8991U);
  const auto image = Zvr::Tools::ReadFileBytes(ZVR_TEST_ROMS "/cpu/nestest.nes");
  ASSERT_GE(image.size(), 16U + 0x4000U);
  ASSERT_EQ(image[0], 0x4E);

  auto cpu = std::make_unique<Cpu>();
  TestBus bus(*cpu);
  // The 16 KB behind the 16-byte header appear twice, so 0x8000 and 0xC000 read the same byte.
  for (std::uint32_t n = 0; n < 0x4000; ++n) bus.memory[0x8000 + n] = bus.memory[0xC000 + n] = image[16 + n];
  bus.logging = false;
  Testing::PowerOn(*cpu, bus);
  // Here sp comes before p, the reverse of their order in TraceLine.
  cpu->SetRegisters({0xC000, 0, 0, 0, 0xFD, 0x24});
  ASSERT_EQ(cpu->GetCycles(), 7 * cpu->GetClock());

  Tracer tracer{cpu.get(), expected.size(), {}};
  cpu->AddHook(Hook(&tracer, &Hooker<Tracer, &Tracer::Record>));
  tracer.Record();
  // The frame limit ends the test even if the trace never fills up.
  for (int frame = 0; frame < 3 && tracer.lines.size() < expected.size(); ++frame) {
    cpu->ExecuteFrame(nullptr);
    cpu->EndFrame();
  }

  ASSERT_EQ(tracer.lines.size(), expected.size());
  for (std::size_t n = 0; n < expected.size(); ++n) {
    ASSERT_EQ(Describe(tracer.lines[n]), Describe(expected[n])) << "at line " << n + 1;
  }
  EXPECT_EQ(tracer.result[0], 0);
  EXPECT_EQ(tracer.result[1], 0);
}

}  // namespace
}  // namespace Core
}  // namespace Vud
