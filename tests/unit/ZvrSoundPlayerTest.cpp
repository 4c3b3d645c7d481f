// Sample playback: conversion of the frontend's samples, refusals, the sample sets asked
// for, and nearest-sample resampling.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "api/ZvrApiUser.hpp"
#include "core/ZvrChips.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrSoundPlayer.hpp"

namespace Vud {
namespace Core {
namespace {

using Sound::Player;
using File = Api::User::File;

struct Asked {
  unsigned action;
  std::wstring name;
  unsigned id;
};

// Answers each request with a ramp of the slot's number, as 16-bit mono at 22050 Hz, for the
// slots listed in answered.
struct Frontend {
  // The callback holds a pointer to this object until the destructor unsets it, so a Frontend must
  // stay where it was built and be alive whenever a player is created.
  Frontend() { Api::User::fileIoCallback.Set(&Frontend::OnRequest, this); }
  ~Frontend() { Api::User::fileIoCallback.Unset(); }

  static void OnRequest(void* user, File& request) {
    Frontend& self = *static_cast<Frontend*>(user);
    self.asked.push_back({request.GetAction(), request.GetName(), request.GetId()});
    // The request is logged before the throw, and what is thrown is a plain Result value, the type
    // NoPlayerWithoutSamples expects out of Create.
    if (self.throwing) throw OutOfMemory;
    for (unsigned id : self.answered)
      if (id == request.GetId()) {
        // The first sample is the slot's number, so a test can tell from GetSample which slot is
        // playing.
        const std::int16_t samples[] = {static_cast<std::int16_t>(id), 1, 2, 3};
        self.results.push_back(request.SetSampleContent(samples, 4, false, 16, 22050));
      }
  }

  std::vector<unsigned> answered;
  std::vector<Asked> asked;
  std::vector<Result> results;
  bool throwing = false;
};

class SoundPlayer : public ::testing::Test {
 protected:
  Cpu cpu;
  // Refers into cpu, so cpu has to be declared first.
  Apu& apu = cpu.GetApu();
  Chips chips;
};

TEST_F(SoundPlayer, SamplesConvertToSigned16Bits) {
  struct Case {
    const char* what;
    std::uint32_t bits;
    bool stereo;
    std::vector<std::uint8_t> bytes;
    std::vector<std::int16_t> expected;
  };
  // An 8-bit sample becomes (byte - 0x80) * 256: 0xFF gives 127 * 256 = 32512, and 0x00 gives
  // -32768, raised to -32767. Stereo pairs are added into one sample: 0x90 with 0x90 gives 4096 +
  // 4096 = 8192. In 16 bits 0x4000 + 0x4000 = 32768 is clamped to 32767, and 0x0010 + 0xFFF0 is 16
  // - 16 = 0.
  const Case cases[] = {
      {"8-bit silence", 8, false, {0x80}, {0}},
      {"8-bit extremes, -32768 raised", 8, false, {0x00, 0xFF, 0x81}, {-32767, 32512, 256}},
      {"8-bit stereo sums", 8, true, {0x90, 0x90, 0x80, 0x70}, {8192, -4096}},
      {"8-bit stereo clamps", 8, true, {0xFF, 0xFF, 0x00, 0x00}, {32767, -32767}},
      {"16-bit mono copies, -32768 raised", 16, false, {0x34, 0x12, 0x00, 0x80, 0xFF, 0x7F}, {0x1234, -32767, 32767}},
      {"16-bit stereo sums and clamps", 16, true,
       {0x00, 0x40, 0x00, 0x40, 0x00, 0x80, 0x00, 0x80, 0x10, 0x00, 0xF0, 0xFF}, {32767, -32767, 0}},
  };
  for (const Case& c : cases) {
    Frontend frontend;
    Player* player = Player::Create(apu, chips, nullptr, 17, 1);
    // The frontend is registered but answers no slot yet, and a player with no samples at all is
    // not created. Answering slot 0 is enough for the second attempt.
    ASSERT_EQ(player, nullptr) << "nothing supplied yet";
    frontend.answered = {0};
    player = Player::Create(apu, chips, nullptr, 17, 1);
    ASSERT_NE(player, nullptr);
    // The length counts single samples over both channels, not pairs: the 12 bytes of the 16-bit
    // stereo case are 6 samples and end up as 3 in the slot.
    const unsigned long length = static_cast<unsigned long>(c.bytes.size() / (c.bits / 8));
    EXPECT_EQ(player->Fill(0, c.bytes.data(), length, c.stereo, c.bits, 8000), Success) << c.what;
    const Player::Slot& slot = player->GetSlot(0);
    EXPECT_EQ(std::vector<std::int16_t>(slot.data.get(), slot.data.get() + slot.length), c.expected) << c.what;
    EXPECT_EQ(slot.rate, 8000u);
    Player::Destroy(player);
  }
}

TEST_F(SoundPlayer, UnfitSamplesAreRefused) {
  Frontend frontend;
  frontend.answered = {0};
  Player* player = Player::Create(apu, chips, nullptr, 16, 1);
  ASSERT_NE(player, nullptr);
  const std::uint8_t byte = 0x80;
  struct Case {
    const void* data;
    unsigned long length;
    bool stereo;
    std::uint32_t bits;
    unsigned long rate;
    Result expected;
  };
  // A stereo length of 1 is refused because it leaves half a pair. The rates 7999 and 96001 lie
  // just outside the accepted range. The huge length comes with a single byte of data, so it has
  // to be refused before any sample is read.
  const Case cases[] = {
      {nullptr, 1, false, 8, 8000, BadParameter}, {&byte, 0, false, 8, 8000, BadParameter},
      {&byte, 1, true, 8, 8000, BadParameter},    {&byte, 1, false, 8, 7999, Unsupported},
      {&byte, 1, false, 8, 96001, Unsupported},   {&byte, 1, false, 12, 8000, Unsupported},
      {&byte, 0x3F800001, false, 8, 8000, OutOfMemory},
  };
  for (const Case& c : cases)
    EXPECT_EQ(player->Fill(0, c.data, c.length, c.stereo, c.bits, c.rate), c.expected) << c.length << " " << c.rate;
  // Four is the length of the frontend's own answer, put there by Create; none of the refused
  // fills may have replaced or freed it.
  EXPECT_EQ(player->GetSlot(0).length, 4u) << "a refusal keeps the slot";
  // The upper rate limit is inclusive; the conversion test covers the lower one, 8000.
  EXPECT_EQ(player->Fill(0, &byte, 1, false, 8, 96000), Success);
  Player::Destroy(player);
}

TEST_F(SoundPlayer, SampleSetsAskTheFrontendWithTheirAction) {
  const struct {
    std::uint32_t game;
    unsigned action;
    std::uint32_t slots;
  } sets[] = {{257, File::LOAD_SAMPLE_MOEPRO, 16},   {322, File::LOAD_SAMPLE_MOEPRO88, 20},
              {307, File::LOAD_SAMPLE_MPTENNIS, 19}, {100, File::LOAD_SAMPLE_TERAO, 6},
              {133, File::LOAD_SAMPLE_FTAEROBI, 8},  {0x41, File::LOAD_SAMPLE, 4}};
  for (const auto& set : sets) {
    Frontend frontend;
    // Only the last slot is answered, which shows that the requests go on through the whole set
    // after unanswered slots and that one late answer is enough for a player.
    frontend.answered = {set.slots - 1};
    // No chip has been added under this name, so the game number picks the set. The 32 passed here
    // does not become the slot count.
    Player* player = Player::Create(apu, chips, L"D7756C", set.game, 32);
    ASSERT_NE(player, nullptr) << set.game;
    EXPECT_EQ(player->NumSlots(), set.slots);
    ASSERT_EQ(frontend.asked.size(), set.slots);
    for (unsigned i = 0; i < set.slots; ++i) {
      EXPECT_EQ(frontend.asked[i].action, set.action);
      EXPECT_EQ(frontend.asked[i].id, i);
      EXPECT_TRUE(frontend.asked[i].name.empty());
    }
    Player::Destroy(player);
  }
}

TEST_F(SoundPlayer, ChipSampleNamesComeFromTheChipDescription) {
  Chips::Type& chip = chips.Add(L"D7756C");
  chip.samples[0] = L"one.wav";
  chip.samples[2] = L"three.wav";
  Frontend frontend;
  frontend.answered = {2};
  // The chip is found although its name is given in lower case. Its sample names win over the
  // game's set: the player has the 4 slots passed here, not the 6 of that set.
  Player* player = Player::Create(apu, chips, L"d7756c", Player::GAME_TERAO, 4);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->NumSlots(), 4u);
  ASSERT_EQ(frontend.asked.size(), 2u) << "unnamed slots are skipped";
  EXPECT_EQ(frontend.asked[0].action, unsigned{File::LOAD_SAMPLE});
  EXPECT_EQ(frontend.asked[0].name, L"one.wav");
  // The id is the slot number, not a running count of requests, so it jumps from 0 to 2.
  EXPECT_EQ(frontend.asked[1].id, 2u);
  EXPECT_EQ(frontend.asked[1].name, L"three.wav");
  Player::Destroy(player);
}

TEST_F(SoundPlayer, NoPlayerWithoutSamples) {
  Frontend frontend;
  // A chip described by pins alone has no sample names, so it counts as no source of samples; with
  // game 0 there is no set to fall back to, and the frontend is not even asked.
  chips.Add(L"D7756C").pins[1] = L"NC";
  EXPECT_EQ(Player::Create(apu, chips, L"D7756C", 0, 32), nullptr) << "no sample names and no set";
  EXPECT_TRUE(frontend.asked.empty());
  EXPECT_EQ(Player::Create(apu, chips, L"D7756C", Player::GAME_TERAO, 32), nullptr) << "nothing supplied";
  // The count starts from zero here, because the attempt before made no request.
  EXPECT_EQ(frontend.asked.size(), 6u) << "falls back to the set";
  EXPECT_EQ(Player::Create(apu, chips, nullptr, Player::GAME_TERAO, 0), nullptr);
  Api::User::fileIoCallback.Unset();
  EXPECT_EQ(Player::Create(apu, chips, nullptr, Player::GAME_TERAO, 32), nullptr) << "no frontend";
  frontend.throwing = true;
  Api::User::fileIoCallback.Set(&Frontend::OnRequest, &frontend);
  // An exception from the frontend passes through Create to its caller and is not turned into a
  // null player.
  EXPECT_THROW(Player::Create(apu, chips, nullptr, Player::GAME_TERAO, 32), Result);
}

TEST_F(SoundPlayer, NearestSampleResampling) {
  Frontend frontend;
  frontend.answered = {0};
  Player* player = Player::Create(apu, chips, nullptr, 16, 1);
  ASSERT_NE(player, nullptr);
  const std::int16_t ramp[] = {10, 20, 30, 40, 50, 60};
  // Each output sample moves 22050 / outputRate through the ramp. At 44100 that is half a sample,
  // so each value is heard twice; at 11025 it is two samples, which leaves 10, 30 and 50. The rate
  // is set before Play because a rate change stops playback.
  const auto play = [&](std::uint32_t outputRate) {
    EXPECT_EQ(apu.SetSampleRate(outputRate) >= 0, true);
    player->Play(ramp, 6, 22050);
    std::vector<Apu::Sample> out;
    // Fourteen reads go two past the longest case, 6 * 2 = 12, to show that silence follows the
    // last sample.
    for (int i = 0; i < 14; ++i) out.push_back(player->GetSample());
    return out;
  };
  EXPECT_EQ(play(44100), (std::vector<Apu::Sample>{10, 10, 20, 20, 30, 30, 40, 40, 50, 50, 60, 60, 0, 0}));
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(play(11025), (std::vector<Apu::Sample>{10, 30, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  Player::Destroy(player);
}

TEST_F(SoundPlayer, SettingChangesStopPlaybackAndBadSlotsChangeNothing) {
  Frontend frontend;
  // Slots 0 and 2 stay empty, which gives the test a valid slot number with nothing to play.
  frontend.answered = {1, 3};
  Player* player = Player::Create(apu, chips, nullptr, 4 << 4, 4);
  ASSERT_NE(player, nullptr);
  player->Play(1);
  EXPECT_EQ(player->GetSample(), 1);
  apu.SetSampleRate(22050);
  EXPECT_FALSE(player->IsPlaying()) << "rate change";
  player->Play(3);
  apu.Mute(true);
  EXPECT_FALSE(player->IsPlaying()) << "mute";
  apu.Mute(false);
  player->Play(3);
  player->Play(5);
  player->Play(2);
  // Three is the first value of slot 3's ramp, so the two useless Play calls neither stopped it
  // nor moved it on.
  EXPECT_EQ(player->GetSample(), 3) << "slot 5 of 4 and the empty slot 2 left slot 3 playing";
  Player::Destroy(player);
  Player::Destroy(nullptr);
}

}  // namespace
}  // namespace Core
}  // namespace Vud
