// Cartridge IRQ counters clocked by the CPU keep their timing across a state load: a state
// taken while a counter runs gives the same IRQ line changes, to the cycle, and the same states
// frame after frame, loaded into a fresh machine or into the same machine after it ran on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "ZvrIrqRecord.hpp"
#include "ZvrProgramRunner.hpp"
#include "ZvrSaveStateHarness.hpp"

namespace ZvrTest {
namespace {

using Vud::Core::Testing::Console;
using Zvr::Test::ProgramRunner;

// A program that only waits with IRQs masked, on the last 8K of 32K of PRG: for boards that
// have no fixture of their own.
std::vector<std::uint8_t> IdleImage(std::uint32_t mapper, std::uint32_t submapper) {
  std::vector<std::uint8_t> prg(0x8000, 0xFF);
  const std::uint8_t wait[] = {0x78, 0x4C, 0x01, 0xE0};  // sei; jmp *
  std::copy(std::begin(wait), std::end(wait), prg.begin() + 0x6000);
  for (std::uint32_t vector = 0x7FFA; vector < 0x8000; vector += 2) {
    prg[vector] = 0x00;
    prg[vector + 1] = 0xE0;
  }
  std::vector<std::uint8_t> image = ProgramRunner::NromImage(prg, std::vector<std::uint8_t>(0x2000, 0));
  image[6] = static_cast<std::uint8_t>((image[6] & 0x0F) | (mapper & 0x0F) << 4);
  image[7] = static_cast<std::uint8_t>((mapper & 0xF0) | 0x08);
  image[8] = static_cast<std::uint8_t>(submapper << 4 | mapper >> 8);
  return image;
}

struct Write {
  std::uint32_t address, data;
};

struct Case {
  const char* name;
  const char* fixture;  // null: the idle program on mapper.submapper
  std::uint32_t mapper, submapper;
  std::vector<Write> start;          // the writes, between frames, that leave the counter running
  std::vector<Write> acknowledge{};  // after each frame, so that the line can fall and rise again
  bool fires = true;                 // false: a countdown longer than the frames run
};

const Case cases[] = {
    // Down from $FFFF, counting and IRQ on.
    {"fme7",
     "sunsoft_fme7",
     0,
     0,
     {{0x8000, 0x0E}, {0xA000, 0xFF}, {0x8000, 0x0F}, {0xA000, 0xFF}, {0x8000, 0x0D}, {0xA000, 0x81}}},
    {"sunsoft3", "sunsoft_s3", 0, 0, {{0xC800, 0xFF}, {0xC800, 0xFF}, {0xD800, 0x10}}},
    {"irem_h3001", "irem_h3001", 0, 0, {{0x9005, 0xFF}, {0x9006, 0xFF}, {0x9004, 0x00}, {0x9003, 0x80}}},
    // A 16-bit latch of $FFFF, reloaded, counting at full width.
    {"ss88006", "jaleco_ss88006", 0, 0,
     {{0xE000, 0x0F}, {0xE001, 0x0F}, {0xE002, 0x0F}, {0xE003, 0x0F}, {0xF000, 0x00}, {0xF001, 0x01}}},
    // Up from a latch of 0 to the wrap.
    {"ks202", "kaiser_ks202", 0, 0, {{0x8000, 0x00}, {0x9000, 0x00}, {0xA000, 0x00}, {0xB000, 0x00}, {0xC000, 0x0F}}},
    // Up, CPU cycles through the 8-bit prescaler.
    {"jycompany", "jycompany", 0, 0, {{0xC002, 0x00}, {0xC001, 0x40}, {0xC004, 0x00}, {0xC005, 0x00}, {0xC003, 0x00}}},
    // 15 bits up from 0, enabled.
    {"n163", nullptr, 19, 0, {{0x5000, 0x00}, {0x5800, 0x80}}},
    // Scanline mode from a latch of 0, enabled again by each acknowledge.
    {"vrc4", nullptr, 21, 1, {{0xF000, 0x00}, {0xF002, 0x00}, {0xF004, 0x03}}, {{0xF006, 0x00}}},
    {"vrc6", nullptr, 24, 0, {{0xF000, 0x00}, {0xF001, 0x03}}, {{0xF002, 0x00}}},
    {"vrc7", nullptr, 85, 0, {{0xE008, 0x00}, {0xF000, 0x03}}, {{0xF008, 0x00}}},
    {"ffe_f8", "ffe_f8", 0, 0, {{0x4502, 0x00}, {0x4503, 0x00}}},
    // The countdown the program started runs on.
    {"event", "board_event", 0, 0, {}, {}, false},
    // Cycle mode: the four-cycle clock's phase is in the state.
    {"rambo1", "tengen_rambo1", 0, 0, {{0xC000, 0xFF}, {0xC001, 0x01}, {0xE001, 0x00}},
     {{0xE000, 0x00}, {0xE001, 0x00}}},
};

constexpr std::uint32_t FRAMES = 6;

IrqRecord RunOn(Console& console, const Case& c) {
  return RecordFrames(*console.machine, FRAMES, [&] {
    EXPECT_EQ(console.Frame(), Vud::Success);
    for (const Write& write : c.acknowledge) console.machine->cpu.Poke(write.address, write.data);
  });
}

Console Make(const Case& c) {
  return c.fixture ? Console::FromFixture(c.fixture) : Console(IdleImage(c.mapper, c.submapper));
}

// The machine at the moment of the state: the program done, the counter started, a frame run.
Console Started(const Case& c) {
  Console console = Make(c);
  if (c.fixture) {
    EXPECT_EQ(console.runner->RunUntilSet(ProgramRunner::VERDICT, 60), 1u);
  }
  for (const Write& write : c.start) console.machine->cpu.Poke(write.address, write.data);
  // The state falls between frames, the counter running, a few cycles past the frame end.
  EXPECT_EQ(console.Frame(), Vud::Success);
  return console;
}

// Records the frames from the state in a fresh machine and in console after it ran on.
void ExpectAlikeFromFreshAndRunOn(const Case& c, Console& console, const std::string& saved, std::uint32_t step,
                                  const IrqRecord& expected) {
  Console fresh = Make(c);
  fresh.step = step;
  ASSERT_TRUE(fresh.Load(saved));
  EXPECT_EQ(RunOn(fresh, c), expected) << "fresh machine";

  ASSERT_EQ(console.Frame(), Vud::Success);
  ASSERT_TRUE(console.Load(saved));
  console.step = step;
  EXPECT_EQ(RunOn(console, c), expected) << "same machine";
}

TEST(BoardIrqStateLoadTest, CycleCountersGoOnFromALoadedStateOnTheSameCycles) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Console console = Started(c);
    const std::string saved = console.Save();
    const std::uint32_t step = console.step;
    const IrqRecord first = RunOn(console, c);
    EXPECT_EQ(first.irqLine.empty(), !c.fires) << first;
    ExpectAlikeFromFreshAndRunOn(c, console, saved, step, first);
  }
}

// A RAMBO-1 state from before the clock's phase was kept starts the four-cycle group on the next
// cycle, whatever machine loads it.
TEST(BoardIrqStateLoadTest, Rambo1StateWithoutTheClockPhaseReplaysAlikeInAnyMachine) {
  const Case& c = *std::find_if(std::begin(cases), std::end(cases),
                                [](const Case& row) { return std::string(row.name) == "rambo1"; });
  Console console = Started(c);
  std::string saved = console.Save();
  const std::size_t board = saved.find(std::string("TR1\0", 4));
  ASSERT_NE(board, std::string::npos);
  const std::size_t phase = saved.find(std::string("CLK\0", 4), board);
  ASSERT_NE(phase, std::string::npos);
  saved[phase] = 'X';  // a chunk the board does not know, skipped as an older build would have none
  const std::uint32_t step = console.step;

  Console other = Make(c);
  other.step = step;
  ASSERT_TRUE(other.Load(saved));
  const IrqRecord first = RunOn(other, c);
  EXPECT_FALSE(first.irqLine.empty());
  ExpectAlikeFromFreshAndRunOn(c, console, saved, step, first);
}

}  // namespace
}  // namespace ZvrTest
