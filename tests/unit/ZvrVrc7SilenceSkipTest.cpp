// The VRC7 sound skips its operator work while every channel is silent; the skip must never
// show. The fixture tune that falls silent, is written to while silent and plays again runs
// with the skip on and off, and every sample and the state after every frame agree; silent
// operators caught up in one go stand where stepping them sample by sample leaves them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ZvrApuHarness.hpp"
#include "ZvrFpBoardHarness.hpp"
#include "ZvrProgramRunner.hpp"
#include "ZvrSoundHarness.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/konami/ZvrBoardKonamiVrc7.hpp"

namespace ZvrTest {
namespace {

using Vud::Core::Boards::Konami::Vrc7;
using Zvr::Test::ProgramRunner;

using Channel = Vrc7::Sound::OpllChannel;

std::string StateOf(Vud::Core::Machine& machine) {
  std::stringstream stream;
  Vud::Core::State::Saver saver(&stream, false, false);
  machine.SaveState(saver);
  return stream.str();
}

// How a run of the fixture went: every frame's samples, the state after the frames saved,
// and whether the sound was skipping silence at each frame's end.
struct Tune {
  std::vector<std::vector<std::int16_t>> samples;
  std::vector<std::string> states;
  std::vector<bool> skipping;
};

enum class Saves { EVERY_FRAME, SOME_FRAMES };

// The frames after which a SOME_FRAMES run saves: in the first silence, right before the
// writes made while silent, and in the resting part.
bool Checkpoint(std::uint32_t frame) { return frame == 60 || frame == 65 || frame == 150 || frame == 239; }

class Player {
 public:
  Player(const std::string& state, std::uint32_t rate, bool skip)
      : runner(ProgramRunner::Fixture("sound_vrc7_silence")), frame(rate / 60) {
    runner.machine.cpu.GetApu().SetSampleRate(rate);
    output.samples[0] = frame.data();
    output.length[0] = static_cast<std::uint32_t>(frame.size());
    runner.sound = &output;
    sound = dynamic_cast<Vrc7::Sound*>(Vud::Core::ApuTestAccess::ExtChannel(runner.machine.cpu.GetApu()));
    if (!state.empty()) {
      std::stringstream stream(state);
      Vud::Core::State::Loader loader(&stream, true);
      runner.machine.LoadState(loader, false);
    }
    if (sound) sound->EnableSilenceSkip(skip);
  }

  Tune Play(std::uint32_t frames, Saves saves) {
    Tune run;
    for (std::uint32_t n = 0; n < frames; ++n) {
      runner.RunFrame();
      run.samples.push_back(frame);
      run.skipping.push_back(sound->IsSkippingSilence());
      if (saves == Saves::EVERY_FRAME || Checkpoint(n)) run.states.push_back(StateOf(runner.machine));
    }
    return run;
  }

  ProgramRunner runner;
  Vud::Core::Sound::Output output;
  std::vector<std::int16_t> frame;
  Vrc7::Sound* sound = nullptr;
};

void ExpectSameSamples(const Tune& a, const Tune& b) {
  ASSERT_EQ(a.samples.size(), b.samples.size());
  for (std::size_t n = 0; n < a.samples.size(); ++n) ASSERT_EQ(a.samples[n], b.samples[n]) << "samples of frame " << n;
}

void ExpectSameStates(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t n = 0; n < a.size(); ++n) EXPECT_TRUE(a[n] == b[n]) << "state " << n;
}

double PeakToPeak(const Tune& run, std::size_t frame) { return Zvr::Test::PeakToPeak(run.samples[frame]); }

constexpr std::uint32_t FRAMES = 240;

class Vrc7SilenceSkip : public ::testing::TestWithParam<std::uint32_t> {};

// At 44100 Hz an output sample spans one or two synthesised ones, at 11025 Hz four or five.
TEST_P(Vrc7SilenceSkip, TuneSoundsAndSavesAlikeWithEverySampleSynthesised) {
  Player stepping("", GetParam(), false);
  Player skipping("", GetParam(), true);
  Player skippingLong("", GetParam(), true);
  ASSERT_TRUE(stepping.sound && skipping.sound && skippingLong.sound);
  const Tune stepped = stepping.Play(FRAMES, Saves::EVERY_FRAME);
  const Tune skipped = skipping.Play(FRAMES, Saves::EVERY_FRAME);
  // Saving only now and then lets the skipped span grow to the catch-up bound.
  const Tune skippedLong = skippingLong.Play(FRAMES, Saves::SOME_FRAMES);

  // The tune plays, rests and plays again; the skip runs before it starts, in both rests and
  // only there.
  EXPECT_GT(PeakToPeak(stepped, 20), 4000);
  EXPECT_GT(PeakToPeak(stepped, 78), 4000);
  EXPECT_EQ(PeakToPeak(stepped, 60), 0);
  EXPECT_EQ(PeakToPeak(stepped, 200), 0);
  for (const std::uint32_t n : {10u, 20u, 78u}) EXPECT_FALSE(skipped.skipping[n]) << "frame " << n;
  for (const std::uint32_t n : {0u, 60u, 65u, 70u, 120u, 239u}) EXPECT_TRUE(skipped.skipping[n]) << "frame " << n;
  for (const bool skipping : stepped.skipping) EXPECT_FALSE(skipping);

  ExpectSameSamples(skipped, stepped);
  ExpectSameSamples(skippedLong, stepped);
  ExpectSameStates(skipped.states, stepped.states);
  std::vector<std::string> checkpoints;
  for (std::uint32_t n = 0; n < FRAMES; ++n)
    if (Checkpoint(n)) checkpoints.push_back(stepped.states[n]);
  ExpectSameStates(skippedLong.states, checkpoints);
}

// A state saved in the middle of a rest, loaded with the skip on and off, goes on alike.
TEST_P(Vrc7SilenceSkip, StateSavedWhileSkippingGoesOnAlike) {
  Player source("", GetParam(), true);
  ASSERT_TRUE(source.sound);
  source.Play(62, Saves::SOME_FRAMES);
  ASSERT_TRUE(source.sound->IsSkippingSilence());
  const std::string state = StateOf(source.runner.machine);
  Player stepping(state, GetParam(), false);
  Player skipping(state, GetParam(), true);
  const Tune stepped = stepping.Play(40, Saves::EVERY_FRAME);
  const Tune skipped = skipping.Play(40, Saves::EVERY_FRAME);
  EXPECT_GT(PeakToPeak(stepped, 15), 4000) << "plays again after the load";
  ExpectSameSamples(skipped, stepped);
  ExpectSameStates(skipped.states, stepped.states);
}

INSTANTIATE_TEST_SUITE_P(Rates, Vrc7SilenceSkip, ::testing::Values(44100u, 11025u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                           return std::to_string(info.param) + "Hz";
                         });

// A channel that was never keyed but has a pitch at the loudest volume is heard, faintly: its
// shut carrier still passes the wave's peak at attenuation 254. Nothing is skipped until a
// volume step down shuts both operators; from that write on the skip runs, and every sample
// is the one of a sound that synthesises them all (at 11025 Hz, four or five a sample).
TEST(Vrc7SilenceSkipTest, UnkeyedChannelAtFullVolumeIsHeardUntilShut) {
  Vud::Core::Cpu cpu;
  cpu.GetApu().SetSampleRate(11025);
  Vrc7::Sound skipping(cpu.GetApu(), false);
  Vrc7::Sound stepping(cpu.GetApu(), false);
  stepping.EnableSilenceSkip(false);
  EXPECT_TRUE(skipping.IsSkippingSilence()) << "after the reset every phase stands still at 0";
  const auto write = [&](std::uint32_t reg, std::uint32_t data) {
    for (Vrc7::Sound* sound : {&skipping, &stepping}) {
      sound->SelectReg(reg);
      sound->WriteReg(data);
    }
  };
  const auto play = [&](int samples) {
    std::int32_t low = 0, high = 0;
    for (int n = 0; n < samples; ++n) {
      const std::int32_t sample = skipping.GetSample();
      EXPECT_EQ(sample, stepping.GetSample()) << n;
      low = std::min(low, sample);
      high = std::max(high, sample);
    }
    return high - low;
  };
  write(0x30, 0x00);
  write(0x10, 0x80);
  write(0x20, 0x08);
  EXPECT_FALSE(skipping.IsSkippingSilence());
  const std::int32_t heard = play(1000);
  EXPECT_GT(heard, 0);
  EXPECT_LE(heard, 200);
  EXPECT_FALSE(skipping.IsSkippingSilence());

  // Stopped where the last sample was not 0.
  for (int n = 0; n < 1000 && stepping.GetSample() == 0; ++n) skipping.GetSample();
  write(0x30, 0x01);
  write(0x02, 0x01);
  EXPECT_TRUE(skipping.IsSkippingSilence());
  play(3000);
}

// Operator states a state file can hold, loaded into channel 0 of a board with the skip on and
// with it off: the two sound alike sample by sample and save alike after. Among them channels
// that look shut but are not: an output not yet at rest, a phase parked on the wave's peak, a
// feedback that still moves the modulator.
TEST(Vrc7SilenceSkipTest, LoadedOperatorStatesSoundAlikeWithEverySampleSynthesised) {
  constexpr BoardType::Id VRC7 = 0x55660020;
  struct Slot {
    std::uint32_t phase, egPhase, egPosition;
    std::int16_t output;
  };
  struct Case {
    const char* name;
    std::uint32_t volume, modLevel, frequency, block;  // $30, $02, $10, $20 (no key)
    Slot modulator, carrier;
    std::int16_t feedback;
  } const cases[] = {
      {"shut, carrier output not at rest", 0x01, 0x01, 0x80, 0x08, {0x100, Channel::EG_OFF, 0x400000, 0},
       {0x200, Channel::EG_OFF, 0x400000, 100}, 0},
      {"no pitch, carrier parked on the peak", 0x00, 0x00, 0x00, 0x00, {0, Channel::EG_OFF, 0x400000, 0},
       {0x10000, Channel::EG_OFF, 0x400000, 0}, 0},
      {"no pitch, feedback left", 0x00, 0x07, 0x00, 0x00, {0, Channel::EG_OFF, 0x400000, 0},
       {0, Channel::EG_OFF, 0x400000, 0}, 300},
      {"finished carrier, attacking modulator", 0x00, 0x00, 0x80, 0x08, {0x3000, Channel::EG_ATTACK, 0x100000, 500},
       {0x8000, Channel::EG_FINISHED, 0x400000, -40}, 77},
      {"silent carrier, attacking modulator", 0x02, 0x00, 0x80, 0x08, {0x3000, Channel::EG_ATTACK, 0x100000, 0},
       {0x8000, Channel::EG_OFF, 0x400000, 0}, 0},
  };
  const auto put = [](std::string& state, std::size_t at, std::uint32_t value, std::size_t bytes) {
    for (std::size_t n = 0; n < bytes; ++n) state[at + n] = static_cast<char>(value >> (8 * n));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FpBoardBench source({VRC7, 128, 128});
    ASSERT_TRUE(source.board);
    // The user instrument, feedback 7 for the feedback row.
    const Zvr::Test::SoundWrite writes[] = {{0x03, 0x07},       {0x02, c.modLevel}, {0x30, c.volume},
                                            {0x10, c.frequency}, {0x20, c.block}};
    for (const auto& [reg, data] : writes) {
      source.Poke(0x9010, reg);
      source.Poke(0x9030, data);
    }
    std::string state = source.SaveState();
    const std::size_t ops = FpBoardBench::FindChunk(state, "OPS");
    ASSERT_NE(ops, std::string::npos);
    std::size_t at = ops;
    for (const Slot& slot : {c.modulator, c.carrier}) {
      put(state, at, slot.phase, 4);
      put(state, at + 4, slot.egPhase, 1);
      put(state, at + 5, slot.egPosition, 4);
      put(state, at + 9, static_cast<std::uint16_t>(slot.output), 2);
      at += 11;
    }
    put(state, at, static_cast<std::uint16_t>(c.feedback), 2);

    FpBoardBench skipping({VRC7, 128, 128}), stepping({VRC7, 128, 128});
    auto& skip = const_cast<Vrc7::Sound&>(static_cast<const Vrc7&>(*skipping.board).GetSound());
    auto& step = const_cast<Vrc7::Sound&>(static_cast<const Vrc7&>(*stepping.board).GetSound());
    step.EnableSilenceSkip(false);
    skipping.LoadState(state);
    stepping.LoadState(state);
    ASSERT_EQ(skip.GetChannel(0).slots[Channel::CARRIER].phase, c.carrier.phase);
    ASSERT_EQ(skip.GetChannel(0).slots[Channel::CARRIER].output, c.carrier.output);
    ASSERT_EQ(skip.GetChannel(0).feedback, c.feedback);
    for (int n = 0; n < 3000; ++n) ASSERT_EQ(skip.GetSample(), step.GetSample()) << n;
    EXPECT_TRUE(skipping.SaveState() == stepping.SaveState());
  }
}

// Silent channels in every envelope phase of the modulator (the carrier finished), and one
// never keyed: caught up over a span, the operators stand where stepping leaves them.
TEST(Vrc7SilenceSkipTest, SilentOperatorsCaughtUpStandWhereSteppingLeavesThem) {
  const Vrc7::Sound::Tables& tables = Vrc7::Sound::Tables::Get();
  struct Case {
    const char* name;
    std::uint8_t patch[8];
    std::uint32_t frequency, block, volume;
    std::uint32_t modPhase, modPosition, carPhase;
    std::uint16_t pmPhase;
    std::uint32_t samples;
    std::uint32_t modPhaseAfter;  // where the span takes the modulator
  } const cases[] = {
      {"attack into decay into hold", {0x61, 0x41, 0x10, 0x07, 0x74, 0xF8, 0x37, 0xF8}, 0x1A0, 5, 2,
       Channel::EG_ATTACK, 0, Channel::EG_FINISHED, 0xFFF0, 20000, Channel::EG_HOLD},
      {"attack at rate 15", {0x21, 0x01, 0x10, 0x00, 0xF4, 0xF8, 0x57, 0xF8}, 0x120, 4, 0, Channel::EG_ATTACK,
       0x100000, Channel::EG_FINISHED, 0x1234, 300, Channel::EG_DECAY},
      {"attack at rate 0 stays", {0x01, 0x01, 0x10, 0x00, 0x04, 0xF8, 0x57, 0xF8}, 0x120, 4, 0, Channel::EG_ATTACK,
       0x80000, Channel::EG_FINISHED, 0x0008, 9000, Channel::EG_ATTACK},
      {"decay to the end, sustain, finish", {0x41, 0xC1, 0x05, 0x02, 0xF8, 0xF8, 0xF6, 0xF8}, 0x0AC, 6, 4,
       Channel::EG_DECAY, 0x10000, Channel::EG_FINISHED, 0x8000, 12000, Channel::EG_FINISHED},
      {"decay at rate 0 stays", {0x41, 0xC1, 0x05, 0x02, 0xF0, 0xF8, 0xF6, 0xF8}, 0x0AC, 6, 4, Channel::EG_DECAY,
       0x10000, Channel::EG_FINISHED, 0x8000, 12000, Channel::EG_DECAY},
      {"hold without its bit sustains", {0x11, 0x01, 0x05, 0x02, 0xF6, 0xF8, 0x37, 0xF8}, 0x155, 3, 0,
       Channel::EG_HOLD, 0xC0000, Channel::EG_FINISHED, 0x4000, 5000, Channel::EG_FINISHED},
      {"hold with its bit stays", {0x31, 0x01, 0x05, 0x02, 0xF6, 0xF8, 0x37, 0xF8}, 0x155, 3, 0, Channel::EG_HOLD,
       0xC0000, Channel::EG_FINISHED, 0x4000, 5000, Channel::EG_HOLD},
      {"sustain at release rate 0 stays", {0x51, 0x41, 0x05, 0x02, 0xF6, 0xF8, 0x30, 0xF8}, 0x1FF, 7, 0,
       Channel::EG_SUSTAIN, 0x200000, Channel::EG_FINISHED, 0x0100, 8192, Channel::EG_SUSTAIN},
      {"release at the end finishes at once", {0x41, 0x41, 0x05, 0x02, 0xF6, 0xF8, 0x3F, 0xF8}, 0x1FF, 7, 0,
       Channel::EG_RELEASE, 0x400000, Channel::EG_FINISHED, 0x0100, 700, Channel::EG_FINISHED},
      {"release finishes within the span", {0x41, 0x41, 0x05, 0x02, 0xF6, 0xF8, 0x3F, 0xF8}, 0x1FF, 7, 0,
       Channel::EG_RELEASE, 0x3F0000, Channel::EG_FINISHED, 0x0100, 900, Channel::EG_FINISHED},
      {"finished with a vibrato carrier", {0x41, 0x61, 0x05, 0x02, 0xF6, 0xF8, 0x3F, 0xF8}, 0x0F3, 2, 7,
       Channel::EG_FINISHED, 0x400000, Channel::EG_FINISHED, 0xFF00, 17000, Channel::EG_FINISHED},
      {"never keyed, shut by the volume", {0x61, 0x61, 0x05, 0x02, 0xF6, 0xF8, 0x3F, 0xF8}, 0x1C3, 5, 1,
       Channel::EG_OFF, 0x400000, Channel::EG_OFF, 0x7F38, 8200, Channel::EG_OFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Channel channel;
    channel.Reset();
    for (std::uint32_t i = 0; i < 8; ++i) channel.WriteCustom(tables, i, c.patch[i]);
    channel.WriteVolume(tables, c.volume);
    channel.WriteFrequency(tables, c.frequency & 0xFF);
    channel.WriteBlock(tables, c.block << 1 | c.frequency >> 8);
    channel.slots[Channel::MODULATOR].phase = 0x12345;
    channel.slots[Channel::CARRIER].phase = 0x2468A;
    channel.slots[Channel::MODULATOR].egPhase = c.modPhase;
    channel.slots[Channel::MODULATOR].egPosition = c.modPosition;
    channel.slots[Channel::CARRIER].egPhase = c.carPhase;
    channel.slots[Channel::CARRIER].egPosition = Channel::EG_END;
    if (c.carPhase == Channel::EG_OFF) channel.slots[Channel::CARRIER].output = 0;
    channel.Update(tables);
    ASSERT_TRUE(channel.IsSilent());

    Channel stepped = channel;
    std::uint16_t pmPhase = c.pmPhase, amPhase = 0;
    for (std::uint32_t n = 0; n < c.samples; ++n) {
      pmPhase = static_cast<std::uint16_t>(pmPhase + 8);
      amPhase = static_cast<std::uint16_t>(amPhase + 4);
      ASSERT_EQ(stepped.GetSample(tables, tables.vibrato[pmPhase >> 8], tables.tremolo[amPhase >> 8]), 0) << n;
    }
    Channel advanced = channel;
    advanced.Advance(tables, c.samples, c.pmPhase);
    for (std::uint32_t slot = 0; slot < 2; ++slot) {
      SCOPED_TRACE(slot);
      EXPECT_EQ(advanced.slots[slot].phase, stepped.slots[slot].phase);
      EXPECT_EQ(advanced.slots[slot].egPhase, stepped.slots[slot].egPhase);
      EXPECT_EQ(advanced.slots[slot].egPosition, stepped.slots[slot].egPosition);
      EXPECT_EQ(advanced.slots[slot].egIncrement, stepped.slots[slot].egIncrement);
      EXPECT_EQ(advanced.slots[slot].output, stepped.slots[slot].output);
    }
    EXPECT_EQ(advanced.feedback, stepped.feedback);
    EXPECT_EQ(stepped.slots[Channel::MODULATOR].egPhase, c.modPhaseAfter);
    EXPECT_NE(advanced.slots[0].phase, channel.slots[0].phase) << "the phase moved";
  }
}

}  // namespace
}  // namespace ZvrTest
