/*
 * Checks the sound unit's settings by what the setters return, what the getters answer and what
 * the rendered samples show. The table-driven tests push a series of values through one unit, so a
 * row's expected result can depend on the value an earlier row left behind. The later tests
 * configure the unit, load a program, reset and render frames, to see muting, zero volume and the
 * stereo delay in the samples.
 */
#include <gtest/gtest.h>

#include "ZvrApuHarness.hpp"

namespace Vud {
namespace Core {
namespace {

using Testing::ApuRig;

struct SetterCase {
  const char* what;
  std::uint32_t value;
  Result expected;
};

TEST(ApuSettings, SampleRateResults) {
  ApuRig rig;
  Apu& apu = rig.GetApu();
  // Row order matters: the final 48000 gives NothingToDo only because the row before it set that
  // rate. Both range ends are accepted, and zero gets its own result, apart from other rates below
  // the range.
  const SetterCase cases[] = {
      {"the default again", 44100, NothingToDo}, {"zero", 0, BadParameter},
      {"below the range", 11024, Unsupported},   {"above the range", 96001, Unsupported},
      {"the lowest", 11025, Success},            {"the highest", 96000, Success},
      {"the frontend's", 48000, Success},        {"unchanged", 48000, NothingToDo}};
  for (const auto& c : cases) {
    EXPECT_EQ(apu.SetSampleRate(c.value), c.expected) << c.what;
  }
  EXPECT_EQ(apu.GetSampleRate(), 48000u);
}

TEST(ApuSettings, SampleBitsResults) {
  ApuRig rig;
  Apu& apu = rig.GetApu();
  // Sixteen is tried twice: first it matches the current setting, later it is a real change
  // because the row before it switched to eight.
  const SetterCase cases[] = {{"unchanged", 16, NothingToDo},
                              {"zero", 0, BadParameter},
                              {"twelve", 12, Unsupported},
                              {"eight", 8, Success},
                              {"sixteen", 16, Success}};
  for (const auto& c : cases) {
    EXPECT_EQ(apu.SetSampleBits(c.value), c.expected) << c.what;
  }
}

TEST(ApuSettings, SpeedResults) {
  ApuRig rig;
  Apu& apu = rig.GetApu();
  // Zero selects the region's own speed, so it changes nothing at first but succeeds once 240 has
  // been set.
  const SetterCase cases[] = {{"the region's own", 0, NothingToDo}, {"one", 1, Unsupported},
                              {"29", 29, Unsupported},              {"241", 241, Unsupported},
                              {"30", 30, Success},                  {"240", 240, Success},
                              {"back to the region's", 0, Success}};
  for (const auto& c : cases) {
    EXPECT_EQ(apu.SetSpeed(c.value), c.expected) << c.what;
  }
}

TEST(ApuSettings, VolumesByChannelMask) {
  ApuRig rig;
  Apu& apu = rig.GetApu();
  EXPECT_EQ(apu.SetVolume(0x7FF, 101), BadParameter);
  // 0x7FF covers channel bits 0 to 10; 85 is the volume they start with.
  EXPECT_EQ(apu.SetVolume(0x7FF, 85), NothingToDo);
  EXPECT_EQ(apu.SetVolume(1u << Apu::CHANNEL_TRIANGLE | 1u << Apu::CHANNEL_VRC6, 40), Success);
  EXPECT_EQ(apu.SetVolume(1u << Apu::CHANNEL_TRIANGLE, 40), NothingToDo);
  EXPECT_EQ(apu.GetVolume(1u << Apu::CHANNEL_TRIANGLE), 40u);
  EXPECT_EQ(apu.GetVolume(1u << Apu::CHANNEL_VRC6), 40u);
  EXPECT_EQ(apu.GetVolume(1u << Apu::CHANNEL_SQUARE2 | 1u << Apu::CHANNEL_TRIANGLE), 85u) << "lowest bit set wins";
  EXPECT_EQ(apu.GetVolume(0), 0u);
  EXPECT_EQ(apu.GetVolume(1u << 11), 0u) << "bits above 10 name no channel";
}

TEST(ApuSettings, TimeScalesWholeAtCommonRates) {
  struct ScaleCase {
    std::uint32_t rate;
    Apu::Cycle step, scale;
  };
  // step / scale is the exact number of master clocks per sample: 236250000 / 11 / 48000 = 39375 /
  // 88, about 447.4. Whole numbers on both sides keep rounding error from building up.
  const ScaleCase cases[] = {{48000, 39375, 88}, {44100, 37500, 77}};
  for (const auto& c : cases) {
    ApuRig rig;
    rig.GetApu().SetSampleRate(c.rate);
    rig.Reset(true);
    const auto scales = ApuTestAccess::GetScales(rig.GetApu());
    EXPECT_EQ(scales.step, c.step) << c.rate;
    EXPECT_EQ(scales.scale, c.scale) << c.rate;
  }
  ApuRig rig;
  rig.GetApu().SetSampleRate(48000);
  const auto scales = ApuTestAccess::GetScales(rig.GetApu());
  EXPECT_EQ(scales.oscillatorRate, 39375u);
  // 1056 is 88 x 12, as one CPU cycle lasts 12 master clocks: 39375 / 1056 gives about 37.3 CPU
  // cycles per sample.
  EXPECT_EQ(scales.oscillatorScale, 1056u);
}

TEST(ApuSettings, MuteKeepsSamplesComingButZeroVolumesStopThem) {
  ApuRig rig;
  Apu& apu = rig.GetApu();
  apu.SetSampleRate(48000);
  rig.Load("apu_square");
  rig.Reset(true);

  apu.Mute(true);
  EXPECT_TRUE(apu.IsAudible());
  const auto& muted = rig.RunFrame();
  EXPECT_TRUE(std::all_of(muted.begin(), muted.end(), [](std::int16_t s) { return s == 0; }));

  apu.Mute(false);
  // 0x1F takes channel bits 0 to 4 to zero. Unlike muting, this makes the unit inaudible, so the
  // buffer keeps its fill value instead of receiving zeros.
  apu.SetVolume(0x1F, 0);
  EXPECT_FALSE(apu.IsAudible());
  const auto& silent = rig.RunFrame();
  EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](std::int16_t s) { return s == ApuRig::kUntouched; }))
      << "nothing audible: the span is not written";
}

TEST(ApuSettings, StereoDelaysTheLeftChannelBy64Samples) {
  for (const std::uint32_t bits : {16u, 8u}) {
    ApuRig rig;
    Apu& apu = rig.GetApu();
    apu.SetSampleRate(48000);
    apu.SetSampleBits(bits);
    apu.EnableStereo(true);
    rig.Load("apu_square");
    rig.Reset(true);
    rig.RunFrame();  // the tone starts during the first frame

    std::vector<std::int16_t> frame;
    if (bits == 16) {
      frame = rig.RunFrame();
    } else {
      // Eight-bit samples are packed two to a 16-bit slot of the rig's buffer.
      const auto& raw = rig.RunFrame();
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(raw.data());
      // Two channels of one byte each make NTSC_SPAN * 2 bytes. Widening them to 16 bits lets both
      // depths share the comparison below, where left sample 64, frame[128], must equal right
      // sample 0, frame[1].
      frame.assign(bytes, bytes + ApuRig::NTSC_SPAN * 2);
    }
    // Left is the right channel of 64 frames before.
    for (std::size_t n = 64; n < ApuRig::NTSC_SPAN; ++n) ASSERT_EQ(frame[2 * n], frame[2 * (n - 64) + 1]) << n;
  }

  // A new unit's first frame shows what the delay gives before it has any right-channel samples to
  // repeat: 0x80, the midpoint of unsigned 8-bit sound.
  ApuRig rig;
  Apu& apu = rig.GetApu();
  apu.SetSampleBits(8);
  apu.EnableStereo(true);
  rig.Load("apu_square");
  rig.Reset(true);
  const auto& raw = rig.RunFrame();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(raw.data());
  for (std::size_t n = 0; n < 64; ++n) ASSERT_EQ(bytes[2 * n], 0x80) << "8-bit silence on the left at " << n;
}

}  // namespace
}  // namespace Core
}  // namespace Vud
