// The sound handle: the ranges of its settings and the results that report them.

#include <gtest/gtest.h>

#include "api/ZvrApiEmulator.hpp"
#include "api/ZvrApiSound.hpp"

namespace Vud {
namespace Api {
namespace {

// Checks which values the sound settings accept and how each setter reports a change, a repeat or
// a refusal. The numeric cases form a script run on one Sound handle, so a repeated value is
// NothingToDo only because the row before it set that value. The settings belong to the emulator,
// and a second handle on it reads the same ones.
TEST(ApiSound, NumericSettingsAnswerTheirRanges) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    Result (*set)(Sound&, unsigned long);
    unsigned long value;
    Result result;
  };
  const auto rate = [](Sound& sound, unsigned long value) { return sound.SetSampleRate(value); };
  const auto bits = [](Sound& sound, unsigned long value) { return sound.SetSampleBits(static_cast<unsigned>(value)); };
  const auto speed = [](Sound& sound, unsigned long value) { return sound.SetSpeed(static_cast<unsigned>(value)); };
  // Zero is BadParameter for rate and bits, but for speed it is a valid setting. The rate
  // 0x100000000 must be Unsupported: cut to 32 bits it would become 0 and be reported as
  // BadParameter.
  const Case cases[] = {
      {"rate", rate, 48000, Success},     {"rate", rate, 48000, NothingToDo}, {"rate", rate, 8000, Unsupported},
      {"rate", rate, 0, BadParameter},    {"rate", rate, 11025, Success},     {"rate", rate, 96000, Success},
      {"rate", rate, 96001, Unsupported}, {"rate", rate, 0x100000000UL, Unsupported},
      {"bits", bits, 8, Success},         {"bits", bits, 8, NothingToDo},     {"bits", bits, 0, BadParameter},
      {"bits", bits, 24, Unsupported},    {"bits", bits, 16, Success},
      {"speed", speed, 29, Unsupported},  {"speed", speed, 1, Unsupported},   {"speed", speed, 241, Unsupported},
      {"speed", speed, 240, Success},     {"speed", speed, 30, Success},      {"speed", speed, 0, Success},
      {"speed", speed, 0, NothingToDo},
  };
  Emulator emulator;
  Sound sound(emulator);
  for (const Case& c : cases) EXPECT_EQ(c.set(sound, c.value), c.result) << c.name << " " << c.value;
  // Refused values leave the setting alone, so the last accepted row of each group remains.
  EXPECT_EQ(sound.GetSampleRate(), 96000u);
  EXPECT_EQ(sound.GetSampleBits(), 16u);
  EXPECT_EQ(sound.GetSpeed(), 0u);
}

TEST(ApiSound, VolumesByChannelMask) {
  Emulator emulator;
  Sound sound(emulator);
  // Volumes go up to 100 at most here, so 101 is refused and changes nothing.
  EXPECT_EQ(sound.SetVolume(Sound::CHANNEL_SQUARE1, 101), BadParameter);
  EXPECT_EQ(sound.SetVolume(Sound::CHANNEL_SQUARE1 | Sound::CHANNEL_SQUARE2, 50), Success);
  EXPECT_EQ(sound.SetVolume(Sound::CHANNEL_SQUARE1 | Sound::CHANNEL_SQUARE2, 50), NothingToDo);
  EXPECT_EQ(sound.SetVolume(Sound::CHANNEL_SQUARE1, 20), Success);
  EXPECT_EQ(sound.GetVolume(Sound::CHANNEL_SQUARE2 | Sound::CHANNEL_TRIANGLE), 50u);
  // A mask of several channels still gives one number: with square 1 at 20 and square 2 at 50 it
  // is 20.
  EXPECT_EQ(sound.GetVolume(Sound::CHANNEL_SQUARE1 | Sound::CHANNEL_SQUARE2), 20u);
  EXPECT_EQ(sound.GetVolume(0), 0u);
  // An empty mask names no channel, so there is nothing to set and no error.
  EXPECT_EQ(sound.SetVolume(0, 10), NothingToDo);
  EXPECT_EQ(sound.SetVolume(Sound::ALL_CHANNELS, 0), Success);
  EXPECT_EQ(sound.GetVolume(Sound::CHANNEL_S5B), 0u);
}

TEST(ApiSound, SwitchesAndSpeaker) {
  Emulator emulator;
  Sound sound(emulator);
  EXPECT_EQ(sound.GetSpeaker(), Sound::SPEAKER_MONO);
  sound.SetSpeaker(Sound::SPEAKER_STEREO);
  // A new handle on the same emulator sees the change, so the setting is not kept in the handle.
  EXPECT_EQ(Sound(emulator).GetSpeaker(), Sound::SPEAKER_STEREO);
  // A value outside the two speaker kinds falls back to mono. Stereo was set before, so the
  // fallback shows.
  sound.SetSpeaker(static_cast<Sound::Speaker>(2));
  EXPECT_EQ(sound.GetSpeaker(), Sound::SPEAKER_MONO);

  sound.Mute(true);
  EXPECT_TRUE(sound.IsMuted());
  EXPECT_FALSE(sound.IsAudible());
  sound.Mute(false);
  sound.SetAutoTranspose(true);
  EXPECT_TRUE(sound.IsAutoTransposing());
  sound.SetGenie(true);
  EXPECT_TRUE(sound.IsGenie());
  sound.EmptyBuffer();
}

}  // namespace
}  // namespace Api
}  // namespace Vud
