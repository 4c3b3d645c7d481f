#include <gtest/gtest.h>

#include "ZvrApuHarness.hpp"

namespace Vud {
namespace Core {
namespace {

using Testing::ApuRig;

// A chip that adds a constant to the mix and, when it asks for clocking, counts its steps.
class ConstantChip : public Apu::Channel {
 public:
  ConstantChip(Apu& apu, Apu::Sample level, bool clocked, bool audible = true)
      : Channel(apu, clocked), level(level), audible(audible) {
    // UpdateSettings returns audible, which the initialiser list has set by now. Called from this
    // constructor, it resolves to this class's own override.
    Connect(UpdateSettings());
  }
  ~ConstantChip() = default;

  void Reset() override { ++resets; }
  Apu::Sample GetSample() override { return level; }
  Apu::Cycle Clock(Apu::Cycle time, Apu::Cycle scale, Apu::Cycle target) override {
    // One step every 1000 CPU cycles.
    const Apu::Cycle period = 1000 * GetCpuClock() * scale;
    // Catches up to target, inclusive, and returns the first step time beyond it, from which the
    // next call goes on. From 0 with a target of two periods it steps three times and returns
    // three periods.
    for (; time <= target; time += period) ++steps;
    return time;
  }
  bool UpdateSettings() override { return audible; }

  Apu::Sample level;
  bool audible;
  int resets = 0;
  std::uint64_t steps = 0;
};

bool AllEqual(const std::vector<std::int16_t>& samples, std::int16_t value) {
  return std::all_of(samples.begin(), samples.end(), [value](std::int16_t s) { return s == value; });
}

TEST(ApuExpansion, SampleAddedAfterTheDcBlockerAndClamped) {
  ApuRig rig;
  rig.Load("apu_frame");
  rig.Reset(true);
  {
    ConstantChip chip(rig.GetApu(), 1234, false);
    EXPECT_TRUE(AllEqual(rig.RunFrame(), 1234)) << "not blocked: a constant stays";
    chip.level = 40000;
    EXPECT_TRUE(AllEqual(rig.RunFrame(), 32767));
    chip.level = -40000;
    // The clamp is symmetric: the lower end is -32767, not -32768.
    EXPECT_TRUE(AllEqual(rig.RunFrame(), -32767));
  }
  EXPECT_TRUE(AllEqual(rig.RunFrame(), 0)) << "a destroyed chip is forgotten";
}

TEST(ApuExpansion, ClockedChipStepsWithEmulatedTime) {
  ApuRig rig;
  rig.Load("apu_frame");
  rig.Reset(true);
  ConstantChip chip(rig.GetApu(), 0, true);
  // The chip was connected after the first reset, so it counts this one alone.
  rig.Reset(true);
  EXPECT_EQ(chip.resets, 1) << "the unit's reset resets it";
  for (int n = 0; n < 10; ++n) rig.RunFrame();
  // Ten NTSC frames are 297806 CPU cycles (357366 master clocks each).
  const std::uint64_t cycles = std::uint64_t{357366} * 10 / 12;
  // About 297 steps. The margin of two covers the step at the start and the partly elapsed period
  // at the end.
  EXPECT_NEAR(double(chip.steps), double(cycles / 1000), 2.0);

  const std::uint64_t before = chip.steps;
  rig.RunFrame(false);  // no output: time still passes for the chip
  EXPECT_NEAR(double(chip.steps - before), 357366.0 / 12 / 1000, 2.0);
}

TEST(ApuExpansion, UnclockedChipIsNeverClocked) {
  ApuRig rig;
  rig.Load("apu_frame");
  rig.Reset(true);
  ConstantChip chip(rig.GetApu(), 0, false);
  rig.Reset(true);
  rig.RunFrames(3);
  EXPECT_EQ(chip.steps, 0u);
}

TEST(ApuExpansion, AudibleChipKeepsOutputWithInternalVolumesAtZero) {
  ApuRig rig;
  Apu& apu = rig.GetApu();
  // The mask covers the five internal channels, so whatever is heard below comes from the chip.
  apu.SetVolume(0x1F, 0);
  rig.Load("apu_frame");
  rig.Reset(true);
  EXPECT_FALSE(apu.IsAudible());
  {
    ConstantChip chip(apu, 10, false);
    EXPECT_TRUE(apu.IsAudible());
    EXPECT_TRUE(AllEqual(rig.RunFrame(), 10));
  }
  EXPECT_FALSE(apu.IsAudible()) << "recomputed when the chip goes";
}

TEST(ApuExpansion, DestroyingAnotherChipLeavesTheConnectedOne) {
  ApuRig rig;
  rig.Load("apu_frame");
  rig.Reset(true);
  ConstantChip connected(rig.GetApu(), 77, false);
  {
    ConstantChip replaced(rig.GetApu(), 5, false);
    // Constructing the second chip took the connection, and this takes it back. The second chip's
    // destruction must then leave the connection alone, as it is no longer its own.
    connected.Connect(true);
  }
  EXPECT_TRUE(AllEqual(rig.RunFrame(), 77));
}

TEST(ApuExpansion, ChipSeesTheUnitsSettings) {
  ApuRig rig;
  Apu& apu = rig.GetApu();
  apu.SetSampleRate(48000);
  apu.SetVolume(1u << Apu::CHANNEL_VRC6, 60);
  rig.Reset(true);
  ConstantChip chip(apu, 0, false);
  EXPECT_EQ(chip.GetSampleRate(), 48000u);
  EXPECT_EQ(chip.GetVolume(Apu::CHANNEL_VRC6), 60u);
  EXPECT_EQ(chip.GetCpuClockBase(), 236250000u);
  EXPECT_EQ(chip.GetCpuClockDivider(), 11u);
  EXPECT_EQ(chip.GetCpuClock(), 12u);
  Apu::Cycle rate = 0, scale = 0;
  chip.GetOscillatorClock(rate, scale);
  // Rate over scale is the number of CPU cycles per sample. 236250000 / (11 * 12 * 48000), reduced
  // by 6000, gives 39375 / 1056, or about 37.29.
  EXPECT_EQ(rate, 39375u);
  EXPECT_EQ(scale, 1056u);
  EXPECT_FALSE(chip.IsMuted());
}

}  // namespace
}  // namespace Core
}  // namespace Vud
