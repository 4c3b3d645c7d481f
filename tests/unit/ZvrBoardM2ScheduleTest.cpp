// CPU-cycle IRQ counters whose unit can say when it next fires sleep until that cycle instead of
// being clocked after every instruction; nothing may show it. Every board with such a counter
// runs its programs both ways, and every frame's picture, the state saved after it and every
// change of the IRQ line agree. The closed forms of the units are checked against their
// cycle-by-cycle rule and against counts worked out by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "ZvrIrqRecord.hpp"
#include "ZvrSaveStateHarness.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoardWrapIrq.hpp"
#include "core/boards/bandai/ZvrBoardBandaiLz93d50.hpp"
#include "core/boards/jaleco/ZvrBoardJalecoSs88006.hpp"
#include "core/boards/konami/ZvrBoardKonamiVrc4.hpp"
#include "core/boards/namcot/ZvrBoardNamcotN163.hpp"
#include "core/boards/sunsoft/ZvrBoardSunsoftFme7.hpp"

namespace ZvrTest {
namespace {

using Vud::Core::Testing::Console;
using Vud::Core::Boards::WrapIrq;
using Vud::Core::Boards::Bandai::Lz93d50;
using Vud::Core::Boards::Jaleco::Ss88006;
using Vud::Core::Boards::Konami::Vrc4;
using Vud::Core::Boards::Namcot::N163;
using Vud::Core::Boards::Sunsoft::Fme7;
namespace Timer = Vud::Core::Timer;

struct Write {
  std::uint32_t address, data;
};

struct Row {
  const char* name;
  const char* fixture;  // null: a program that waits with IRQs masked, on mapper.submapper
  std::uint32_t mapper, submapper;
  std::vector<Write> start;        // between the first two frames
  std::vector<Write> acknowledge;  // after every frame
  std::uint32_t frames;
};

std::ostream& operator<<(std::ostream& out, const Row& row) { return out << row.name; }

const Row rows[] = {
    // Counters kept running by their IRQ handlers, through every mode and reload.
    {"vrc6_run", "konami_vrc6_irq_run", 0, 0, {}, {}, 180},
    {"fme7_run", "sunsoft_fme7_irq_run", 0, 0, {}, {}, 180},
    // The boards' own programs.
    {"vrc6", "sound_vrc6", 0, 0, {}, {}, 30},
    {"vrc7", "sound_vrc7", 0, 0, {}, {}, 30},
    {"worldhero", "unl_worldhero", 0, 0, {}, {}, 30},
    {"waixing_sgz", "waixing_sgz", 0, 0, {}, {}, 30},
    {"waixing_sgzlz", "waixing_sgzlz", 0, 0, {}, {}, 30},
    {"fme7", "sunsoft_fme7", 0, 0, {}, {}, 30},
    {"n163", "namcot_n163_battery", 0, 0, {}, {}, 30},
    {"vrc3", "konami_vrc3", 0, 0, {}, {}, 30},
    {"sunsoft3", "sunsoft_s3", 0, 0, {}, {}, 30},
    {"jycompany", "jycompany", 0, 0, {}, {}, 30},
    {"ss88006", "jaleco_ss88006", 0, 0, {}, {}, 30},
    {"irem_h3001", "irem_h3001", 0, 0, {}, {}, 30},
    {"ks202", "kaiser_ks202", 0, 0, {}, {}, 30},
    {"lz93d50", "bandai_lz93d50", 0, 0, {}, {}, 30},
    {"cony", "cony", 0, 0, {}, {}, 30},
    {"ffe_f8", "ffe_f8", 0, 0, {}, {}, 30},
    {"event", "board_event", 0, 0, {}, {}, 30},
    {"rambo1", "tengen_rambo1", 0, 0, {}, {}, 30},
    {"btl_smb2b", "btl_smb2b", 0, 0, {}, {}, 30},
    {"btl_smb3", "btl_smb3", 0, 0, {}, {}, 30},
    {"btl_mariobaby", "btl_mariobaby", 0, 0, {}, {}, 30},
    {"btl_shuiguanpipe", "btl_shuiguanpipe", 0, 0, {}, {}, 30},
    // Counters started from outside and acknowledged after every frame.
    {"vrc4_scanline", nullptr, 21, 1, {{0xF000, 0x0A}, {0xF002, 0x0F}, {0xF004, 0x03}}, {{0xF006, 0x00}}, 30},
    {"vrc4_cycle", nullptr, 21, 1, {{0xF000, 0x03}, {0xF002, 0x00}, {0xF004, 0x07}}, {{0xF006, 0x00}}, 30},
    {"vrc6_scanline", nullptr, 24, 0, {{0xF000, 0x00}, {0xF001, 0x03}}, {{0xF002, 0x00}}, 30},
    {"vrc7_scanline", nullptr, 85, 0, {{0xE008, 0x20}, {0xF000, 0x03}}, {{0xF008, 0x00}}, 30},
    {"n163_up", nullptr, 19, 0, {{0x5000, 0x00}, {0x5800, 0x80}}, {{0x5800, 0x80}}, 30},
    {"fme7_down", "sunsoft_fme7", 0, 0,
     {{0x8000, 0x0E}, {0xA000, 0x00}, {0x8000, 0x0F}, {0xA000, 0x80}, {0x8000, 0x0D}, {0xA000, 0x81}},
     {{0x8000, 0x0D}, {0xA000, 0x81}}, 30},
    {"ks202_up", "kaiser_ks202", 0, 0,
     {{0x8000, 0x00}, {0x9000, 0x00}, {0xA000, 0x00}, {0xB000, 0x00}, {0xC000, 0x0F}}, {{0xD000, 0x00}}, 30},
    {"sunsoft3_down", "sunsoft_s3", 0, 0, {{0xC800, 0xFF}, {0xC800, 0xFF}, {0xD800, 0x10}}, {}, 30},
    {"irem_h3001_down", "irem_h3001", 0, 0, {{0x9005, 0xFF}, {0x9006, 0xFF}, {0x9004, 0x00}, {0x9003, 0x80}}, {}, 30},
    {"ss88006_down", "jaleco_ss88006", 0, 0,
     {{0xE000, 0x0F}, {0xE001, 0x0F}, {0xE002, 0x0F}, {0xE003, 0x0F}, {0xF000, 0x00}, {0xF001, 0x01}}, {}, 30},
};

// sei; jmp * on the last 8K of 32K of PRG, every vector pointing at it.
std::vector<std::uint8_t> IdleImage(std::uint32_t mapper, std::uint32_t submapper) {
  std::vector<std::uint8_t> prg(0x8000, 0xFF);
  const std::uint8_t wait[] = {0x78, 0x4C, 0x01, 0xE0};
  std::copy(std::begin(wait), std::end(wait), prg.begin() + 0x6000);
  for (std::uint32_t vector = 0x7FFA; vector < 0x8000; vector += 2) {
    prg[vector] = 0x00;
    prg[vector + 1] = 0xE0;
  }
  std::vector<std::uint8_t> image = Zvr::Test::ProgramRunner::NromImage(prg, std::vector<std::uint8_t>(0x2000, 0));
  image[6] = static_cast<std::uint8_t>((image[6] & 0x0F) | (mapper & 0x0F) << 4);
  image[7] = static_cast<std::uint8_t>((mapper & 0xF0) | 0x08);
  image[8] = static_cast<std::uint8_t>(submapper << 4 | mapper >> 8);
  return image;
}

struct Recording {
  IrqRecord record;
  std::vector<std::uint32_t> pictures;
};

Recording RunRow(const Row& row, bool stepped) {
  Timer::SetSteppedM2(stepped);
  Console console = row.fixture ? Console::FromFixture(row.fixture) : Console(IdleImage(row.mapper, row.submapper));
  Timer::SetSteppedM2(false);
  Recording run;
  run.record = RecordFrames(*console.machine, row.frames, [&] {
    EXPECT_EQ(console.Frame(), Vud::Success);
    if (console.step == 1) {
      for (const Write& write : row.start) console.machine->cpu.Poke(write.address, write.data);
    }
    for (const Write& write : row.acknowledge) console.machine->cpu.Poke(write.address, write.data);
    run.pictures.push_back(console.PictureHash());
  });
  return run;
}

class BoardM2Schedule : public ::testing::TestWithParam<Row> {};

TEST_P(BoardM2Schedule, ScheduledCountersMatchTheCycleByCycleCount) {
  const Row& row = GetParam();
  const Recording stepped = RunRow(row, true);
  const Recording scheduled = RunRow(row, false);
  EXPECT_EQ(scheduled.pictures, stepped.pictures);
  EXPECT_EQ(scheduled.record, stepped.record);
}

INSTANTIATE_TEST_SUITE_P(EveryCounterBoard, BoardM2Schedule, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The running programs fire all along: a count that stopped would compare two silent runs.
TEST(BoardM2ScheduleRun, ProgramsKeepTheirCountersFiring) {
  struct Program {
    const char* fixture;
    std::size_t changes;  // of the IRQ line in 120 frames, at least
  } const programs[] = {{"konami_vrc6_irq_run", 1500}, {"sunsoft_fme7_irq_run", 150}};
  for (const Program& program : programs) {
    SCOPED_TRACE(program.fixture);
    const Recording run = RunRow({program.fixture, program.fixture, 0, 0, {}, {}, 120}, false);
    EXPECT_GE(run.record.irqLine.size(), program.changes);
  }
}

// Clocks until the IRQ, each case stepped one clock at a time as well.
template <typename Unit>
std::uint32_t SteppedClocksUntilIrq(Unit unit, std::uint32_t limit) {
  for (std::uint32_t clocks = 1; clocks <= limit; ++clocks) {
    if (unit.Clock()) return clocks;
  }
  return Timer::NEVER;
}

struct VrcCase {
  std::uint32_t control, prescaler, count, latch;
  std::uint32_t clocks;  // until the IRQ
};

TEST(BoardM2ScheduleUnits, VrcCounterFiresWhenItsPrescalerAndCountSay) {
  const VrcCase cases[] = {
      {0x4, 0, 0xFF, 0x00, 1},        // cycle mode: the next clock wraps
      {0x4, 0, 0x00, 0x00, 256},      // cycle mode from 0
      {0x4, 200, 0xF0, 0x00, 16},     // the prescaler does not take part
      {0x0, 0, 0xFF, 0x00, 114},      // one line of 341/3 cycles from a fresh prescaler
      {0x0, 338, 0xFF, 0x00, 1},      // the prescaler already at its wrap
      {0x0, 337, 0xFF, 0x00, 2},      //
      {0x0, 340, 0xFE, 0x00, 114},    // two wraps: 1, then 113 more
      {0x0, 0, 0x00, 0x00, 29099},    // 256 lines: 256 * 341 / 3 rounded up
      {0x0, 2, 0xF0, 0x00, 1818},     // 16 lines from a prescaler of 2
  };
  for (const VrcCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "control " << c.control << " prescaler " << c.prescaler << " count " << c.count);
    Vrc4::BaseIrq unit;
    unit.control = c.control;
    unit.prescaler = c.prescaler;
    unit.count = c.count;
    unit.latch = c.latch;
    EXPECT_EQ(unit.ClocksUntilIrq(), c.clocks);
    EXPECT_EQ(SteppedClocksUntilIrq(unit, 40000), c.clocks);
  }
}

// From every prescaler, n clocks at once leave what n single clocks leave, up to and including
// the one that fires.
TEST(BoardM2ScheduleUnits, VrcCounterAdvancesLikeItsSingleClocks) {
  struct Start {
    std::uint32_t control, prescaler, count;
  };
  std::vector<Start> starts;
  for (std::uint32_t prescaler = 0; prescaler <= 340; ++prescaler) {
    for (const std::uint32_t count : {0xFDu, 0xFFu}) starts.push_back({0x0, prescaler, count});
  }
  for (const std::uint32_t prescaler : {0u, 1u, 2u, 170u, 338u, 339u, 340u}) starts.push_back({0x0, prescaler, 0x00});
  for (const std::uint32_t count : {0x00u, 0x7Fu, 0xFFu}) starts.push_back({0x4, 17, count});

  for (const Start& s : starts) {
    SCOPED_TRACE(testing::Message() << "control " << s.control << " prescaler " << s.prescaler << " count " << s.count);
    Vrc4::BaseIrq start;
    start.control = s.control;
    start.prescaler = s.prescaler;
    start.count = s.count;
    start.latch = 0xA5;
    const std::uint32_t due = start.ClocksUntilIrq();
    Vrc4::BaseIrq stepped = start;
    std::uint32_t clocked = 0;
    for (const std::uint32_t n : {1u, 2u, 113u, 114u, 115u, due - 1, due}) {
      if (n <= clocked || n > due) continue;
      while (clocked < n) {
        ASSERT_EQ(stepped.Clock(), clocked + 1 == due);
        ++clocked;
      }
      Vrc4::BaseIrq advanced = start;
      advanced.Advance(n);
      EXPECT_EQ(advanced.prescaler, stepped.prescaler) << n;
      EXPECT_EQ(advanced.count, stepped.count) << n;
    }
  }
}

TEST(BoardM2ScheduleUnits, Fme7AndN163CountersFireWhenTheirCountsSay) {
  struct Case {
    std::uint32_t count, enabled, clocks;
  } const fme7[] = {{1, 1, 1}, {0x1234, 1, 0x1234}, {0, 1, 0x10000}, {0x1234, 0, Timer::NEVER}};
  for (const Case& c : fme7) {
    Fme7::Irq unit;
    unit.count = c.count;
    unit.enabled = c.enabled;
    EXPECT_EQ(unit.ClocksUntilIrq(), c.clocks) << c.count;
    EXPECT_EQ(SteppedClocksUntilIrq(unit, 0x10001), c.clocks) << c.count;
    if (c.clocks != Timer::NEVER) {
      Fme7::Irq stepped = unit;
      for (std::uint32_t i = 0; i < c.clocks; ++i) stepped.Clock();
      unit.Advance(c.clocks);
      EXPECT_EQ(unit.count, stepped.count);
    }
  }

  // Bit 15 enables; the count stops at 0x7FFF above it.
  struct N163Case {
    std::uint32_t count, clocks;
  } const n163[] = {{0xFFFE, 1}, {0x8000, 0x7FFF}, {0xFFFF, Timer::NEVER}, {0x7000, Timer::NEVER}};
  for (const N163Case& c : n163) {
    N163::Irq unit;
    unit.count = c.count;
    EXPECT_EQ(unit.ClocksUntilIrq(), c.clocks) << c.count;
    EXPECT_EQ(SteppedClocksUntilIrq(unit, 0x8000), c.clocks) << c.count;
    if (c.clocks != Timer::NEVER) {
      N163::Irq stepped = unit;
      for (std::uint32_t i = 0; i < c.clocks; ++i) stepped.Clock();
      unit.Advance(c.clocks);
      EXPECT_EQ(unit.count, stepped.count);
    }
  }
}

template <typename Unit>
std::vector<std::uint32_t> Bytes(const Unit& unit);

// The unit's closed form against its single clocks: the clocks to the IRQ and the unit after
// them, compared by its saved bytes.
template <typename Unit>
void ExpectAdvanceMatchesClocks(Unit unit, std::uint32_t clocks) {
  EXPECT_EQ(unit.ClocksUntilIrq(), clocks);
  EXPECT_EQ(SteppedClocksUntilIrq(unit, 0x10001), clocks);
  if (clocks == Timer::NEVER) return;
  Unit stepped = unit;
  for (std::uint32_t i = 0; i < clocks; ++i) stepped.Clock();
  unit.Advance(clocks);
  EXPECT_EQ(Bytes(unit), Bytes(stepped));
}

template <>
std::vector<std::uint32_t> Bytes(const WrapIrq<12>& unit) {
  return {unit.enabled, unit.count};
}
template <>
std::vector<std::uint32_t> Bytes(const Lz93d50::Irq& unit) {
  return {unit.count, unit.latch};
}
template <>
std::vector<std::uint32_t> Bytes(const Ss88006::Irq& unit) {
  return {unit.mask, unit.count, unit.latch};
}

TEST(BoardM2ScheduleUnits, WrapBandaiAndJalecoCountersFireWhenTheirCountsSay) {
  // Up to the wrap of 12 bits, which stops it.
  struct Wrap {
    std::uint32_t enabled, count, clocks;
  } const wraps[] = {{1, 0xFFF, 1}, {1, 0, 0x1000}, {1, 0x800, 0x800}, {0, 0x800, Timer::NEVER}};
  for (const Wrap& c : wraps) {
    SCOPED_TRACE(c.count);
    WrapIrq<12> unit;
    unit.enabled = c.enabled;
    unit.count = c.count;
    ExpectAdvanceMatchesClocks(unit, c.clocks);
  }
  // Down through zero, the IRQ on the clock that leaves it.
  for (const std::uint32_t count : {0u, 1u, 0x1234u, 0xFFFFu}) {
    SCOPED_TRACE(count);
    Lz93d50::Irq unit;
    unit.count = count;
    unit.latch = 0x5555;
    ExpectAdvanceMatchesClocks(unit, count + 1);
  }
  // Down in the low bits that the mask keeps; zero there stands still.
  struct Jaleco {
    std::uint32_t mask, count, clocks;
  } const jalecos[] = {{0xFFFF, 0x1234, 0x1234}, {0x0FFF, 0x1234, 0x234}, {0x00FF, 0x1234, 0x34},
                       {0x000F, 0x1234, 0x4},    {0x000F, 0x1230, Timer::NEVER}};
  for (const Jaleco& c : jalecos) {
    SCOPED_TRACE(c.mask);
    Ss88006::Irq unit;
    unit.mask = c.mask;
    unit.count = c.count;
    ExpectAdvanceMatchesClocks(unit, c.clocks);
  }
}

}  // namespace
}  // namespace ZvrTest
