// How the libretro core answers the core's sample file requests.
#ifdef ZVR_CORE_PATH

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "frontend/ZvrRetroFiles.hpp"
#include "tools/ZvrFileBytes.hpp"

namespace {

using Vud::Retro::Files;

class SampleRequest : public Vud::Api::User::File {
 public:
  Action GetAction() const override { return LOAD_SAMPLE_FTAEROBI; }
  Vud::Result SetSampleContent(const void* data, unsigned long length, bool stereo, unsigned int bits,
                               unsigned long rate) override {
    answered = true;
    first = static_cast<const std::uint8_t*>(data)[0];
    this->length = length;
    this->stereo = stereo;
    this->bits = bits;
    this->rate = rate;
    return Vud::Success;
  }

  bool answered = false;
  std::uint8_t first = 0;
  unsigned long length = 0, rate = 0;
  bool stereo = true;
  unsigned bits = 0;
};

std::vector<std::uint8_t> Wav(unsigned blockAlign, unsigned bits, unsigned dataBytes) {
  std::vector<std::uint8_t> wav(44 + dataBytes, 0);
  const auto put = [&](unsigned at, const char* text) { std::copy(text, text + 4, wav.begin() + at); };
  put(0, "RIFF");
  put(8, "WAVE");
  put(12, "fmt ");
  put(36, "data");
  wav[32] = static_cast<std::uint8_t>(blockAlign);
  wav[34] = static_cast<std::uint8_t>(bits);
  if (dataBytes)
    wav[44] = 0x7E;
  return wav;
}

class RetroFiles : public ::testing::Test {
 protected:
  std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("zvr-retro-wav-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".wav");
  void TearDown() override { std::filesystem::remove(path); }
};

TEST_F(RetroFiles, StereoWavIsHandedOverAsMono44100) {
  Zvr::Tools::WriteFileBytes(path.string(), Wav(4, 16, 400));
  SampleRequest request;
  Files::LoadWav(path.string().c_str(), request);
  ASSERT_TRUE(request.answered);
  EXPECT_EQ(request.length, 100u);
  EXPECT_FALSE(request.stereo);
  EXPECT_EQ(request.bits, 16u);
  EXPECT_EQ(request.rate, 44100u);
  EXPECT_EQ(request.first, 0x7E);
}

TEST_F(RetroFiles, OtherLayoutsAreSkipped) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> noData = Wav(2, 16, 10);
  noData[36] = 'x';
  const Case cases[] = {{"short file", std::vector<std::uint8_t>(43, 0)},
                        {"block align 0", Wav(0, 16, 10)},
                        {"no data chunk at 36", noData}};
  for (const Case& c : cases) {
    Zvr::Tools::WriteFileBytes(path.string(), c.bytes);
    SampleRequest request;
    Files::LoadWav(path.string().c_str(), request);
    EXPECT_FALSE(request.answered) << c.what;
  }
  SampleRequest missing;
  Files::LoadWav("/nonexistent/zvr/12.wav", missing);
  EXPECT_FALSE(missing.answered);
}

TEST(RetroFileSets, EachSampleActionNamesItsFolder) {
  using File = Vud::Api::User::File;
  EXPECT_STREQ(Files::SampleSet(File::LOAD_SAMPLE_MOEPRO), "moepro");
  EXPECT_STREQ(Files::SampleSet(File::LOAD_SAMPLE_MOEPRO88), "moepro88");
  EXPECT_STREQ(Files::SampleSet(File::LOAD_SAMPLE_MPTENNIS), "mptennis");
  EXPECT_STREQ(Files::SampleSet(File::LOAD_SAMPLE_TERAO), "terao");
  EXPECT_STREQ(Files::SampleSet(File::LOAD_SAMPLE_FTAEROBI), "ftaerobi");
  EXPECT_EQ(Files::SampleSet(File::LOAD_SAMPLE), nullptr);
}

}  // namespace

#endif
