// Konami VRC6 board and sound: both wirings, banks, the VRC counter, state, and the pulse and
// sawtooth voices measured from the machine's output.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ZvrFpBoardHarness.hpp"
#include "ZvrSoundHarness.hpp"
#include "core/ZvrChips.hpp"
#include "core/boards/konami/ZvrBoardKonamiVrc6.hpp"

namespace ZvrTest {
namespace {

using Vud::Core::Boards::Konami::Vrc6;
using Zvr::Test::Measure;
using Zvr::Test::SoundProgram;

constexpr BoardType::Id VRC6 = 0x18560020;
constexpr BoardType::Id VRC6_WRAM = 0x18568020;
constexpr const wchar_t* CHIP = L"Konami VRC VI";

// The mapper 26 wiring: A0 on pin 9, A1 on pin 10.
Board* MakeSwapped(const Board::Context& context) {
  Vud::Core::Chips::Type* chip = context.chips.Find(CHIP);
  chip->pins[9] = L"PRG A0";
  chip->pins[10] = L"PRG A1";
  return Board::Create(context);
}

// The cast is valid because the benches in this file build VRC6 boards only. The reference points
// into the board, so it may not outlive the bench.
const Vrc6::Sound& SoundOf(const FpBoardBench& bench) { return static_cast<const Vrc6&>(*bench.board).GetSound(); }

TEST(BoardKonamiVrc6Test, BothWiringsDecodeTheirRegisters) {
  // Swapping A0 and A1 exchanges registers 1 and 2 of each voice but leaves register 3, where both
  // lines are high, so the mirroring port is $B003 either way. For the pulse, 0x83 brings the
  // enable bit and the top nibble 3, and 0x45 the low byte, which makes 0x345. In the mirroring
  // byte only bits 2 and 3 count.
  struct Case {
    FpBoardBench::Maker make;
    std::uint32_t mirroring, enable, low;
  } const cases[] = {{&Board::Create, 0xB003, 0x9002, 0x9001}, {&MakeSwapped, 0xB003, 0x9001, 0x9002}};
  for (const Case& c : cases) {
    FpBoardBench bench({VRC6, 128, 128, BoardType::NMT_VERTICAL, false, CHIP}, c.make);
    ASSERT_TRUE(bench.board);
    bench.Poke(c.enable, 0x83);
    bench.Poke(c.low, 0x45);
    EXPECT_EQ(SoundOf(bench).GetSquare(0).waveLength, 0x345u);
    EXPECT_NE(SoundOf(bench).GetSquare(0).enabled, 0u);
    bench.Poke(c.mirroring, 0x0C);
    EXPECT_EQ(bench.Mirroring(), "1111");
    bench.Poke(c.mirroring, 0xF3);  // bits 0-1 and 4-7 do not count
    EXPECT_EQ(bench.Mirroring(), "0101");
  }
  // Does the same for the saw: 0x2A is the low byte and 0x81 the enable with the top nibble 1. The
  // phase stays 0 because neither write reached register 0.
  FpBoardBench swapped({VRC6, 128, 128, BoardType::NMT_VERTICAL, false, CHIP}, &MakeSwapped);
  swapped.Poke(0xB002, 0x2A);
  swapped.Poke(0xB001, 0x81);
  EXPECT_EQ(SoundOf(swapped).GetSaw().waveLength, 0x12Au) << "$B002 is the saw's register 1 there, $B001 its register 2";
  EXPECT_EQ(SoundOf(swapped).GetSaw().phase, 0u);
}

TEST(BoardKonamiVrc6Test, BanksAndIgnoredRegisters) {
  FpBoardBench bench({VRC6_WRAM, 256, 256});
  ASSERT_TRUE(bench.board);
  EXPECT_EQ(bench.PrgBank(0xE000), 31u);
  // The $8000 port counts in 16K, so 3 shows as 8K banks 6 and 7, while $C000 takes an 8K bank
  // number. $8FFF and $C123 show that the middle address lines aren't decoded.
  bench.Poke(0x8FFF, 3);
  EXPECT_EQ(bench.PrgBank(0x8000), 6u);
  EXPECT_EQ(bench.PrgBank(0xA000), 7u);
  bench.Poke(0xC123, 9);
  EXPECT_EQ(bench.PrgBank(0xC000), 9u);
  EXPECT_EQ(bench.PrgBank(0xE000), 31u);
  for (std::uint32_t r = 0; r < 4; ++r) {
    bench.Poke(0xD000 + r, 0x10 + r);
    bench.Poke(0xE000 + r, 0x20 + r);
    EXPECT_EQ(bench.ChrBank(r), 0x10 + r);
    EXPECT_EQ(bench.ChrBank(4 + r), 0x20 + r);
  }
  bench.Poke(0x6000, 0x5A);
  EXPECT_EQ(bench.Peek(0x6000), 0x5Au);

  // $B003 is left out of these writes since it is the mirroring port; register 3 of the other
  // ranges does nothing.
  const std::string before = bench.SaveState();
  bench.Poke(0x9003, 0xFF);
  bench.Poke(0xA003, 0xFF);
  bench.Poke(0xF003, 0xFF);
  EXPECT_EQ(bench.SaveState(), before);
}

TEST(BoardKonamiVrc6Test, CounterInScanlineAndCycleMode) {
  FpBoardBench bench({VRC6, 128, 128});
  ASSERT_TRUE(bench.board);
  const auto run = [&](std::uint32_t cycles) { bench.cpu.StealCycles(cycles * bench.cpu.GetClock()); };
  // 0xFB: five ticks to the first IRQ, 114 + 114 + 113 + 114 + 114 cycles in scanline mode.
  bench.Poke(0xF000, 0xFB);
  bench.Poke(0xF001, 0x02);
  // The latch port catches the counter up; the same latch again changes nothing.
  run(560);
  bench.Poke(0xF000, 0xFB);
  EXPECT_FALSE(bench.IrqRaised());
  // Brings the total to 580 cycles, past the 569 that the five ticks add up to; the 560 before
  // were just short of it.
  run(20);
  bench.Poke(0xF000, 0xFB);
  EXPECT_TRUE(bench.IrqRaised());
  bench.Poke(0xF002, 0);  // acknowledge with bit 0 clear: disabled
  EXPECT_FALSE(bench.IrqRaised());

  bench.Poke(0xF000, 0xFF);
  // Cycle mode: from 0xFF the first cycle already overflows, so two are enough.
  bench.Poke(0xF001, 0x06);
  run(2);
  bench.Poke(0xF000, 0xFF);
  EXPECT_TRUE(bench.IrqRaised());
}

TEST(BoardKonamiVrc6Test, StateRoundTripsByteForByte) {
  const BoardSetup setup{VRC6, 128, 128};
  FpBoardBench bench(setup);
  ASSERT_TRUE(bench.board);
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> writes = {
      {0x8000, 2},    {0xC000, 5},    {0xD002, 7},    {0xB003, 0x04}, {0x9000, 0xB7}, {0x9001, 0x21},
      {0x9002, 0x83}, {0xA000, 0x0F}, {0xA001, 0xFF}, {0xA002, 0x8F}, {0xB000, 0x2A}, {0xB001, 0x40},
      {0xB002, 0x81}, {0xF000, 0xC0}, {0xF001, 0x07}};
  for (const auto& write : writes) bench.Poke(write.first, write.second);
  const std::string saved = bench.SaveState();

  FpBoardBench fresh(setup);
  fresh.LoadState(saved);
  EXPECT_EQ(fresh.SaveState(), saved);
  // The board holds the duty field plus one: 0xB7 carries 3 in bits 4 to 6, which is kept as 4,
  // the number of high steps out of 16.
  EXPECT_EQ(SoundOf(fresh).GetSquare(0).duty, 4u);
  EXPECT_EQ(SoundOf(fresh).GetSquare(1).waveLength, 0xFFFu);
  EXPECT_NE(SoundOf(fresh).GetSaw().active, 0u);
}

// Pulse 0 at wave length L with the duty field d, at full volume.
std::vector<Zvr::Test::SoundWrite> Pulse(std::uint32_t length, std::uint32_t duty) {
  return {{0x9000, duty << 4 | 0x0F}, {0x9001, length & 0xFF}, {0x9002, 0x80 | length >> 8}};
}

// Turns a time in CPU cycles into a number of output samples, so that periods can be compared with
// what was recorded.
double Samples(double cpuCycles) { return cpuCycles * Zvr::Test::SOUND_RATE / Zvr::Test::NTSC_CPU_CLOCK; }

TEST(Vrc6SoundTest, PulsePeriodAndDutySteps) {
  struct Case {
    std::uint32_t length, duty;
  } const cases[] = {{0x0FF, 7}, {0x17F, 0}, {0x0FF, 3}, {0x3FF, 5}};
  std::vector<std::int16_t> all;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    SoundProgram program("sound_vrc6");
    program.Write(Pulse(c.length, c.duty));
    // This short recording is not used, so the measurement leaves out what sounds right after the
    // writes.
    program.Record(2);
    const std::vector<std::int16_t> samples = program.Record(20);
    all.insert(all.end(), samples.begin(), samples.end());
    const Zvr::Test::WaveShape shape = Measure(samples);
    // A period has 16 steps of length + 1 cycles: 0x0FF gives 16 * 256 = 4096. Duty 7 is high for
    // 8 of them, half the period. One duty step is 1/16 or 0.0625, so a tolerance of 0.02 still
    // tells neighbouring duties apart.
    EXPECT_NEAR(shape.period, Samples(16.0 * (c.length + 1)), Samples(16.0 * (c.length + 1)) * 0.01);
    EXPECT_NEAR(shape.high, (c.duty + 1) / 16.0, 0.02);
  }
  Zvr::Test::SaveListening("sound_vrc6_pulse", all);
}

TEST(Vrc6SoundTest, SawPeriodAndRamp) {
  SoundProgram program("sound_vrc6");
  program.Write({{0xB000, 0x2A}, {0xB001, 0x7F}, {0xB002, 0x81}});
  program.Record(2);
  const std::vector<std::int16_t> samples = program.Record(20);
  Zvr::Test::SaveListening("sound_vrc6_saw", samples);
  // The ramp restarts once a period: count the big falls, one sample or two long.
  std::size_t falls = 0, first = 0, last = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    if (samples[i] - samples[i - 1] < -3000 && (!falls || i > last + 2)) {
      if (!falls++) first = i;
      last = i;
    }
  // Also keeps the division below from having a zero or a wrapped divisor.
  ASSERT_GT(falls, 10u);
  // The saw repeats after 14 steps of length + 1 cycles, here 14 * 384 = 5376. Averaging over all
  // periods between the first and last fall evens out the rounding to whole samples.
  const double expected = Samples(14.0 * (0x17F + 1));
  EXPECT_NEAR(double(last - first) / double(falls - 1), expected, expected * 0.01);
}

TEST(Vrc6SoundTest, SilenceRules) {
  // Silence here means no swing in the output, not a level of zero: the digitized bit holds the
  // pulse at a constant level and so counts as silent. Every row but the disabled one has the
  // enable bit set, so something else keeps it quiet.
  struct Case {
    const char* what;
    std::vector<Zvr::Test::SoundWrite> writes;
  } const cases[] = {
      {"wave length 3", Pulse(3, 7)},
      {"volume 0", {{0x9000, 0x70}, {0x9001, 0xFF}, {0x9002, 0x80}}},
      {"digitized bit", {{0x9000, 0xFF}, {0x9001, 0xFF}, {0x9002, 0x80}}},
      {"disabled", {{0x9000, 0x7F}, {0x9001, 0xFF}, {0x9002, 0x00}}},
      {"saw phase 0", {{0xB000, 0x00}, {0xB001, 0xFF}, {0xB002, 0x80}}},
  };
  for (const Case& c : cases) {
    SoundProgram program("sound_vrc6");
    program.Write(c.writes);
    EXPECT_LT(Zvr::Test::PeakToPeak(program.Record(4)), 64) << c.what;
  }
  SoundProgram program("sound_vrc6");
  // The other side of the limit: one step above the silent length 3, at the same volume and duty,
  // the pulse has to be heard.
  program.Write(Pulse(4, 7));
  EXPECT_GT(Zvr::Test::PeakToPeak(program.Record(4)), 4000) << "wave length 4 sounds";
}

}  // namespace
}  // namespace ZvrTest
