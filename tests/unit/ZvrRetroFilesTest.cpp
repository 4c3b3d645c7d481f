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

// Stands in for the core's request and keeps what the loader hands over, so a test can check it
// after LoadWav has returned. Of the data only the first byte is copied out, and answered stays
// false when a file is refused.
class SampleRequest : public Vud::Api::User::File {
 public:
  Action GetAction() const override { return LOAD_SAMPLE_FTAEROBI; }
  Vud::Result SetSampleContent(const void* data, unsigned long length, bool stereo, unsigned int bits,
                               unsigned long rate) override {
    answered = true;
    // Needs at least one byte of data; the "no samples" case below expects the loader to make no
    // call for an empty chunk.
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

// A PCM WAV file: its "fmt " chunk, an optional chunk between, the "data" chunk.
struct WavFile {
  // The defaults agree with each other: 2 channels of 16 bits make a block of 2 * 16 / 8 = 4
  // bytes, so 400 data bytes are 100 frames.
  unsigned format = 1, channels = 2, rate = 22050, blockAlign = 4, bits = 16;
  unsigned dataBytes = 400;
  // The size the data chunk claims; the bytes written are dataBytes.
  unsigned long statedData = 400;
  bool listChunk = false;

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> wav;
    const auto text = [&](const char* t) {
      for (int n = 0; n < 4; ++n)
        wav.push_back(static_cast<std::uint8_t>(t[n]));
    };
    // WAV numbers are little-endian, so the low byte goes first: 22050, or 0x5622, is written as
    // 22 56.
    const auto u16 = [&](unsigned v) {
      wav.push_back(static_cast<std::uint8_t>(v));
      wav.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto u32 = [&](unsigned long v) { u16(v & 0xFFFF), u16(v >> 16); };
    text("RIFF");
    // The RIFF size stays 0 and the files must load all the same, so the loader may not depend on
    // it.
    u32(0);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(format), u16(channels), u32(rate), u32(rate * blockAlign), u16(blockAlign), u16(bits);
    if (listChunk) {
      text("LIST");
      // The chunk states 3 bytes, yet text() writes four: the string's terminator serves as the
      // pad byte RIFF wants after an odd chunk. A reader that skips just 3 misses the "data" name
      // by one byte.
      u32(3);
      text("abc");
    }
    text("data");
    u32(statedData);
    // The first byte is a marker: it shows that the pointer handed over is the start of the
    // samples and not of some header.
    for (unsigned n = 0; n < dataBytes; ++n)
      wav.push_back(n == 0 ? 0x7E : 0);
    return wav;
  }
};

class RetroFiles : public ::testing::Test {
 protected:
  // The test's own name is part of the file name, so tests run side by side do not overwrite each
  // other's file.
  std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("zvr-retro-wav-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".wav");
  void TearDown() override { std::filesystem::remove(path); }

  SampleRequest Read(const WavFile& wav) {
    Zvr::Tools::WriteFileBytes(path.string(), wav.Bytes());
    SampleRequest request;
    Files::LoadWav(path.string(), request);
    return request;
  }
};

TEST_F(RetroFiles, PcmWavIsHandedOverAsItIsAtItsOwnRate) {
  WavFile stereo;
  stereo.listChunk = true;
  const SampleRequest request = Read(stereo);
  ASSERT_TRUE(request.answered);
  EXPECT_EQ(request.length, 200u) << "both values of each of the 100 frames";
  EXPECT_TRUE(request.stereo);
  EXPECT_EQ(request.bits, 16u);
  EXPECT_EQ(request.rate, 22050u);
  EXPECT_EQ(request.first, 0x7E);

  WavFile mono;
  mono.channels = 1, mono.bits = 8, mono.blockAlign = 1, mono.rate = 44100;
  const SampleRequest eight = Read(mono);
  ASSERT_TRUE(eight.answered);
  EXPECT_EQ(eight.length, 400u);
  EXPECT_FALSE(eight.stereo);
  EXPECT_EQ(eight.bits, 8u);
}

// Each case spoils one property and keeps the block align in step with it where needed, so a
// refusal points at that property: 24 bits come with 2 * 24 / 8 = 6 bytes a block, three channels
// with 3 * 16 / 8 = 6.
TEST_F(RetroFiles, FilesThatDoNotHoldWhatTheyClaimAreSkipped) {
  struct Case {
    const char* what;
    WavFile wav;
  };
  std::vector<Case> cases(8);
  cases[0] = {"not PCM", {}};
  cases[0].wav.format = 3;
  cases[1] = {"24 bits", {}};
  cases[1].wav.bits = 24, cases[1].wav.blockAlign = 6;
  cases[2] = {"block align against channels and bits", {}};
  cases[2].wav.blockAlign = 2;
  cases[3] = {"data chunk longer than the file", {}};
  cases[3].wav.statedData = 401;
  cases[4] = {"three channels", {}};
  cases[4].wav.channels = 3, cases[4].wav.blockAlign = 6;
  cases[5] = {"no samples", {}};
  cases[5].wav.dataBytes = 0, cases[5].wav.statedData = 0;
  cases[6] = {"0 channels", {}};
  cases[6].wav.channels = 0, cases[6].wav.blockAlign = 0;
  cases[7] = {"0 Hz", {}};
  cases[7].wav.rate = 0;
  for (const Case& c : cases)
    EXPECT_FALSE(Read(c.wav).answered) << c.what;

  std::vector<std::uint8_t> cut = WavFile().Bytes();
  // The cut falls inside the "fmt " chunk: after 12 bytes of RIFF header and 8 of chunk header, 10
  // of its 16 bytes remain.
  cut.resize(30);
  Zvr::Tools::WriteFileBytes(path.string(), cut);
  SampleRequest shortFile;
  EXPECT_LT(Files::LoadWav(path.string(), shortFile), 0);
  EXPECT_FALSE(shortFile.answered);
  SampleRequest missing;
  EXPECT_LT(Files::LoadWav("/nonexistent/zvr/12.wav", missing), 0);
  EXPECT_FALSE(missing.answered);
}

TEST_F(RetroFiles, SampleSetRequestsReachTheSetFolderAndAMissingSetLeavesNoPlayer) {
  const std::filesystem::path root = path.string() + ".dir";
  Vud::Retro::Glue glue;
  glue.sampleDir = root.string();
  // The callback is process-wide and holds the address of the local glue, so it is unset again
  // before the test ends.
  Vud::Api::User::fileIoCallback.Set(&Files::OnRequest, &glue);
  Vud::Core::Cpu cpu;
  const Vud::Core::Chips chips;
  using Vud::Core::Sound::Player;

  EXPECT_EQ(Player::Create(cpu.GetApu(), chips, nullptr, Player::GAME_TERAO, 32), nullptr) << "no folder";

  std::filesystem::create_directories(root / "terao");
  // One file, named by its slot number, is enough for a player; slot 0 stays empty.
  Zvr::Tools::WriteFileBytes((root / "terao" / "03.wav").string(), WavFile().Bytes());
  Player* player = Player::Create(cpu.GetApu(), chips, nullptr, Player::GAME_TERAO, 32);
  ASSERT_NE(player, nullptr);
  // A slot counts frames where a request counts single values: 400 / 4 = 100 here, 400 / 2 = 200
  // in the first test.
  EXPECT_EQ(player->GetSlot(3).length, 100u) << "every stereo frame of the file";
  EXPECT_EQ(player->GetSlot(3).rate, 22050u);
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
