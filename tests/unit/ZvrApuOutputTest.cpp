#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ZvrApuHarness.hpp"

namespace Vud {
namespace Core {
namespace {

using Testing::ApuRig;

bool AllZero(const std::vector<std::int16_t>& samples) {
  return std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; });
}

TEST(ApuOutput, EveryFrameFillsItsWholeSpanAndNoMore) {
  struct SpanCase {
    CpuModel model;
    std::uint32_t span;
  };
  const SpanCase cases[] = {{CPU_RP2A03, 800}, {CPU_RP2A03, 801}, {CPU_RP2A07, 960}, {CPU_DENDY, 960}};
  for (const auto& c : cases) {
    ApuRig rig(c.model);
    rig.GetApu().SetSampleRate(48000);
    rig.span = c.span;
    rig.Load("apu_square");
    rig.Reset(true);
    for (int n = 0; n < 8; ++n) {
      const auto& frame = rig.RunFrame();
      ASSERT_TRUE(rig.guardKept) << "model " << int{c.model} << " span " << c.span;
      ASSERT_TRUE(std::none_of(frame.begin(), frame.end(), [](std::int16_t s) { return s == ApuRig::kUntouched; }))
          << "model " << int{c.model} << " span " << c.span << " frame " << n;
    }
  }
}

TEST(ApuOutput, SilenceStaysSilentFromTheFirstSample) {
  ApuRig rig;
  rig.GetApu().SetSampleRate(48000);
  rig.Load("apu_frame");
  rig.Reset(true);
  EXPECT_TRUE(AllZero(rig.RunFrames(30)));
}

// Rising zero crossings of the DC-blocked signal, interpolated between samples.
std::vector<double> RisingCrossings(const std::vector<std::int16_t>& samples) {
  std::vector<double> crossings;
  for (std::size_t n = 1; n < samples.size(); ++n) {
    if (samples[n - 1] < 0 && samples[n] >= 0)
      crossings.push_back(n - 1 + double(-samples[n - 1]) / (samples[n] - samples[n - 1]));
  }
  return crossings;
}

TEST(ApuOutput, SquareToneHasThePeriodAndAmplitudeOfItsRegisters) {
  ApuRig rig;
  rig.GetApu().SetSampleRate(48000);
  // Spans shorter than a frame's production keep the stream gapless (the ring carries the rest).
  rig.span = 700;
  rig.Load("apu_square");
  rig.Reset(true);
  // The DC blocker's time constant is some 11000 samples: let it settle first.
  rig.RunFrames(60);
  const std::vector<std::int16_t> tone = rig.RunFrames(10);

  // Timer period t = $0FD: one duty cycle lasts 16 (t + 1) CPU cycles.
  const double cpuHz = 236250000.0 / 11 / 12;
  const double expectedPeriod = 48000.0 * 16 * (0xFD + 1) / cpuHz;
  const auto crossings = RisingCrossings(tone);
  ASSERT_GT(crossings.size(), 50u);
  const double period = (crossings.back() - crossings.front()) / double(crossings.size() - 1);
  EXPECT_NEAR(period, expectedPeriod, 0.01);

  // Half of each period high at envelope 15 (x 256): the squares' mixing curve gives the swing.
  const auto expectedSwing = ApuTestAccess::MixSquares(15 * 256);
  const auto [low, high] = std::minmax_element(tone.begin(), tone.end());
  EXPECT_NEAR(double(*high - *low), double(expectedSwing), expectedSwing * 0.01);
  EXPECT_NEAR(double(*high + *low), 0.0, expectedSwing * 0.02) << "centred by the DC blocker";
}

TEST(ApuOutput, FullSquarePairMapsTo12657) { EXPECT_EQ(ApuTestAccess::MixSquares(2 * 15 * 256), 12657); }

TEST(ApuOutput, LeftoverSamplesOpenTheNextFrame) {
  // One continuous stream, whatever the span: frames of 700 equal the same program's
  // stream cut differently (spans of 350).
  std::vector<std::int16_t> streams[2];
  const std::uint32_t spans[2] = {700, 350};
  for (int n = 0; n < 2; ++n) {
    ApuRig rig;
    rig.GetApu().SetSampleRate(48000);
    rig.span = spans[n];
    rig.Load("apu_mix");
    rig.Reset(true);
    streams[n] = rig.RunFrames(n == 0 ? 10 : 20);
  }
  EXPECT_EQ(streams[0], streams[1]);
}

struct RefusingLock {
  RefusingLock() { Sound::Output::lockCallback.Set(&Refuse, this); }
  ~RefusingLock() { Sound::Output::lockCallback.Set(nullptr, nullptr); }
  static bool Refuse(void* self, Sound::Output&) { return !static_cast<RefusingLock*>(self)->refusing; }
  bool refusing = true;
};

TEST(ApuOutput, RefusedFramesAccumulateAndTheRingKeepsTheLatest) {
  const int refused = 25;
  // The reference stream: spans short enough that every sample made is handed over in order.
  ApuRig reference;
  reference.GetApu().SetSampleRate(48000);
  reference.span = 700;
  reference.Load("apu_mix");
  reference.Reset(true);
  const std::vector<std::int16_t> made = reference.RunFrames(40);
  ApuRig counter;
  counter.GetApu().SetSampleRate(48000);
  counter.span = 700;
  counter.Load("apu_mix");
  counter.Reset(true);
  counter.RunFrames(refused);
  const std::size_t madeBy = refused * 700 + ApuTestAccess::Buffered(counter.GetApu());
  ASSERT_GT(madeBy, std::size_t{Sound::Buffer::SIZE});
  ASSERT_LE(madeBy + 800, made.size());

  ApuRig rig;
  rig.GetApu().SetSampleRate(48000);
  rig.span = Sound::Buffer::SIZE - 1;
  rig.Load("apu_mix");
  rig.Reset(true);
  {
    RefusingLock lock;
    for (int n = 0; n < refused; ++n) rig.RunFrame();
    EXPECT_EQ(ApuTestAccess::Buffered(rig.GetApu()), Sound::Buffer::SIZE - 1u);
    lock.refusing = false;
    // The ring also takes what the accepted frame makes before its end: the window it hands
    // over ends somewhere in that frame.
    const auto& frame = rig.RunFrame();
    const std::size_t window = Sound::Buffer::SIZE - 1;
    bool found = false;
    for (std::size_t end = madeBy; end <= madeBy + 800 && !found; ++end)
      found = std::equal(made.begin() + (end - window), made.begin() + end, frame.begin());
    EXPECT_TRUE(found) << "the latest samples, the oldest dropped";
  }
}

TEST(ApuOutput, SameRateKeepsTheRing) {
  ApuRig rig;
  rig.GetApu().SetSampleRate(48000);
  rig.span = 400;
  rig.Load("apu_mix");
  rig.Reset(true);
  rig.RunFrame();
  const auto before = ApuTestAccess::Buffered(rig.GetApu());
  ASSERT_GT(before, 0u);
  EXPECT_EQ(rig.GetApu().SetSampleRate(48000), NothingToDo);
  EXPECT_EQ(ApuTestAccess::Buffered(rig.GetApu()), before);
  EXPECT_EQ(rig.GetApu().SetSampleRate(44100), Success);
  EXPECT_EQ(ApuTestAccess::Buffered(rig.GetApu()), 0u);
}

TEST(ApuOutput, SpeedKeepsPitchUnlessTransposed) {
  // At 120 frames per second the sequencer makes half the samples per emulated frame.
  ApuRig rig;
  Apu& apu = rig.GetApu();
  apu.SetSampleRate(48000);
  apu.SetSpeed(120);
  rig.span = 350;
  rig.Load("apu_square");
  rig.Reset(true);
  rig.RunFrames(3);
  const auto normal = RisingCrossings(rig.RunFrames(20));
  const double cpuHz = 236250000.0 / 11 / 12;
  const double period = 48000.0 * 16 * (0xFD + 1) / cpuHz;
  EXPECT_NEAR((normal.back() - normal.front()) / double(normal.size() - 1), period, 0.02);

  apu.SetAutoTranspose(true);
  rig.Reset(true);
  rig.RunFrames(3);
  const auto transposed = RisingCrossings(rig.RunFrames(20));
  EXPECT_NEAR((transposed.back() - transposed.front()) / double(transposed.size() - 1), period / 2, 0.02);
}

}  // namespace
}  // namespace Core
}  // namespace Vud
