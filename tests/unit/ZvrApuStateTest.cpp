#include <gtest/gtest.h>

#include <sstream>

#include "ZvrApuHarness.hpp"

namespace Vud {
namespace Core {
namespace {

using Testing::ApuRig;

TEST(ApuState, SoundAfterLoadEqualsAnUninterruptedRun) {
  for (const std::uint32_t rate : {48000u, 44100u}) {
    ApuRig rig;
    rig.GetApu().SetSampleRate(rate);
    rig.Load("apu_mix");
    rig.Reset(true);
    rig.RunFrames(37);
    const std::string state = rig.SaveState();
    const std::vector<std::int16_t> uninterrupted = rig.RunFrames(20);

    rig.LoadState(state);
    EXPECT_EQ(rig.RunFrames(20), uninterrupted) << "same unit, rate " << rate;

    ApuRig other;
    other.GetApu().SetSampleRate(rate);
    other.Load("apu_mix");
    other.Reset(true);
    other.RunFrames(3);
    other.LoadState(state);
    EXPECT_EQ(other.RunFrames(20), uninterrupted) << "another unit, rate " << rate;
  }
}

TEST(ApuState, StateTakenBeforeTheFirstFrameRoundTrips) {
  // Right after power-on the unit has not caught up with the boot's cycles yet: its sample
  // time lags behind the CPU's count and must come back as saved.
  ApuRig rig;
  rig.Load("apu_mix");
  rig.Reset(true);
  const std::string state = rig.SaveState();
  ApuRig other;
  other.Load("apu_mix");
  other.Reset(true);
  other.LoadState(state);
  EXPECT_EQ(other.SaveState(), state);
}

// Chunk writers for hand-made, hostile states.
class ChunkWriter {
 public:
  ChunkWriter() : saver(&stream, false, false) {}

  ChunkWriter& Begin(const char* id) {
    saver.Begin(ChunkId(id[0], id[1], id[2]));
    return *this;
  }
  ChunkWriter& Bytes(std::initializer_list<std::uint8_t> bytes) {
    for (const std::uint8_t b : bytes) saver.Write8(b);
    return *this;
  }
  ChunkWriter& Word(std::uint32_t value) {
    saver.Write32(value);
    return *this;
  }
  ChunkWriter& End() {
    saver.End();
    return *this;
  }
  std::string Text() const { return stream.str(); }

 private:
  std::ostringstream stream;
  State::Saver saver;
};

void LoadApuChunk(ApuRig& rig, const std::string& chunk) {
  std::istringstream in(chunk);
  State::Loader loader(&in, false);
  ASSERT_EQ(loader.Begin(), ChunkId("APU"));
  rig.GetApu().LoadState(loader);
  loader.End();
}

std::string HostileState() {
  ChunkWriter w;
  w.Begin("APU");
  w.Begin("FRM").Bytes({0x3F, 0xFF, 0xFF, 0xFF}).End();
  w.Begin("IRQ").Bytes({0xFF, 0xFF, 0xFF}).End();
  w.Begin("EXT").Bytes({0xFF, 0xFF}).End();
  for (const char* square : {"SQ0", "SQ1"}) {
    w.Begin(square);
    w.Begin("REG").Bytes({0xFF, 0xFF, 0xFF, 0xFF}).End();
    w.Begin("LEN").Bytes({0xFE}).End();
    w.Begin("ENV").Bytes({0xFF, 0xFF, 0x1F}).End();
    // step far past the duty table, timer far out of range, period 0, huge amplitude
    w.Begin("S00").Bytes({0xFF}).Word(0x7FFFFFFF).Word(0).Word(0x7FFFFFFF).End();
    w.End();
  }
  w.Begin("TRI");
  w.Begin("REG").Bytes({0xFF, 0xFF, 0xFF, 0xFF}).End();
  w.Begin("LEN").Bytes({0x40}).End();
  w.Begin("S00").Bytes({0xFF}).Word(0x80000000).Word(0x80000000).End();
  w.End();
  w.Begin("NOI");
  w.Begin("REG").Bytes({0xFF}).End();
  w.Begin("LEN").Bytes({0x40}).End();
  w.Begin("ENV").Bytes({0xFF, 0xFF, 0x1F}).End();
  w.Begin("S00").Bytes({0x00, 0x00}).Word(0xFFFFFFFF).End();  // a dead shift register
  w.End();
  w.Begin("DMC");
  w.Begin("REG").Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}).End();
  w.Begin("S00").Bytes({0xFF, 0xFF, 0xFF, 0xFF}).End();
  w.End();
  w.Begin("DCB");
  w.Begin("S00").Word(0x7FFFFFFF).Word(0x80000000).Word(0x7FFFFFFF).End();
  w.End();
  w.Begin("S00").Word(0xFFFFFFFF).End();
  w.End();
  return w.Text();
}

TEST(ApuState, HostileChunkLoadsAndPlaysOn) {
  for (const CpuModel model : {CPU_RP2A03, CPU_RP2A07}) {
    ApuRig rig(model);
    rig.GetApu().SetSampleRate(48000);
    rig.Load("apu_sled");
    rig.Reset(true);
    rig.RunFrame();
    LoadApuChunk(rig, HostileState());
    for (int n = 0; n < 10; ++n) {
      rig.RunFrame();
      ASSERT_TRUE(rig.guardKept);
    }
    // Still a working unit: a fresh tone plays after the hostile one.
    rig.cpu.Poke(0x4015, 0x01);
    rig.cpu.Poke(0x4000, 0xBF);
    rig.cpu.Poke(0x4002, 0xFD);
    rig.cpu.Poke(0x4003, 0x00);
    const auto& frame = rig.RunFrame();
    const auto [low, high] = std::minmax_element(frame.begin(), frame.end());
    EXPECT_GT(*high - *low, 1000) << int{model};
  }
}

TEST(ApuState, TruncatedChunksFailCleanly) {
  const std::string whole = HostileState();
  ApuRig rig;
  rig.Load("apu_sled");
  rig.Reset(true);
  for (std::size_t length = 8; length < whole.size(); length += 7) {
    std::string cut = whole.substr(0, length);
    try {
      LoadApuChunk(rig, cut);
    } catch (Result) {
      // A truncated chunk is reported; what counts is that nothing is read past its end.
    }
    rig.RunFrame();
  }
}

TEST(ApuState, UnknownSubChunksAreSkipped) {
  ApuRig rig;
  rig.Load("apu_mix");
  rig.Reset(true);
  rig.RunFrames(5);
  const std::string state = rig.SaveState();
  rig.LoadState(state);
  const std::vector<std::int16_t> expected = rig.RunFrames(3);

  // The same state with a sub-chunk of a later version first in the APU chunk.
  const std::size_t apu = state.find(std::string("APU\0", 4));
  ASSERT_NE(apu, std::string::npos);
  std::string extended = state;
  const std::string unknown("ZZZ\0\3\0\0\0\1\2\3", 11);
  extended.insert(apu + 8, unknown);
  std::uint32_t length = 0;
  for (int n = 3; n >= 0; --n) length = length << 8 | static_cast<std::uint8_t>(extended[apu + 4 + n]);
  length += static_cast<std::uint32_t>(unknown.size());
  for (int n = 0; n < 4; ++n) extended[apu + 4 + n] = static_cast<char>(length >> (8 * n) & 0xFF);

  rig.LoadState(extended);
  EXPECT_EQ(rig.RunFrames(3), expected);
}

}  // namespace
}  // namespace Core
}  // namespace Vud
