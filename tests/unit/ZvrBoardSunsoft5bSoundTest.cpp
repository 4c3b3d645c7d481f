// The 5B sound chip: its registers, the shared envelope's shapes, the tone and envelope
// periods, muting and its state.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/ZvrApu.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/sunsoft/ZvrBoardSunsoftFme7.hpp"

namespace ZvrTest {
namespace {

using Sound = Vud::Core::Boards::Sunsoft::S5b::Sound;

// Drives the sound chip on its own, with a CPU for its APU but no board or ports, so a failure
// here points at the chip and not at address decoding.
class SoundBench {
 public:
  SoundBench() : sound(cpu.GetApu(), false) { cpu.Reset(true); }

  // Selecting comes first because the data goes to whichever register was selected last.
  void Write(std::uint32_t reg, std::uint32_t data) {
    sound.SelectReg(reg);
    sound.WriteReg(data);
  }

  std::string Save() const {
    std::ostringstream stream;
    Vud::Core::State::Saver saver(&stream, false, false);
    sound.SaveState(saver, Vud::Core::ChunkId("SND"));
    return stream.str();
  }

  // Loads a chunk made by Save(). Begin and End have to enclose LoadState, which reads the
  // contents of the chunk that Begin opened. Data that ends too early comes out as a thrown
  // Vud::Result.
  void Load(const std::string& bytes) {
    std::istringstream stream(bytes);
    Vud::Core::State::Loader loader(&stream, false);
    loader.Begin();
    sound.LoadState(loader);
    loader.End();
  }

  // Must stay declared before sound: members are built in this order, and the constructor of sound
  // takes the APU of this CPU.
  Vud::Core::Cpu cpu;
  Sound sound;
};

TEST(BoardSunsoft5bSoundTest, OnlyTheLowFourSelectBitsCountAndEveryWriteWakesTheChip) {
  SoundBench bench;
  EXPECT_FALSE(bench.sound.IsActive());
  // Register 14 holds no tone, noise, volume or envelope value on this kind of chip, yet writing
  // it is enough to wake it.
  bench.Write(0x0E, 0x55);
  EXPECT_TRUE(bench.sound.IsActive());

  // 0x18 keeps its low four bits and becomes register 8, the volume of channel 0. A volume v picks
  // entry 2v + 1 of the table, so 7 gives levels[15].
  bench.Write(0x18, 0x07);
  EXPECT_EQ(bench.sound.GetSquare(0).ctrl, 0x07u);
  EXPECT_EQ(bench.sound.GetSquare(0).volume, Sound::levels[15]);
  // Bit 4 switches to the envelope and is kept in ctrl. The volume bits are 0, which picks entry 0
  // and not 2 * 0 + 1.
  bench.Write(0x0A, 0x10);
  EXPECT_EQ(bench.sound.GetSquare(2).ctrl, 0x10u);
  EXPECT_EQ(bench.sound.GetSquare(2).volume, Sound::levels[0]);

  // The high part goes first to show that the later low write leaves it alone: 0xFA is cut to 0xA,
  // and 0xBC completes 0xABC.
  bench.Write(0x03, 0xFA);  // high period bits: only four of them
  bench.Write(0x02, 0xBC);
  EXPECT_EQ(bench.sound.GetSquare(1).length, 0xABCu);
  bench.Write(0x06, 0xFF);
  EXPECT_EQ(bench.sound.GetNoise().length, 0x1Fu);

  // 0x2A is 101010 in binary. The low three bits turn tone off per channel and the next three turn
  // noise off. In a channel's status these become 0x1 for tone and 0x8 for noise.
  bench.Write(0x07, 0x2A);  // tone off on 1, noise off on 0 and 2
  EXPECT_EQ(bench.sound.GetSquare(0).status, 0x8u);
  EXPECT_EQ(bench.sound.GetSquare(1).status, 0x1u);
  EXPECT_EQ(bench.sound.GetSquare(2).status, 0x8u);
  EXPECT_EQ(bench.sound.GetSquare(1).dc, ~0U);
}

TEST(BoardSunsoft5bSoundTest, AChannelWithToneAndNoiseOffOutputsItsConstantLevel) {
  // Tries volumes 1, 8 and 15, which are table entries 3, 17 and 31. Status 0x9 has both tone and
  // noise off, and repeated samples would show a level that toggles.
  for (std::uint32_t level = 1; level < 16; level += 7) {
    Sound::Square square;
    square.Reset(1);
    square.WriteStatus(0x9);
    square.WriteVolume(level);
    for (int sample = 0; sample < 4; ++sample)
      EXPECT_EQ(square.GetSample(40, 0, 0), Sound::levels[2 * level + 1]) << level;
  }
}

TEST(BoardSunsoft5bSoundTest, ATonePeriodOfZeroActsAsOneAndAnEnvelopePeriodOfZeroAsHalf) {
  Sound::Square square;
  square.Reset(3);
  square.length = 1;
  square.UpdateFrequency(3);
  const std::uint32_t one = square.frequency;
  square.length = 0;
  square.UpdateFrequency(3);
  EXPECT_EQ(square.frequency, one);

  // The envelope period is length * 16 * 3 here, so length 1 gives 48. Length 0 gives half of
  // that, 24, and not the same value as 1 as it does for a tone.
  Sound::Envelope envelope;
  envelope.Reset(3);
  envelope.length = 1;
  envelope.UpdateFrequency(3);
  EXPECT_EQ(envelope.frequency, 48u);
  envelope.length = 0;
  envelope.UpdateFrequency(3);
  EXPECT_EQ(envelope.frequency, 24u);
}

// The level functions map a step to an index into the 32 levels. Shape 0x0E rises and falls over
// 64 steps and holds both ends for two steps, as steps 31 and 32 both give 31. 0x0C restarts at 0
// after 31, 0x0D stays at 31 and 0x09 falls to 0 and stays. The 160 steps cover five ramps, enough
// to tell repeating from holding. The lambdas must stay free of captures to convert to function
// pointers.
TEST(BoardSunsoft5bSoundTest, EnvelopeShapes) {
  const struct {
    std::uint32_t shape;
    std::uint32_t (*level)(std::uint32_t step);
  } cases[] = {
      {0x0E, [](std::uint32_t n) { return n % 64 < 32 ? n % 64 : 63 - n % 64; }},
      {0x0C, [](std::uint32_t n) { return n % 32; }},
      {0x0D, [](std::uint32_t n) { return std::min<std::uint32_t>(n, 31); }},
      {0x09, [](std::uint32_t n) { return n < 31 ? 31 - n : 0; }},
  };
  for (const auto& c : cases) {
    Sound::Envelope envelope;
    envelope.Reset(1);
    envelope.length = 1;
    envelope.UpdateFrequency(1);
    envelope.WriteShape(c.shape);
    // One step per call: the rate equals the step period.
    for (std::uint32_t step = 0; step < 160; ++step)
      ASSERT_EQ(envelope.Clock(16), Sound::levels[c.level(step)]) << std::hex << c.shape << " step " << std::dec << step;
  }
}

TEST(BoardSunsoft5bSoundTest, AChannelInEnvelopeModeFollowsTheEnvelope) {
  Sound::Square square;
  square.Reset(1);
  square.WriteStatus(0x9);
  // The volume bits are 0, so levels[20] can come from nowhere but the envelope argument. The
  // second call shows that this argument is taken anew for each sample.
  square.WriteVolume(0x10);
  EXPECT_EQ(square.GetSample(16, Sound::levels[20], 0), Sound::levels[20]);
  EXPECT_EQ(square.GetSample(16, 0, 0), 0u);
}

TEST(BoardSunsoft5bSoundTest, MutingSilencesAndFreezesTheTimers) {
  SoundBench bench;
  bench.Write(0x08, 0x0F);
  bench.Write(0x00, 0x40);
  bench.Write(0x0B, 0x20);
  // Without sound at this point, the zero volume after muting would prove nothing.
  ASSERT_NE(bench.sound.GetOutputVolume(), 0u);

  bench.cpu.GetApu().Mute(true);
  // The chip takes over the APU's mute setting here, so this call has to follow each Mute().
  bench.sound.UpdateSettings();
  EXPECT_EQ(bench.sound.GetOutputVolume(), 0u);
  const std::string before = bench.Save();
  // The timers are compared directly as well as through the saved bytes, so the test does not
  // depend on the state containing them.
  const std::int32_t tone = bench.sound.GetSquare(0).timer, envelope = bench.sound.GetEnvelope().timer;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(bench.sound.GetSample(), 0);
  EXPECT_EQ(bench.sound.GetSquare(0).timer, tone);
  EXPECT_EQ(bench.sound.GetEnvelope().timer, envelope);
  EXPECT_EQ(bench.Save(), before);

  bench.cpu.GetApu().Mute(false);
  bench.sound.UpdateSettings();
  EXPECT_NE(bench.sound.GetOutputVolume(), 0u);
}

TEST(BoardSunsoft5bSoundTest, StateKeepsEveryRegister) {
  SoundBench bench;
  bench.Write(0x0B, 0x34);
  bench.Write(0x0C, 0x12);
  bench.Write(0x0D, 0x0E);
  bench.Write(0x06, 0x11);
  // 0x0D is 001101 in binary: tone off on channels 0 and 2, noise off on 0. That gives the
  // statuses 0x9, 0x0 and 0x1 expected below.
  bench.Write(0x07, 0x0D);
  bench.Write(0x09, 0x1C);
  bench.Write(0x04, 0x56);
  bench.Write(0x05, 0x07);
  const std::string saved = bench.Save();

  // A fresh chip, so the values below can come from nowhere but the loaded bytes.
  SoundBench other;
  other.Load(saved);
  EXPECT_EQ(other.sound.GetEnvelope().length, 0x1234u);
  // Shape 0x0E has its attack bit, bit 2, set, which is held as the mask 31.
  EXPECT_EQ(other.sound.GetEnvelope().attack, 31u);
  EXPECT_EQ(other.sound.GetNoise().length, 0x11u);
  EXPECT_EQ(other.sound.GetSquare(0).status, 0x9u);
  EXPECT_EQ(other.sound.GetSquare(1).status, 0x0u);
  EXPECT_EQ(other.sound.GetSquare(1).ctrl, 0x1Cu);
  EXPECT_EQ(other.sound.GetSquare(2).status, 0x1u);
  EXPECT_EQ(other.sound.GetSquare(2).length, 0x756u);
  EXPECT_EQ(other.Save(), saved);

  // Kept last, as the failed load may leave the chip partly changed.
  EXPECT_THROW(other.Load(saved.substr(0, saved.size() - 2)), Vud::Result);
}

}  // namespace
}  // namespace ZvrTest
