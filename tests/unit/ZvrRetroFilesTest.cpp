// How the libretro core answers the core's sample file requests.
#ifdef ZVR_CORE_PATH

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/ZvrChips.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrSoundPlayer.hpp"
#include "frontend/ZvrRetroFiles.hpp"
#include "frontend/ZvrRetroGlue.hpp"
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
  const auto put16 = [&](unsigned at, unsigned value) {
    wav[at] = static_cast<std::uint8_t>(value);
    wav[at + 1] = static_cast<std::uint8_t>(value >> 8);
  };
  put16(22, bits >= 8 ? blockAlign / (bits / 8) : 1);
  put16(24, 44100);
  put16(32, blockAlign);
  put16(34, bits);
  put16(40, dataBytes);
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
  const auto changed = [](std::vector<std::uint8_t> wav, unsigned at, std::uint8_t value) {
    wav[at] = value;
    return wav;
  };
  const Case cases[] = {{"short file", std::vector<std::uint8_t>(43, 0)},
                        {"block align 0", Wav(0, 16, 10)},
                        {"no data chunk at 36", changed(Wav(2, 16, 10), 36, 'x')},
                        {"0 channels", changed(Wav(2, 16, 10), 22, 0)},
                        {"0 Hz", changed(changed(Wav(2, 16, 10), 24, 0), 25, 0)},
                        {"data size beyond the file", changed(Wav(2, 16, 10), 40, 11)},
                        {"16-bit samples in 1-byte blocks", Wav(1, 16, 10)}};
  for (const Case& c : cases) {
    Zvr::Tools::WriteFileBytes(path.string(), c.bytes);
    SampleRequest request;
    EXPECT_LT(Files::LoadWav(path.string().c_str(), request), 0) << c.what;
    EXPECT_FALSE(request.answered) << c.what;
  }
  SampleRequest missing;
  EXPECT_LT(Files::LoadWav("/nonexistent/zvr/12.wav", missing), 0);
  EXPECT_FALSE(missing.answered);
}

TEST_F(RetroFiles, SampleSetRequestsReachTheSetFolderAndAMissingSetLeavesNoPlayer) {
  const std::filesystem::path root = path.string() + ".dir";
  Vud::Retro::Glue glue;
  std::snprintf(glue.sampleDir, sizeof glue.sampleDir, "%s", root.string().c_str());
  Vud::Api::User::fileIoCallback.Set(&Files::OnRequest, &glue);
  Vud::Core::Cpu cpu;
  const Vud::Core::Chips chips;
  using Vud::Core::Sound::Player;

  EXPECT_EQ(Player::Create(cpu.GetApu(), chips, nullptr, Player::GAME_TERAO, 32), nullptr) << "no folder";

  std::filesystem::create_directories(root / "terao");
  Zvr::Tools::WriteFileBytes((root / "terao" / "03.wav").string(), Wav(2, 16, 400));
  Player* player = Player::Create(cpu.GetApu(), chips, nullptr, Player::GAME_TERAO, 32);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->GetSlot(3).length, 200u);
  EXPECT_EQ(player->GetSlot(3).rate, 44100u);
  EXPECT_FALSE(player->GetSlot(0).data);
  Player::Destroy(player);

  Vud::Api::User::fileIoCallback.Unset();
  std::filesystem::remove_all(root);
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
