// The picture unit's per-instruction catch-up skips instructions after which nothing its board
// watches can have happened; the skip must never show. Every board class that counts A12 rises
// runs its own program and a program of mid-line register writes with the skip and without it,
// and every frame's picture, the state after it and every change of the IRQ line agree. A
// mid-line CHR switch that takes effect without a catch-up lands at the dot it lands on when the
// picture unit is caught up after every instruction.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ZvrA12BoardsHarness.hpp"
#include "ZvrIrqRecord.hpp"
#include "ZvrSaveStateHarness.hpp"

namespace ZvrTest {
namespace {

using Vud::Core::Testing::Console;
using A12Boards::Image;
using A12Boards::Row;
using A12Boards::rows;

// Every frame's picture, and the IRQ line and the state of the run.
struct Trace {
  std::vector<std::uint32_t> pictures;
  IrqRecord record;
};

Trace Record(const Row& row, bool skip) {
  Console console(Image(row));
  console.machine->ppu.EnableSyncSkip(skip);
  Trace trace;
  trace.record = RecordFrames(*console.machine, row.frames, [&] {
    EXPECT_EQ(console.Frame(), Vud::Success);
    trace.pictures.push_back(console.PictureHash());
  });
  return trace;
}

class PpuSyncSkip : public ::testing::TestWithParam<Row> {};

TEST_P(PpuSyncSkip, RunsAlikeWithTheCatchUpAfterEveryInstruction) {
  const Row& row = GetParam();
  const Trace skipping = Record(row, true);
  const Trace every = Record(row, false);
  ASSERT_EQ(skipping.pictures.size(), every.pictures.size());
  for (std::size_t frame = 0; frame < every.pictures.size(); ++frame)
    EXPECT_EQ(skipping.pictures[frame], every.pictures[frame]) << "picture of frame " << frame;
  EXPECT_EQ(skipping.record.irqLine, every.record.irqLine)
      << "skipping: " << skipping.record << "\nevery: " << every.record;
  EXPECT_EQ(skipping.record.states, every.record.states);
}

INSTANTIATE_TEST_SUITE_P(A12Boards, PpuSyncSkip, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

struct Spot {
  int line, x;
  bool operator==(const Spot& other) const { return line == other.line && x == other.x; }
};

std::ostream& operator<<(std::ostream& out, const Spot& spot) { return out << "line " << spot.line << " x " << spot.x; }

// The first pixel of the picture in another colour than the backdrop ($0F).
Spot FirstColoured(const Console& console) {
  const std::uint16_t* const pixels = console.machine->ppu.GetScreen().pixels;
  for (int n = 0; n < 256 * 240; ++n)
    if ((pixels[n] & 0x3F) != 0x0F) return {n / 256, n % 256};
  return {-1, -1};
}

// The Powerjoy card maps its 8K CHR bank without a catch-up: pixels due since the end of the
// instruction before the write, here the interrupted one before the IRQ sequence, show the new
// bank. From frame 6 on the switch walks about 150 dots a frame (recorded with the picture unit
// caught up after every instruction).
TEST(PpuSyncSkipTest, PowerjoyChrSwitchWithoutCatchUpShowsFromTheEndOfTheLastInstruction) {
  const Spot expected[] = {{103, 224}, {104, 32}, {104, 184}, {105, 0}, {105, 136}};
  for (const bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skip on" : "skip off");
    Console console = Console::FromFixture("bmc_powerjoy_midline");
    console.machine->ppu.EnableSyncSkip(skip);
    for (std::uint32_t frame = 0; frame < 6; ++frame) ASSERT_EQ(console.Frame(), Vud::Success);
    for (const Spot& spot : expected) {
      ASSERT_EQ(console.Frame(), Vud::Success);
      EXPECT_EQ(FirstColoured(console), spot);
    }
  }
}

#ifdef ZVR_CHECK_SYNC
// Reads the picture unit's scanline after every instruction, as a careless board would.
class ScanlineReader {
 public:
  explicit ScanlineReader(Vud::Core::Machine& m) : machine(m) {
    machine.cpu.AddHook(Vud::Core::Hook(this, &Hook_Read));
  }
  ~ScanlineReader() { machine.cpu.RemoveHook(Vud::Core::Hook(this, &Hook_Read)); }
  ScanlineReader(const ScanlineReader&) = delete;
  ScanlineReader& operator=(const ScanlineReader&) = delete;

  int last = 0;

 private:
  static void Hook_Read(void* reader) {
    ScanlineReader& self = *static_cast<ScanlineReader*>(reader);
    self.last = self.machine.ppu.GetScanline();
  }

  Vud::Core::Machine& machine;
};

void ReadScanlinesFor(std::uint32_t frames, bool skip) {
  Console console = Console::FromFixture("ppu_sync_writes");
  console.machine->ppu.EnableSyncSkip(skip);
  ScanlineReader reader(*console.machine);
  for (std::uint32_t frame = 0; frame < frames; ++frame) console.Frame();
}

// The checking build stops a read of the beam from outside the picture unit that finds it
// behind the per-instruction catch-up; caught up after every instruction, nothing stops.
TEST(PpuSyncSkipDeathTest, CheckingBuildStopsAReadBehindTheCatchUp) {
  ReadScanlinesFor(4, false);
  EXPECT_DEATH(ReadScanlinesFor(4, true), "behind the per-instruction catch-up");
}
#endif

}  // namespace
}  // namespace ZvrTest
