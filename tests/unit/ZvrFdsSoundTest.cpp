// The disk system's wavetable voice: envelopes, the modulator, the pitch bend and its state.

#include <gtest/gtest.h>

#include <sstream>

#include "core/ZvrCpu.hpp"
#include "core/ZvrFdsSound.hpp"
#include "core/ZvrState.hpp"

namespace Vud {
namespace Core {
namespace {

// The voice is driven by calling its register handlers directly, so no test depends on CPU code or
// bus mapping. Each test gets its own Cpu and voice, and no register state carries over from one
// test to the next.
class FdsSoundTest : public ::testing::Test {
 protected:
  FdsSoundTest() : sound(cpu.GetApu(), false) { cpu.Reset(true); }

  // Envelope ticks as the sound unit schedules them.
  void Ticks(std::uint32_t count) {
    // The time that Clock returns goes into the next call, so count is a number of Clock calls and
    // not of CPU cycles.
    Apu::Cycle time = 0;
    for (std::uint32_t n = 0; n < count; ++n) time = sound.Clock(time, 1, time);
  }

  // A wave of all 63s playing at a high pitch with the volume envelope set directly.
  void Play(std::uint32_t volume) {
    // Wave RAM takes writes only while bit 7 of 0x4089 is set, so it is opened for the 64 samples
    // and closed again to let the voice sound. The last two writes give the 12-bit pitch 0xFFF,
    // with the halt bits of 0x4083 clear.
    sound.Poke_4089(0x4089, 0x80);
    for (std::uint32_t n = 0; n < 64; ++n) sound.Poke_4040(0x4040 + n, 63);
    sound.Poke_4089(0x4089, 0x00);
    sound.Poke_4080(0x4080, 0x80 | volume);
    sound.Poke_4082(0x4082, 0xFF);
    sound.Poke_4083(0x4083, 0x0F);
  }

  // Must stay declared before sound: members are built in this order, and the constructor of sound
  // needs cpu.GetApu().
  Cpu cpu;
  FdsSound sound;
};

TEST_F(FdsSoundTest, EnvelopesRunOnlyWithAPeriodAndWhileEnabled) {
  sound.Poke_4080(0x4080, 0x80 | 20);
  // Without bit 7 the write sets only direction and speed, so the gain of 20 from the line before
  // stays.
  sound.Poke_4080(0x4080, 0x00);  // decrease, speed 0
  sound.Poke_4083(0x4083, 0x00);  // envelopes running
  // A period of 0 stops the envelopes even though 0x4083 lets them run, hence no change after 1000
  // ticks.
  sound.Poke_408A(0x408A, 0);
  Ticks(1000);
  EXPECT_EQ(sound.GetVolumeEnvelope().gain, 20);

  sound.Poke_408A(0x408A, 1);
  Ticks(20);
  EXPECT_LT(sound.GetVolumeEnvelope().gain, 20);
  // The halted gain is compared with this reading, so the test does not depend on how many steps
  // the 20 ticks made.
  const std::uint8_t gain = sound.GetVolumeEnvelope().gain;
  sound.Poke_4083(0x4083, 0x40);  // envelopes halted
  Ticks(100);
  EXPECT_EQ(sound.GetVolumeEnvelope().gain, gain);
}

TEST_F(FdsSoundTest, EnvelopeOutputIsTheGainLimitedTo32) {
  // Bit 7 loads the low six bits as the gain at once. Only the output is capped, so 50 gives
  // output 32 while reading 0x4092 still shows the full gain: 0x40 | 50 = 0x72.
  sound.Poke_4084(0x4084, 0x80 | 50);
  EXPECT_EQ(sound.GetSweepEnvelope().gain, 50);
  EXPECT_EQ(sound.GetSweepEnvelope().output, 32);
  EXPECT_EQ(sound.Peek_4092(0x4092), 0x40u | 50);
  sound.Poke_4080(0x4080, 0x80 | 7);
  EXPECT_EQ(sound.Peek_4090(0x4090), 0x40u | 7);
}

TEST_F(FdsSoundTest, ModulationTableWritesOnlyWhileHalted) {
  sound.Poke_4087(0x4087, 0x00);
  sound.Poke_4088(0x4088, 3);
  EXPECT_EQ(sound.GetTableCode(31), 0);
  sound.Poke_4087(0x4087, 0x80);
  // New codes enter at the end and push older ones down, so 1, 2, 3 end up at 29, 30, 31. The
  // extra 0xF8 bits show that only the low three bits are kept.
  for (std::uint32_t code = 1; code <= 3; ++code) sound.Poke_4088(0x4088, code | 0xF8);
  EXPECT_EQ(sound.GetTableCode(29), 1);
  EXPECT_EQ(sound.GetTableCode(30), 2);
  EXPECT_EQ(sound.GetTableCode(31), 3);
}

TEST_F(FdsSoundTest, BiasWriteRestartsTheTable) {
  sound.Poke_4087(0x4087, 0x80);
  for (std::uint32_t n = 0; n < 32; ++n) sound.Poke_4088(0x4088, 1);
  sound.Poke_4086(0x4086, 0xFF);
  sound.Poke_4087(0x4087, 0x0F);
  for (int n = 0; n < 50; ++n) sound.GetSample();
  // Position and bias must have moved away from 0 first, or the checks after the write would prove
  // nothing.
  EXPECT_NE(sound.GetModulatorPosition(), 0u);
  EXPECT_NE(sound.GetBias(), 0u);
  // The bias has seven bits: 0xC5 is stored as 0x45.
  sound.Poke_4085(0x4085, 0xC5);
  EXPECT_EQ(sound.GetModulatorPosition(), 0u);
  EXPECT_EQ(sound.GetBias(), 0x45u);
}

TEST(FdsSoundPitchTest, BiasAndSweepGainBendThePitch) {
  struct Case {
    std::uint32_t bias;
    std::uint32_t gain;
    std::uint32_t frequency;
    std::uint32_t expected;
  };
  // The bias is a signed seven-bit number, so 0x40 is -64 and -64 * 32 = -2048. A sixteenth of
  // that is -128, which wraps to 128, and 100 + 100 * 128 / 64 = 300. With a frequency of 640 one
  // unit of m is worth 10, so -1 gives 630.
  const Case cases[] = {
      {0x40, 32, 100, 300},               // t = -2048, m = 128: three times the frequency
      {63, 63, 640, 640 - 8 * 640 / 64},  // m = 250 after rounding, wrapped to -8
      {0, 63, 640, 640},
      {1, 1, 640, 640 + 2 * 640 / 64},  // a remainder rounds up by 2
      {0x7F, 1, 640, 630},              // -1: m = 255, wrapped to -1
  };
  for (const Case& c : cases)
    EXPECT_EQ(FdsSound::ModulatedFrequency(c.frequency, c.bias, c.gain), c.expected)
        << "bias " << c.bias << " gain " << c.gain;
}

TEST_F(FdsSoundTest, WaveWriteSilencesTheVoiceAndOpensTheWaveRam) {
  Play(32);
  EXPECT_TRUE(sound.IsActive());
  bool sounds = false;
  // Single samples may be 0, so one nonzero value among the 200 is enough.
  for (int n = 0; n < 200; ++n) sounds |= sound.GetSample() != 0;
  EXPECT_TRUE(sounds);
  sound.Poke_4040(0x4041, 5);
  EXPECT_EQ(sound.Peek_4040(0x4041), 0x40u | 63) << "closed while playing";
  sound.Poke_4089(0x4089, 0x80);
  EXPECT_FALSE(sound.IsActive());
  // Only six bits are stored, so 0xC5 reads back as 5 under the 0x40 bits. The neighbour at 0x4042
  // must keep its 63.
  sound.Poke_4040(0x4041, 0xC5);
  EXPECT_EQ(sound.Peek_4040(0x4041), 0x40u | 5);
  EXPECT_EQ(sound.Peek_4040(0x4042), 0x40u | 63);
}

TEST_F(FdsSoundTest, VolumeLatchedAtTheCycleStartHoldsForTheCycle) {
  Play(32);
  EXPECT_EQ(sound.GetLatchedVolume(), 32u);
  // A slow pitch: the cycle does not wrap within these samples.
  sound.Poke_4082(0x4082, 0x01);
  sound.Poke_4083(0x4083, 0x00);
  sound.GetSample();
  sound.Poke_4080(0x4080, 0x80 | 4);
  EXPECT_EQ(sound.GetLatchedVolume(), 32u) << "mid-cycle write";
  for (int n = 0; n < 100; ++n) sound.GetSample();
  EXPECT_EQ(sound.GetLatchedVolume(), 32u);
  // A fast pitch wraps and takes the new volume.
  sound.Poke_4082(0x4082, 0xFF);
  sound.Poke_4083(0x4083, 0x0F);
  for (int n = 0; n < 100; ++n) sound.GetSample();
  EXPECT_EQ(sound.GetLatchedVolume(), 4u);
}

TEST_F(FdsSoundTest, StateRoundTrips) {
  Play(20);
  sound.Poke_4084(0x4084, 0x80 | 9);
  sound.Poke_4087(0x4087, 0x80);
  // Three bits are kept per code, so the table holds 0 to 7 four times over, and a table restored
  // one entry off would be noticed.
  for (std::uint32_t code = 0; code < 32; ++code) sound.Poke_4088(0x4088, code);
  sound.Poke_4085(0x4085, 0x33);
  sound.Poke_408A(0x408A, 0x17);
  sound.Poke_4089(0x4089, 0x02);

  std::ostringstream out;
  {
    // The inner block destroys the saver before out.str() is read.
    State::Saver saver(&out, true, false);
    sound.SaveState(saver, AsciiId<'S', 'N', 'D'>::V);
  }
  Cpu other;
  // The copy hangs on a second Cpu, so whatever it reports can only have come from the stream.
  FdsSound copy(other.GetApu(), false);
  std::istringstream in(out.str());
  State::Loader loader(&in, false);
  // Begin consumes the chunk id, which must happen before LoadState reads the contents; End then
  // closes the chunk.
  ASSERT_EQ(loader.Begin(), (AsciiId<'S', 'N', 'D'>::V));
  copy.LoadState(loader);
  loader.End();

  for (std::uint32_t n = 0; n < 64; ++n) EXPECT_EQ(copy.Peek_4040(0x4040 + n), sound.Peek_4040(0x4040 + n));
  for (std::uint32_t n = 0; n < 32; ++n) EXPECT_EQ(copy.GetTableCode(n), sound.GetTableCode(n));
  EXPECT_EQ(copy.Peek_4090(0x4090), sound.Peek_4090(0x4090));
  EXPECT_EQ(copy.Peek_4092(0x4092), sound.Peek_4092(0x4092));
  // Fixed numbers here, because comparing two voices alone would also pass if both had lost the
  // value.
  EXPECT_EQ(copy.GetBias(), 0x33u);
  EXPECT_EQ(copy.GetLatchedVolume(), 20u);
  EXPECT_EQ(copy.IsActive(), sound.IsActive());
}

}  // namespace
}  // namespace Core
}  // namespace Vud
