/*
 * Drives the sound unit through register pokes and reads its inner state through ApuTestAccess,
 * while a few tests use a channel part on its own. The fixture loads a program and does a hard
 * reset before each test, so the boot's $4017 write has already set a time base. Times are master
 * clocks, 12 to a CPU cycle, and RunUntil takes an absolute count, so time only moves forward.
 * Cases that need the same starting time therefore build a rig each. The order is load, reset,
 * poke, run, check.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "ZvrApuHarness.hpp"

namespace Vud {
namespace Core {
namespace {

using Testing::ApuRig;

// NTSC master clocks of one CPU cycle, and of the boot's $4017 write plus one cycle (the
// sequencer's time base after power-on).
constexpr std::uint32_t CYCLE = 12;
constexpr std::uint32_t BOOT_BASE = CYCLE;

class ApuChannels : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Load("apu_sled");
    rig.Reset(true);
  }

  Apu& apu() { return rig.GetApu(); }
  void Poke(std::uint32_t address, std::uint32_t data) { rig.cpu.Poke(address, data); }
  std::uint32_t Peek(std::uint32_t address) { return rig.cpu.Peek(address); }

  ApuRig rig;
};

TEST(ApuUnits, EnvelopeLoopsFromZeroOnlyWithLoopSet) {
  Apu::Channel::Envelope looping, plain;
  // Bit 5 is the loop flag. From level 0, one clock wraps the looping envelope to 15 and leaves
  // the plain one at 0. A set start flag would have put both at 15.
  looping.Write(0x20);
  plain.Write(0x00);
  looping.Clock();
  plain.Clock();
  EXPECT_EQ(looping.level, 15);
  EXPECT_EQ(plain.level, 0);

  Apu::Channel::Envelope constant;
  // Bit 4 selects constant volume and the low four bits give 15. The output follows from the write
  // alone, without a clock: 15 * 256 = 3840.
  constant.Write(0x1F);
  EXPECT_EQ(constant.output, 15 * 256);
  EXPECT_EQ(constant.start, 0);
}

TEST(ApuUnits, DisabledLengthCounterSavesAsFF) {
  Apu::Channel::LengthCounter counter;
  // The count is set by hand on a counter that was not enabled, so the saved FF shows that the
  // disabled state wins over the 12.
  counter.count = 12;
  std::stringstream stream;
  {
    State::Saver saver(&stream, false, false);
    counter.SaveState(saver, ChunkId("LEN"));
  }
  EXPECT_EQ(static_cast<std::uint8_t>(stream.str().back()), 0xFF);

  Apu::Channel::LengthCounter loaded;
  // Starts enabled with a count of 7, so that loading FF has to clear both fields.
  loaded.Enable(true);
  loaded.count = 7;
  State::Loader loader(&stream, false);
  ASSERT_EQ(loader.Begin(), ChunkId("LEN"));
  loaded.LoadState(loader);
  loader.End();
  EXPECT_EQ(loaded.enabled, 0u);
  EXPECT_EQ(loaded.count, 0u);
}

TEST(ApuUnits, DcBlockerPassesAStepThenDecays) {
  Apu::Channel::DcBlocker blocker;
  // A step passes whole at first. Held input then leaks away, by one on the second sample and to
  // below 10 after the long loop.
  EXPECT_EQ(blocker.Apply(1000), 1000);
  EXPECT_EQ(blocker.Apply(1000), 999);
  Apu::Sample last = 999;
  for (int n = 0; n < 100000; ++n) last = blocker.Apply(1000);
  EXPECT_LT(last, 10);
}

TEST_F(ApuChannels, SilencedSquareFadesOutBy63) {
  const auto fade = ApuTestAccess::FadeSquare(apu(), 200, 5);
  // Each sample moves 63 towards zero: 200 gives 137, 74 and 11, and the next step stops at 0
  // instead of going to -52.
  EXPECT_EQ(fade, (std::vector<Apu::Sample>{137, 74, 11, 0, 0}));
}

TEST_F(ApuChannels, SquareFrequencyRange) {
  struct RangeCase {
    std::uint32_t sweep, low, high, valid;
  };
  // Sweep $08 sets negate, so the upward target cannot overflow and only the lower limit of 8
  // counts. In add mode with shift 0 the target is twice the period: $3FF gives $7FE and passes,
  // $400 gives $800 and fails.
  const RangeCase cases[] = {
      {0x08, 0x07, 0x00, 0}, {0x08, 0x08, 0x00, 1}, {0x08, 0xFF, 0x07, 1},
      // Add mode with shift 0: the target reaches 0x800 from 0x400 up.
      {0x00, 0xFF, 0x03, 1}, {0x00, 0x00, 0x04, 0}, {0x00, 0xFF, 0x07, 0}};
  // The channel is enabled first, since a length load on a disabled channel is ignored. With $BF
  // (length halted, constant volume 15), whether the square is active then depends on its
  // frequency alone.
  Poke(0x4015, 0x01);
  Poke(0x4000, 0xBF);
  for (const auto& c : cases) {
    Poke(0x4001, c.sweep);
    Poke(0x4002, c.low);
    Poke(0x4003, c.high << 0 | 0x08);
    EXPECT_EQ(ApuTestAccess::ValidFrequency(apu(), 0), c.valid) << std::hex << c.high << c.low;
    EXPECT_EQ(ApuTestAccess::SquareActive(apu(), 0), c.valid) << std::hex << c.high << c.low;
  }
}

TEST_F(ApuChannels, SweepWithShiftZeroIsOff) {
  // $F0 has the enable bit and period 7 but shift 0, so neither rate nor reload is set. $F1
  // differs only in shift 1 and gives a rate of 7 + 1 = 8.
  Poke(0x4005, 0xF0);
  EXPECT_EQ(ApuTestAccess::SweepRate(apu(), 1), 0u);
  EXPECT_EQ(ApuTestAccess::SweepReload(apu(), 1), 0u);
  Poke(0x4005, 0xF1);
  EXPECT_EQ(ApuTestAccess::SweepRate(apu(), 1), 8u);
  EXPECT_EQ(ApuTestAccess::SweepReload(apu(), 1), 1u);
}

// A length load that falls exactly on a sequencer step is dropped while the counter is running, so
// the 254 loaded earlier stays. Two CPU cycles before or after the step, the second load takes
// effect and the count is 10.
TEST_F(ApuChannels, LengthLoadAtASequencerStepKeepsTheCount) {
  const std::uint32_t step0 = BOOT_BASE + 89496;
  ASSERT_EQ(ApuTestAccess::FrameClock(apu()), step0);
  struct LoadCase {
    std::int32_t offset;
    std::uint32_t expected;
  };
  // Index 1 loads 254, index 0 loads 10; step 0 is a quarter step, so no count goes down.
  const LoadCase cases[] = {{-2, 10}, {0, 254}, {2, 10}};
  const std::uint32_t loads[4] = {0x4003, 0x4007, 0x400B, 0x400F};
  for (const auto& c : cases) {
    for (std::uint32_t channel = 0; channel < 4; ++channel) {
      // Each load needs its own rig, as the count cannot be turned back to a time before the step.
      ApuRig local;
      local.Load("apu_sled");
      local.Reset(true);
      local.cpu.Poke(0x4015, 0x0F);
      local.cpu.Poke(loads[channel], 0x08);
      local.RunUntil(step0 + c.offset * std::int32_t{CYCLE});
      // RunUntil promises only to reach at least the count. The case means nothing unless the
      // program stops exactly on it, for example at 89508 - 24 = 89484.
      ASSERT_EQ(local.cpu.GetCycles(), step0 + c.offset * std::int32_t{CYCLE});
      local.cpu.Poke(loads[channel], 0x00);
      EXPECT_EQ(ApuTestAccess::LengthCount(local.GetApu(), channel), c.expected)
          << "offset " << c.offset << " channel " << channel;
    }
  }
}

TEST_F(ApuChannels, UltrasonicTriangleStaysInactive) {
  Poke(0x4015, 0x04);
  Poke(0x4008, 0xFF);
  for (std::uint32_t waveLength = 0; waveLength < 5; ++waveLength) {
    Poke(0x400A, waveLength);
    // Loads the length counter and asks for a linear counter reload, which the $4017 write then
    // carries out. With both counters running, only the wave length decides: 0 to 2 stay inactive,
    // 3 and 4 sound.
    Poke(0x400B, 0x08);
    Poke(0x4017, 0x80);  // clocks the linear counter at once
    EXPECT_EQ(ApuTestAccess::TriangleActive(apu()), waveLength >= 3 ? 1u : 0u) << waveLength;
  }
}

TEST_F(ApuChannels, StatusReadClearsOnlyTheFrameIrq) {
  // Four cycles past the due time, all three assertions of the flag are over. An outstanding one
  // could set the flag again after the first read had cleared it.
  rig.RunUntil(BOOT_BASE + 357960 + 4 * CYCLE);
  const std::uint32_t first = Peek(0x4015);
  const std::uint32_t second = Peek(0x4015);
  EXPECT_EQ(first & 0x60, 0x40u);
  EXPECT_EQ(second & 0x60, 0x00u);
}

TEST_F(ApuChannels, FrameIrqAssertedThreeCyclesInARow) {
  // Each assertion is seen by a read after it; one read per cycle from the first one on.
  const std::uint32_t irq = BOOT_BASE + 357960;
  EXPECT_EQ(ApuTestAccess::IrqClock(apu()), irq) << "scheduled by the boot's write";
  Poke(0x4017, 0x00);  // at the boot count 84 (odd): t = 96, base 108
  const std::uint32_t base = 108;
  EXPECT_EQ(ApuTestAccess::IrqClock(apu()), base + 357960);
  EXPECT_EQ(ApuTestAccess::FrameClock(apu()), base + 89496);
  // This is 358044, already past the 357972 that the boot had scheduled. A clear flag therefore
  // also shows that the $4017 write replaced the old schedule.
  rig.RunUntil(base + 357960 - 2 * CYCLE);
  ASSERT_EQ(Peek(0x4015) & 0x40, 0u);
  rig.RunUntil(base + 357960 + 2 * CYCLE);
  ASSERT_NE(Peek(0x4015) & 0x40, 0u) << "29830";
  // 29831 and 29832 have passed too; the next period starts 29830 cycles after the first.
  EXPECT_EQ(ApuTestAccess::IrqClock(apu()), base + 357960 + 357960);
}

TEST_F(ApuChannels, FiveStepWriteClocksAtOnceAndSchedulesNoIrq) {
  Poke(0x4015, 0x01);
  Poke(0x4000, 0x00);
  Poke(0x4003, 0x08);  // 254, not halted
  // Bit 7 clocks a quarter and a half step at once: the length goes from 254 to 253, and the
  // envelope, restarted by the $4003 write, goes to 15. The first regular step stays at 108 +
  // 89496.
  Poke(0x4017, 0x80);
  EXPECT_EQ(ApuTestAccess::LengthCount(apu(), 0), 253u);
  EXPECT_EQ(ApuTestAccess::EnvelopeLevel(apu(), 0), 15u);
  EXPECT_EQ(ApuTestAccess::IrqClock(apu()), Apu::Cycle{Apu::NONE});
  EXPECT_EQ(ApuTestAccess::FrameClock(apu()), 108u + 89496);
}

TEST(ApuSequencer, StepsFollowTheModeTables) {
  struct ModeCase {
    std::uint32_t frameCtrl;
    std::uint32_t steps[5];  // CPU cycles after the write plus one cycle
  };
  // The fifth entry is the first step of the next period, which checks the wrap. $40 has the same
  // steps as $00, because that bit affects the IRQ and not the sequence.
  const ModeCase cases[] = {{0x00, {7458, 14914, 22372, 29830, 29830 + 7458}},
                            {0x40, {7458, 14914, 22372, 29830, 29830 + 7458}},
                            {0x80, {7458, 14914, 22372, 37282, 37282 + 7458}}};
  for (const auto& c : cases) {
    ApuRig rig;
    rig.Load("apu_sled");
    rig.Reset(true);
    rig.cpu.Poke(0x4017, c.frameCtrl);  // at the boot count 84, an odd cycle
    const std::uint32_t base = 84 + 2 * CYCLE;
    for (const std::uint32_t step : c.steps) {
      const std::uint32_t due = base + step * CYCLE;
      ASSERT_EQ(ApuTestAccess::FrameClock(rig.GetApu()), due) << std::hex << c.frameCtrl << std::dec << " " << step;
      rig.RunUntil(due + 2 * CYCLE);
      // Brings the sound unit up to the CPU's count, so that the next pass reads the following
      // step and not one that has already gone by.
      rig.GetApu().Update();
    }
  }
}

TEST_F(ApuChannels, FrameIrqInhibitLowersAPendingIrq) {
  rig.RunUntil(BOOT_BASE + 357960 + 4 * CYCLE);
  ASSERT_NE(rig.cpu.GetIRQ() & Cpu::IRQ_FRAME, 0u);
  // The order matters: $80 has to be tried while the IRQ is still pending, since the $40 below
  // takes it away.
  Poke(0x4017, 0x80);
  EXPECT_NE(rig.cpu.GetIRQ() & Cpu::IRQ_FRAME, 0u) << "five-step mode alone keeps it";
  Poke(0x4017, 0x40);
  EXPECT_EQ(rig.cpu.GetIRQ() & Cpu::IRQ_FRAME, 0u);
}

TEST_F(ApuChannels, SoftResetKeepsTheIrqInhibit) {
  Poke(0x4017, 0x40);
  // A soft reset keeps the inhibit bit, so no IRQ is scheduled. The hard reset below clears it,
  // and the IRQ clock runs again.
  rig.Reset(false);
  EXPECT_EQ(ApuTestAccess::IrqClock(apu()), Apu::Cycle{Apu::NONE});
  rig.Reset(true);
  EXPECT_NE(ApuTestAccess::IrqClock(apu()), Apu::Cycle{Apu::NONE});
}

TEST(ApuReset, GenieSettingReplaysItsStartUpWrites) {
  ApuRig rig;
  rig.GetApu().SetGenie(true);
  rig.Load("apu_sled");
  rig.Reset(true);
  // The period field of $F9 is 7, and the rate is one more. With the setting off, the next reset
  // brings the rate back to 0.
  EXPECT_EQ(ApuTestAccess::SweepRate(rig.GetApu(), 0), 8u) << "$4001 = $F9";
  rig.GetApu().SetGenie(false);
  rig.Reset(false);
  EXPECT_EQ(ApuTestAccess::SweepRate(rig.GetApu(), 0), 0u);
}

TEST_F(ApuChannels, PcmGateFollowsTheDacWrites) {
  Poke(0x4011, 0x01);
  EXPECT_EQ(apu().PcmGate(), 0);
  Poke(0x4011, 0x00);
  EXPECT_EQ(apu().PcmGate(), 0) << "a zero write leaves it";
  // Writing the sample address sets the gate back to 1, whatever the address is.
  Poke(0x4012, 0x00);
  EXPECT_EQ(apu().PcmGate(), 1);
}

TEST_F(ApuChannels, SampleRestartsOnlyWhenFinished) {
  Poke(0x4012, 0x00);
  // The length is 16 * 16 + 1 = 257. The fetch on enabling leaves 256 and moves the address from
  // $C000 to $C001. Enabling again while bytes remain must not start the sample over.
  Poke(0x4013, 0x10);  // 257 bytes
  Poke(0x4015, 0x10);
  EXPECT_EQ(ApuTestAccess::DmaLength(apu()), 256u) << "the first byte is fetched at once";
  EXPECT_EQ(ApuTestAccess::DmaAddress(apu()), 0xC001u);
  Poke(0x4015, 0x10);
  EXPECT_EQ(ApuTestAccess::DmaLength(apu()), 256u);
  EXPECT_EQ(ApuTestAccess::DmaAddress(apu()), 0xC001u);
  EXPECT_NE(Peek(0x4015) & 0x10, 0u);
  Poke(0x4015, 0x00);
  EXPECT_EQ(Peek(0x4015) & 0x10, 0u);
}

TEST_F(ApuChannels, DacStopsAtItsEdges) {
  struct EdgeCase {
    std::uint32_t dac, bits, expected;
  };
  // A bit moves the level by 2, and a step that would leave 0 to 127 is skipped, not clamped: 126
  // stays 126, while 125 reaches 127.
  const EdgeCase cases[] = {{126, 0x01, 126}, {1, 0x00, 1}, {125, 0x01, 127}, {2, 0x00, 0}};
  for (const auto& c : cases) {
    ApuRig local;
    local.Load("apu_sled");
    local.Reset(true);
    ApuTestAccess::PlayDmcByte(local.GetApu(), c.dac, c.bits);
    // 5136 clocks are 428 CPU cycles, the time of one bit at the slowest rate, so just the lowest
    // bit of the byte is played.
    local.RunUntil(local.cpu.GetCycles() + 5136);
    EXPECT_EQ(ApuTestAccess::Dac(local.GetApu()), c.expected) << c.dac;
  }
}

TEST_F(ApuChannels, LoopingSampleNeverRaisesTheDmcIrq) {
  // Sets the IRQ and loop bits together, at the fastest rate. The sample is one byte long, so it
  // ends and restarts many times before the count of 300000.
  Poke(0x4010, 0xCF);
  Poke(0x4013, 0x00);
  Poke(0x4015, 0x10);
  rig.RunUntil(300000);
  EXPECT_EQ(rig.cpu.GetIRQ() & Cpu::IRQ_DMC, 0u) << "a looping sample never raises it";
  EXPECT_NE(Peek(0x4015) & 0x10, 0u);
}

TEST_F(ApuChannels, DmcIrqAtTheLastFetch) {
  Poke(0x4010, 0x8F);
  Poke(0x4015, 0x10);
  EXPECT_NE(rig.cpu.GetIRQ() & Cpu::IRQ_DMC, 0u) << "raised by the fetch, before the byte plays";
  // Bit 7 is the DMC IRQ and bit 4 tells whether bytes remain. The single byte is already fetched,
  // so only bit 7 is set.
  EXPECT_EQ(Peek(0x4015) & 0x90, 0x80u);
  EXPECT_EQ(Peek(0x4015) & 0x80, 0x80u) << "reading the status keeps it";
  Poke(0x4010, 0x0F);
  EXPECT_EQ(rig.cpu.GetIRQ() & Cpu::IRQ_DMC, 0u);
}

TEST(ApuDmc, ProgramSeesItsIrqAndStatus) {
  ApuRig rig;
  rig.Load("apu_dmc");
  rig.Reset(true);
  rig.RunFrame(false);
  ASSERT_FALSE(rig.marks.empty());
  // The rig also marks $4017 writes, so the program's own report has to be found by its address.
  const auto mark = std::find_if(rig.marks.begin(), rig.marks.end(), [](const ApuRig::Mark& m) { return m.address == 0x6000; });
  ASSERT_NE(mark, rig.marks.end());
  EXPECT_EQ(mark->data & 0x90, 0x80u);
  EXPECT_EQ(rig.cpu.GetIRQ(), 0u);
}

TEST(ApuDmc, FetchOnAPadReadRepeatsTheRead) {
  ApuRig rig;
  rig.Load("apu_padread");
  rig.Reset(true);
  const int frames = 8;
  for (int n = 0; n < frames; ++n) rig.RunFrame(false);
  // The program counts its pad reads in a 16-bit number, low byte first. The rig counts reads on
  // the bus, so the difference is the repeats.
  const std::uint32_t counted = rig.cpu.GetRam()[0x10] | rig.cpu.GetRam()[0x11] << 8;
  // The counter may lag the last read by one increment.
  const std::uint32_t repeated = rig.padReads - counted;
  EXPECT_GT(repeated, 1u);
  // A byte lasts 8 * 54 = 432 CPU cycles at the fastest rate, which allows about 551 fetches in
  // eight frames.
  EXPECT_LT(repeated, frames * 29781u / 432) << "at most one repeat per fetch";
}

TEST(ApuFrame, OddCycleWriteStartsOneCycleLater) {
  ApuRig rig;
  rig.Load("apu_frame");
  rig.Reset(true);
  rig.RunUntil(40 * CYCLE);
  // The first $4017 write is the boot's own.
  const auto write = std::find_if(rig.marks.begin(), rig.marks.end(),
                                  [](const ApuRig::Mark& m) { return m.address == 0x4017 && m.cycle > 0; });
  ASSERT_NE(write, rig.marks.end());
  ASSERT_EQ(write->cycle, 15 * CYCLE) << "the fixture's write cycle";
  // The write at odd cycle 15 takes effect at 16, and the extra cycle makes the base 17.
  EXPECT_EQ(ApuTestAccess::FrameClock(rig.GetApu()), 17 * CYCLE + 89496);
  EXPECT_EQ(ApuTestAccess::IrqClock(rig.GetApu()), 17 * CYCLE + 357960);

  rig.RunFrame(false);
  rig.RunFrame(false);  // the IRQ falls just after the first frame's end
  const auto entry = std::find_if(rig.marks.begin(), rig.marks.end(), [](const ApuRig::Mark& m) { return m.address == 0x6001; });
  ASSERT_NE(entry, rig.marks.end());
  EXPECT_EQ(entry->data & 0x40, 0x40u) << "the handler saw the frame IRQ flag";
}

}  // namespace
}  // namespace Core
}  // namespace Vud
