#include <gtest/gtest.h>

#include <functional>
#include <set>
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

// The unit's own chunk, as it would save it now.
std::string ApuBytes(ApuRig& rig) {
  std::ostringstream out;
  State::Saver saver(&out, false, false);
  rig.GetApu().SaveState(saver, ChunkId("APU"));
  return out.str();
}

// How loading this chunk into the unit ends.
Result LoadResult(ApuRig& rig, const std::string& chunk) {
  try {
    LoadApuChunk(rig, chunk);
  } catch (Result result) {
    return result;
  }
  return Success;
}

// The frame IRQ flag of $4015 after two frames: the four-step sequencer of the unit at power-on
// (and of the hostile state) raises it within one sequence of 29830 cycles.
std::uint32_t FrameIrqAfterTwoFrames(ApuRig& rig) {
  rig.RunFrame();
  rig.RunFrame();
  return rig.cpu.Peek(0x4015) & 0x40;
}

TEST(ApuState, TruncatedChunksFailCleanly) {
  // Where the header of the hostile state ends, then its sub-chunks FRM, IRQ, EXT, SQ0, SQ1, TRI,
  // NOI, DMC and DCB; the last, S00, ends with the chunk.
  const std::string whole = HostileState();
  ASSERT_EQ(whole.size(), 340U);
  const std::set<std::size_t> boundaries = {8, 20, 31, 41, 102, 163, 209, 260, 300, 328};
  ApuRig rig;
  rig.Load("apu_sled");
  rig.Reset(true);
  for (std::size_t length = 8; length < whole.size(); ++length) {
    // The stream ends inside the chunk: every cut is corrupt data.
    const std::string before = ApuBytes(rig);
    EXPECT_EQ(LoadResult(rig, whole.substr(0, length)), CorruptData) << "stream cut at " << length;
    // Within the frame counter's sub-chunk nothing has been applied yet.
    if (length < 20) {
      EXPECT_EQ(ApuBytes(rig), before) << "stream cut at " << length;
    }
    EXPECT_EQ(FrameIrqAfterTwoFrames(rig), 0x40U) << "stream cut at " << length;
    ASSERT_TRUE(rig.guardKept);

    // The chunk's own length ends there, the rest of the bytes follow in the stream: a cut
    // between two sub-chunks is a shorter, valid chunk, a cut inside one is corrupt data.
    std::string shortened = whole;
    const std::uint32_t payload = static_cast<std::uint32_t>(length - 8);
    for (int n = 0; n < 4; ++n) shortened[4 + n] = static_cast<char>(payload >> (8 * n) & 0xFF);
    EXPECT_EQ(LoadResult(rig, shortened), boundaries.count(length) ? Success : CorruptData)
        << "chunk cut at " << length;
    EXPECT_EQ(FrameIrqAfterTwoFrames(rig), 0x40U) << "chunk cut at " << length;
    ASSERT_TRUE(rig.guardKept);
  }

  // Still a working unit: a fresh tone plays.
  rig.cpu.Poke(0x4015, 0x01);
  rig.cpu.Poke(0x4000, 0xBF);
  rig.cpu.Poke(0x4002, 0xFD);
  rig.cpu.Poke(0x4003, 0x00);
  const auto& frame = rig.RunFrame();
  const auto [low, high] = std::minmax_element(frame.begin(), frame.end());
  EXPECT_GT(*high - *low, 1000);
}

TEST(ApuState, ASubChunkShorterThanItsFieldsIsCorruptData) {
  // Each row: one sub-chunk a byte shorter than its reader needs, then a sibling the reader
  // would run into if it read past the sub-chunk's end.
  struct Case {
    const char* name;
    std::function<void(ChunkWriter&)> write;
    Result expected;
  };
  const Case cases[] = {
      {"FRM", [](ChunkWriter& w) { w.Begin("FRM").Bytes({0x40, 0x10, 0x00}).End(); }, CorruptData},
      {"IRQ", [](ChunkWriter& w) { w.Begin("IRQ").Bytes({0x10, 0x00}).End(); }, CorruptData},
      // Read only while an expansion chip clocks the unit; none is connected here.
      {"EXT", [](ChunkWriter& w) { w.Begin("EXT").Bytes({0x10}).End(); }, Success},
      {"SQ0 REG", [](ChunkWriter& w) { w.Begin("SQ0").Begin("REG").Bytes({1, 2, 3}).End().End(); }, CorruptData},
      {"SQ1 LEN", [](ChunkWriter& w) { w.Begin("SQ1").Begin("LEN").End().End(); }, CorruptData},
      {"SQ0 ENV", [](ChunkWriter& w) { w.Begin("SQ0").Begin("ENV").Bytes({1, 2}).End().End(); }, CorruptData},
      {"SQ1 S00",
       [](ChunkWriter& w) { w.Begin("SQ1").Begin("S00").Bytes({1}).Word(2).Word(3).Bytes({4, 0, 0}).End().End(); },
       CorruptData},
      {"TRI REG", [](ChunkWriter& w) { w.Begin("TRI").Begin("REG").Bytes({1, 2, 3}).End().End(); }, CorruptData},
      {"TRI S00", [](ChunkWriter& w) { w.Begin("TRI").Begin("S00").Bytes({1}).Word(2).Bytes({3, 0, 0}).End().End(); },
       CorruptData},
      {"NOI REG", [](ChunkWriter& w) { w.Begin("NOI").Begin("REG").End().End(); }, CorruptData},
      {"NOI S00", [](ChunkWriter& w) { w.Begin("NOI").Begin("S00").Bytes({1, 0, 2, 0, 0}).End().End(); }, CorruptData},
      {"DMC REG",
       [](ChunkWriter& w) { w.Begin("DMC").Begin("REG").Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}).End().End(); },
       CorruptData},
      {"DMC S00", [](ChunkWriter& w) { w.Begin("DMC").Begin("S00").Bytes({1, 0, 2}).End().End(); }, CorruptData},
      {"DCB S00", [](ChunkWriter& w) { w.Begin("DCB").Begin("S00").Word(1).Word(2).Bytes({3, 0, 0}).End().End(); },
       CorruptData},
      {"S00", [](ChunkWriter& w) { w.Begin("S00").Bytes({1, 0, 0}).End(); }, CorruptData},
  };
  for (const Case& c : cases) {
    ApuRig rig;
    rig.Load("apu_sled");
    rig.Reset(true);
    rig.RunFrame();
    ChunkWriter w;
    w.Begin("APU");
    c.write(w);
    w.Begin("ZZZ").Word(0x00525246).Word(0x04).End();
    w.End();
    EXPECT_EQ(LoadResult(rig, w.Text()), c.expected) << c.name;
    EXPECT_EQ(FrameIrqAfterTwoFrames(rig), 0x40U) << c.name;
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
