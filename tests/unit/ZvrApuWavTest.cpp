/*
 * Checks the WAV writer in two ways: rendered program sound is saved to disk and read back, and a
 * small stereo buffer is examined in memory. Both tests pick header fields out of the raw bytes
 * with the little-endian readers, so the expected offsets follow the 44-byte PCM header.
 */
#include <gtest/gtest.h>

#include "ZvrApuHarness.hpp"
#include "ZvrFileBytes.hpp"
#include "ZvrWavWriter.hpp"

namespace Vud {
namespace Core {
namespace {

using Testing::ApuRig;

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The top byte is widened to unsigned first, since shifting a promoted int by 24 would reach the
  // sign bit for values from 0x80 up. The caller must make sure that at + 3 is inside the vector.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}
std::uint32_t Le16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

TEST(ApuWav, ProgramSoundBecomesAPlayableFile) {
  ApuRig rig;
  rig.GetApu().SetSampleRate(48000);
  rig.Load("apu_mix");
  rig.Reset(true);
  Zvr::Tools::WavWriter wav(48000, 16, 1);
  const int frames = 60;
  for (int n = 0; n < frames; ++n) {
    const auto& samples = rig.RunFrame();
    wav.Append(samples.data(), samples.size());
  }
  // Kept beside the fixtures, for listening.
  const std::string path = ZVR_FIXTURE_DIR "/apu_mix.wav";
  wav.Save(path);

  const std::vector<std::uint8_t> file = Zvr::Tools::ReadFileBytes(path);
  const std::uint32_t dataSize = frames * ApuRig::NTSC_SPAN * 2;
  // Stops the test on a wrong size, before the fixed offsets below are read.
  ASSERT_EQ(file.size(), 44u + dataSize);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
  // The RIFF size leaves out its own 8-byte chunk header: 44 - 8 = 36, plus the data.
  EXPECT_EQ(Le32(file, 4), 36u + dataSize);
  EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Le32(file, 16), 16u);
  EXPECT_EQ(Le16(file, 20), 1u) << "PCM";
  EXPECT_EQ(Le16(file, 22), 1u) << "mono";
  EXPECT_EQ(Le32(file, 24), 48000u);
  // Bytes per second: 48000 frames x 1 channel x 2 bytes.
  EXPECT_EQ(Le32(file, 28), 96000u);
  EXPECT_EQ(Le16(file, 32), 2u);
  EXPECT_EQ(Le16(file, 34), 16u);
  EXPECT_EQ(std::string(file.begin() + 36, file.begin() + 40), "data");
  EXPECT_EQ(Le32(file, 40), dataSize);
  EXPECT_EQ(wav.Frames(), frames * ApuRig::NTSC_SPAN);
  // One second of a program that plays: not silence.
  EXPECT_TRUE(std::any_of(file.begin() + 44, file.end(), [](std::uint8_t b) { return b != 0; }));
}

TEST(ApuWav, StereoEightBitLayout) {
  Zvr::Tools::WavWriter wav(22050, 8, 2);
  const std::uint8_t samples[6] = {0x80, 0x81, 0x7F, 0x80, 0x00, 0xFF};
  wav.Append(samples, 6);
  const auto bytes = wav.Bytes();
  // Append counts single samples, Frames counts left-right pairs: 6 / 2 = 3.
  EXPECT_EQ(wav.Frames(), 3u);
  EXPECT_EQ(Le16(bytes, 22), 2u);
  EXPECT_EQ(Le32(bytes, 28), 44100u);
  EXPECT_EQ(Le16(bytes, 32), 2u);
  EXPECT_EQ(Le16(bytes, 34), 8u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 44, bytes.end()), std::vector<std::uint8_t>(samples, samples + 6));
  // The constructor itself rejects a depth of 12 bits.
  EXPECT_THROW(Zvr::Tools::WavWriter(44100, 12, 1), std::invalid_argument);
}

}  // namespace
}  // namespace Core
}  // namespace Vud
