// The picture unit finds the rises of A12 itself and calls an A12 counter only at them; with
// exact A12 on, the counter gets every address on the bus and finds them itself. The two must
// never differ: every board class that counts A12 rises runs its own program and the program
// of mid-line register writes, and the MMC3 programs, the MMC5 split-screen and IRQ programs,
// the raster programs and a board that watches every address run too, both ways. Every frame's
// picture, the state after it, every change of the IRQ line, and the cycle and address of every
// instruction (which show the cycle each IRQ is taken at) agree.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZvrA12BoardsHarness.hpp"
#include "ZvrIrqRecord.hpp"
#include "ZvrSaveStateHarness.hpp"
#include "core/ZvrCrc32.hpp"

namespace ZvrTest {
namespace {

using Vud::Core::Testing::Console;

// A CRC of every instruction's end, in master clocks since power-on, and of the address the CPU
// goes on at, over each frame.
class InstructionRecorder {
 public:
  explicit InstructionRecorder(Vud::Core::Cpu& c) : cpu(c) { cpu.AddHook(Vud::Core::Hook(this, &Hook_Signaled)); }
  ~InstructionRecorder() { cpu.RemoveHook(Vud::Core::Hook(this, &Hook_Signaled)); }
  InstructionRecorder(const InstructionRecorder&) = delete;
  InstructionRecorder& operator=(const InstructionRecorder&) = delete;

  std::uint32_t TakeFrame() {
    const std::uint32_t frame = crc;
    crc = 0;
    return frame;
  }

 private:
  static void Hook_Signaled(void* recorder) {
    InstructionRecorder& self = *static_cast<InstructionRecorder*>(recorder);
    const std::uint64_t step[2] = {self.cpu.GetTicks() + self.cpu.GetCycles(), self.cpu.GetRegisters().pc};
    self.crc = Vud::Core::Crc32::Compute(step, sizeof step, self.crc);
  }

  Vud::Core::Cpu& cpu;
  std::uint32_t crc = 0;
};

// Flips exact A12 after every period-th instruction, wherever the picture unit stands.
class ExactA12Flipper {
 public:
  ExactA12Flipper(Vud::Core::Machine& m, std::uint32_t p) : machine(m), period(p) {
    machine.cpu.AddHook(Vud::Core::Hook(this, &Hook_Signaled));
  }
  ~ExactA12Flipper() { machine.cpu.RemoveHook(Vud::Core::Hook(this, &Hook_Signaled)); }
  ExactA12Flipper(const ExactA12Flipper&) = delete;
  ExactA12Flipper& operator=(const ExactA12Flipper&) = delete;

 private:
  static void Hook_Signaled(void* flipper) {
    ExactA12Flipper& self = *static_cast<ExactA12Flipper*>(flipper);
    if (++self.count % self.period) return;
    self.machine.ppu.EnableExactA12(!self.machine.ppu.HasExactA12());
  }

  Vud::Core::Machine& machine;
  const std::uint32_t period;
  std::uint32_t count = 0;
};

struct Trace {
  std::vector<std::uint32_t> pictures;
  std::vector<std::uint32_t> instructions;
  IrqRecord record;
};

// exactFrom, exactTo: the frames (counted from 0, before each runs) at which exact A12 is
// switched on and off again; flipPeriod, if not 0, flips it after every flipPeriod-th
// instruction as well.
Trace Record(Console console, std::uint32_t frames, std::uint32_t exactFrom, std::uint32_t exactTo = ~0U,
             std::uint32_t flipPeriod = 0) {
  Vud::Core::Ppu& ppu = console.machine->ppu;
  InstructionRecorder instructions(console.machine->cpu);
  std::unique_ptr<ExactA12Flipper> flipper;
  if (flipPeriod) flipper.reset(new ExactA12Flipper(*console.machine, flipPeriod));
  Trace trace;
  std::uint32_t frame = 0;
  trace.record = RecordFrames(*console.machine, frames, [&] {
    if (frame == exactFrom) ppu.EnableExactA12(true);
    if (frame == exactTo) ppu.EnableExactA12(false);
    ++frame;
    EXPECT_EQ(console.Frame(), Vud::Success);
    trace.pictures.push_back(console.PictureHash());
    trace.instructions.push_back(instructions.TakeFrame());
  });
  return trace;
}

void ExpectAlike(const Trace& rises, const Trace& exact) {
  ASSERT_EQ(rises.pictures.size(), exact.pictures.size());
  for (std::size_t frame = 0; frame < exact.pictures.size(); ++frame) {
    EXPECT_EQ(rises.pictures[frame], exact.pictures[frame]) << "picture of frame " << frame;
    EXPECT_EQ(rises.instructions[frame], exact.instructions[frame]) << "instructions of frame " << frame;
  }
  EXPECT_EQ(rises.record.irqLine, exact.record.irqLine) << "rises: " << rises.record << "\nexact: " << exact.record;
  EXPECT_EQ(rises.record.states, exact.record.states);
}

constexpr std::uint32_t NEVER = ~0U;

class PpuExactA12 : public ::testing::TestWithParam<A12Boards::Row> {};

TEST_P(PpuExactA12, RisesFoundByThePictureUnitCountAsEveryAddressDoes) {
  const A12Boards::Row& row = GetParam();
  ExpectAlike(Record(Console(A12Boards::Image(row)), row.frames, NEVER),
              Record(Console(A12Boards::Image(row)), row.frames, 0));
}

std::string RowName(const ::testing::TestParamInfo<A12Boards::Row>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(A12Boards, PpuExactA12, ::testing::ValuesIn(A12Boards::rows), RowName);

// The picture unit's own registers written mid-line, on boards with each kind of A12 counter:
// a hold of 16 dots, none, and a delayed IRQ.
const A12Boards::Row registerRows[] = {
    {"registers_mmc3", "ppu_a12_registers", A12Boards::OWN_HEADER, 0, 120},
    {"registers_mmc6", "ppu_a12_registers", 4, 1, 60},
    {"registers_acclaim_mcacc", "ppu_a12_registers", 4, 3, 60},
    {"registers_taito_tc0190_pal16r4", "ppu_a12_registers", 48, 0, 60},
    {"registers_tengen_rambo1", "ppu_a12_registers", 64, 0, 60},
    {"registers_jycompany_a", "ppu_a12_registers", 90, 0, 60},
};

INSTANTIATE_TEST_SUITE_P(PpuRegisters, PpuExactA12, ::testing::ValuesIn(registerRows), RowName);

struct Program {
  const char* name;
  const char* image;
  bool fixture;  // else a public program
  std::uint32_t frames;
};

std::ostream& operator<<(std::ostream& out, const Program& program) { return out << program.name; }

Console Load(const Program& program) {
  return program.fixture ? Console::FromFixture(program.image) : Console::FromPublicProgram(program.image);
}

// The MMC3 programs each end on a verdict screen well within their frames.
const Program programs[] = {
    {"mmc3_clocking", "boards/mmc3/1-clocking.nes", false, 120},
    {"mmc3_details", "boards/mmc3/2-details.nes", false, 150},
    {"mmc3_a12_clocking", "boards/mmc3/3-A12_clocking.nes", false, 120},
    {"mmc3_scanline_timing", "boards/mmc3/4-scanline_timing.nes", false, 180},
    {"mmc3_rev_b", "boards/mmc3/5-MMC3.nes", false, 120},
    {"mmc3_rev_a", "boards/mmc3/6-MMC3_alt.nes", false, 120},
    {"mmc5_split", "mmc5_split", true, 90},
    {"mmc5_irq", "mmc5_irq", true, 90},
    {"raster_ntsc", "ppu_raster_ntsc", true, 90},
    {"raster_pal", "ppu_raster_pal", true, 90},
    {"oekakids_every_address", "bandai_oekakids", true, 60},
};

class PpuExactA12Programs : public ::testing::TestWithParam<Program> {};

TEST_P(PpuExactA12Programs, RisesFoundByThePictureUnitCountAsEveryAddressDoes) {
  const Program& program = GetParam();
  ExpectAlike(Record(Load(program), program.frames, NEVER), Record(Load(program), program.frames, 0));
}

INSTANTIATE_TEST_SUITE_P(Programs, PpuExactA12Programs, ::testing::ValuesIn(programs),
                         [](const ::testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

// Switched on and off again while a game runs, between frames and after any instruction, the
// counter takes the line's level as the bus has it and goes on counting alike.
TEST(PpuExactA12Test, SwitchingWhileRunningCountsAlike) {
  for (const char* fixture : {"ppu_a12_registers", "ppu_sync_writes", "board_mmc3"}) {
    SCOPED_TRACE(fixture);
    const Trace exact = Record(Console::FromFixture(fixture), 60, 0);
    ExpectAlike(Record(Console::FromFixture(fixture), 60, 20, 40), exact);
    ExpectAlike(Record(Console::FromFixture(fixture), 60, NEVER, NEVER, 997), exact);
  }
}

}  // namespace
}  // namespace ZvrTest
