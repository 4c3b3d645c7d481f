/*
 * Checks the chunked state format from both sides: the bytes a Saver lays out and what a Loader
 * makes of good, cut and damaged data. A chunk is an id, a length and a payload that may hold raw
 * values followed by child chunks. WriteSample sends one small state to each kind of sink, and
 * LoadSample or WalkChildren reads such data from a stream or a memory block. Begin and End have
 * to pair up, except that a Begin returning 0 opens nothing. Failures arrive as thrown results,
 * which ResultOf turns into values to compare.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZvrResult.hpp"
#include "core/ZvrState.hpp"
#include "tests/unit/ZvrStateHarness.hpp"

using Vud::Core::AsciiId;
using Vud::Core::ChunkId;
using Vud::Core::Vector;
using Vud::Core::State::Loader;
using Vud::Core::State::Saver;
using ZvrTest::Bytes;
using ZvrTest::ResultOf;

namespace {

// The first character lands in the lowest byte, so the id reads in order in a saved state.
// Three-letter ids leave the highest byte zero.
constexpr std::uint32_t kRoot = AsciiId<'Z', 'V', 'R', '\x1A'>::V;
constexpr std::uint32_t kCpu = AsciiId<'C', 'P', 'U'>::V;
constexpr std::uint32_t kApu = ChunkId("APU");
constexpr std::uint32_t kReg = ChunkId("REG");
constexpr std::uint32_t kRam = ChunkId("RAM");

std::string Le32(std::uint32_t v) { return Bytes({int(v & 0xFF), int(v >> 8 & 0xFF), int(v >> 16 & 0xFF), int(v >> 24)}); }

// The length covers the payload alone, not the chunk's own eight header bytes; an empty payload
// gives exactly eight bytes.
std::string Chunk(std::uint32_t id, const std::string& payload) { return Le32(id) + Le32(std::uint32_t(payload.size())) + payload; }

// The shape of a small machine state, into any saver: a root holding a CPU chunk (a raw value,
// then two children) and an APU chunk.
void WriteSample(Saver& saver) {
  const std::uint8_t ram[] = {1, 2, 3, 4, 5};
  saver.Begin(kRoot);
  // The End closes only the register chunk. The CPU chunk stays open so that the RAM chunk becomes
  // its second child, and is closed after that.
  saver.Begin(kCpu).Write64(0x1122334455667788ULL).Begin(kReg).Write8(0xA1).Write16(0xB2B1).Write32(0xC4C3C2C1U).End();
  saver.Begin(kRam).Compress(ram, sizeof ram).End();
  saver.End();
  saver.Begin(kApu).Write(ram, 2).End();
  saver.End();
}

// The sample as the stream saver writes it.
std::string SaveSample() {
  std::ostringstream out;
  Saver saver(&out, false, false);
  WriteSample(saver);
  return out.str();
}

// Enters the first chunk and passes over its children as a component that knows none of them.
void WalkChildren(Loader& loader) {
  // The outer id is not looked at. Ending each child at once skips its payload, so grandchildren
  // are never entered. The Begin that returns 0 needs no End, and the last End closes the outer
  // chunk.
  loader.Begin();
  while (loader.Begin()) loader.End();
  loader.End();
}

// Reads SaveSample's data as its components would, skipping any chunk they do not know.
void LoadSample(Loader& loader) {
  // A damaged root id ends here as InvalidFile, one of the results the corruption test accepts.
  if (loader.Begin() != kRoot) throw Vud::InvalidFile;
  while (const std::uint32_t id = loader.Begin()) {
    if (id == kCpu) {
      // The raw value stands before the first child, so it has to be read first; otherwise Begin
      // would take its eight bytes for a chunk header.
      loader.Read64();
      while (const std::uint32_t child = loader.Begin()) {
        std::uint8_t ram[5];
        if (child == kReg) {
          loader.Read8();
          loader.Read16();
          loader.Read32();
        } else if (child == kRam) {
          loader.Uncompress(ram, sizeof ram);
        }
        // Runs for unknown ids as well: End moves past whatever was left unread, so the next Begin
        // finds the following sibling.
        loader.End();
      }
    } else if (id == kApu) {
      loader.Read16();
    }
    loader.End();
  }
  loader.End();
}

}  // namespace

TEST(StateIds, AsciiLittleEndian) {
  static_assert(kCpu == 0x00555043U, "CPU is 43 50 55 00");
  static_assert(kRoot == 0x1A52565AU, "the root is 5A 56 52 1A");
  static_assert(ChunkId("CPU") == kCpu && ChunkId('C', 'P', 'U') == kCpu, "all forms agree");
  static_assert(ChunkId("X") == 0x58U, "a single character");
}

TEST(StateSaver, ChunkLayout) {
  std::ostringstream out;
  Saver saver(&out, true, false);
  saver.Begin(kCpu).Write8(1).Write8(2).Write8(3).End();
  EXPECT_EQ(out.str(), Chunk(kCpu, Bytes({1, 2, 3})));

  // The parent counts each child's eight header bytes as well as its payload.
  const std::string sample = SaveSample();
  const std::string reg = Chunk(kReg, Bytes({0xA1, 0xB1, 0xB2, 0xC1, 0xC2, 0xC3, 0xC4}));
  // The leading 0 is the flag of a block stored as it is, so five bytes of RAM make a payload of
  // six.
  const std::string ram = Chunk(kRam, Bytes({0, 1, 2, 3, 4, 5}));
  // The payload is 8 bytes of raw value, 8 + 7 for the registers and 8 + 6 for the RAM: 37 in all.
  const std::string cpu = Chunk(kCpu, Bytes({0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}) + reg + ram);
  EXPECT_EQ(sample, Chunk(kRoot, cpu + Chunk(kApu, Bytes({1, 2}))));
}

TEST(StateSaver, FlagsAndMisuse) {
  std::ostringstream out;
  EXPECT_TRUE(Saver(&out, false, true).Internal());
  EXPECT_FALSE(Saver(&out, true, false).Internal());
  Saver saver(&out, false, false);
  // Nothing has been begun, so there is no chunk to close.
  EXPECT_EQ(ResultOf([&] { saver.End(); }), Vud::GenericError);
  // A stream without a buffer starts in the bad state and each write to it fails, which Begin has
  // to report instead of carrying on.
  std::ostream broken(nullptr);
  Saver failing(&broken, false, false);
  EXPECT_EQ(ResultOf([&] { failing.Begin(kCpu); }), Vud::CorruptData);
}

// The sample's checksum, and its values up to the end of the registers' chunk.
void ExpectSampleUpToItsRegisters(Loader& loader) {
  EXPECT_TRUE(loader.CheckCrc());
  ASSERT_EQ(loader.Begin(), kRoot);
  ASSERT_EQ(loader.Begin(), kCpu);
  EXPECT_EQ(loader.Read64(), 0x1122334455667788ULL);
  ASSERT_EQ(loader.Begin(), kReg);
  EXPECT_EQ(loader.Read8(), 0xA1);
  EXPECT_EQ(loader.Read16(), 0xB2B1);
  EXPECT_EQ(loader.Read32(), 0xC4C3C2C1U);
}

TEST(StateLoader, NestedChunksRoundTrip) {
  std::istringstream in(SaveSample());
  Loader loader(&in, true);
  ExpectSampleUpToItsRegisters(loader);
  if (::testing::Test::HasFatalFailure()) return;
  // Fully read: Begin reports the end without touching the stream.
  const auto position = in.tellg();
  EXPECT_EQ(loader.Begin(), 0u);
  EXPECT_EQ(in.tellg(), position);
  // Closes the register chunk: the Begin that returned 0 opened no level of its own.
  loader.End();
  ASSERT_EQ(loader.Begin(), kRam);
  std::uint8_t ram[5] = {};
  // Uncompress takes the flag byte itself, so the caller passes only the size of the data, 5 of
  // the 6 payload bytes.
  loader.Uncompress(ram, sizeof ram);
  EXPECT_EQ(ram[4], 5);
  loader.End();
  EXPECT_EQ(loader.Begin(), 0u);
  loader.End();
  ASSERT_EQ(loader.Begin(), kApu);
  std::uint8_t apu[2];
  loader.Read(apu, 2);
  EXPECT_EQ(apu[1], 2);
  loader.End();
  EXPECT_EQ(loader.Begin(), 0u);
  loader.End();
  // Ending the root leaves the stream right behind the state, with no byte skipped or left over.
  EXPECT_EQ(in.peek(), std::char_traits<char>::eof());
}

TEST(StateLoader, EndSkipsToTheNextSibling) {
  std::istringstream in(SaveSample());
  Loader loader(&in, false);
  EXPECT_FALSE(loader.CheckCrc());
  ASSERT_EQ(loader.Begin(), kRoot);
  ASSERT_EQ(loader.Begin(), kCpu);
  loader.Read64();
  ASSERT_EQ(loader.Begin(), kReg);
  EXPECT_EQ(loader.Read8(), 0xA1);
  // One of the seven register bytes has been read; End passes over the other six.
  loader.End();
  // The CPU chunk is left with its RAM child unread.
  loader.End();
  ASSERT_EQ(loader.Begin(), kApu);
  EXPECT_EQ(loader.Read16(), 0x0201);
  loader.End();
  EXPECT_EQ(loader.Begin(), 0u);
}

TEST(StateLoader, ReadsStayInsideTheirChunk) {
  // The eight bytes after the chunk are there so that a read running over its end would succeed on
  // the stream. Only the chunk's own length can make it fail.
  std::istringstream in(Chunk(kCpu, Bytes({1, 2, 3})) + Bytes({9, 9, 9, 9, 9, 9, 9, 9}));
  Loader loader(&in, false);
  ASSERT_EQ(loader.Begin(), kCpu);
  EXPECT_EQ(ResultOf([&] { loader.Read32(); }), Vud::CorruptData);
  // A refused read consumes nothing: after the failed Read32 this still starts at the first byte,
  // and after two more refusals the third byte is still there for Read8.
  EXPECT_EQ(loader.Read16(), 0x0201);
  std::uint8_t two[2];
  EXPECT_EQ(ResultOf([&] { loader.Read(two, 2); }), Vud::CorruptData);
  EXPECT_EQ(ResultOf([&] { loader.Read64(); }), Vud::CorruptData);
  EXPECT_EQ(loader.Read8(), 3);
  EXPECT_EQ(ResultOf([&] { loader.Read8(); }), Vud::CorruptData);
}

TEST(StateLoader, CompressedBlockFlags) {
  struct Case {
    int flag;
    Vud::Result result;
  };
  // Flag 0 means plain bytes. Flag 1 is recognized but not supported, and any other value is
  // corrupt data. The payload is the flag plus the two bytes asked for.
  const Case cases[] = {{0, Vud::Success}, {1, Vud::Unsupported}, {2, Vud::CorruptData}, {0xFF, Vud::CorruptData}};
  for (const Case& c : cases) {
    std::istringstream in(Chunk(kRam, Bytes({c.flag, 0x5A, 0xA5})));
    Loader loader(&in, false);
    ASSERT_EQ(loader.Begin(), kRam);
    std::uint8_t data[2] = {};
    EXPECT_EQ(ResultOf([&] { loader.Uncompress(data, 2); }), c.result) << "flag " << c.flag;
    if (c.result == Vud::Success) {
      EXPECT_EQ(data[1], 0xA5);
    }
  }
}

TEST(StateLoader, BrokenChunksAreCorruptData) {
  const std::string child = Chunk(kReg, Bytes({1, 2}));
  struct Case {
    const char* what;
    std::string data;
  };
  // The lengths near 2^32 catch checks done in 32 bits: 0xFFFFFFF8 plus the 8 header bytes wraps
  // to 0, and 0xFFFFFFFF plus 8 wraps to 7, both of which would seem to fit the parent. The child
  // longer than its parent misses by one byte, 8 + 3 against 10. Three stray bytes are too few for
  // a header, so they must not pass for the end of the children.
  const Case cases[] = {
      {"truncated header", Bytes({0x43, 0x50, 0x55, 0x00, 0x10, 0x00})},
      {"truncated payload", Le32(kCpu) + Le32(100) + Bytes({1, 2, 3})},
      {"child longer than its parent", Chunk(kCpu, Le32(kReg) + Le32(3) + Bytes({1, 2}))},
      {"child length near 2^32", Chunk(kCpu, Le32(kReg) + Le32(0xFFFFFFF8U) + Bytes({1, 2}))},
      {"child length 2^32 - 1", Chunk(kCpu, Le32(kReg) + Le32(0xFFFFFFFFU) + Bytes({1, 2}))},
      {"outer length 2^32 - 1", Le32(kCpu) + Le32(0xFFFFFFFFU) + child},
      {"stored id 0", Chunk(kCpu, Chunk(0, Bytes({1})) + child)},
      {"outer id 0", Chunk(0, child)},
      {"stray bytes after the children", Chunk(kCpu, child + Bytes({1, 2, 3}))},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.data);
    Loader loader(&in, false);
    EXPECT_EQ(ResultOf([&] { WalkChildren(loader); }), Vud::CorruptData) << c.what;
  }
}

TEST(StateLoader, SkippingPastTheStreamEndFails) {
  std::istringstream in(Le32(kRoot) + Le32(0xFFFFFFFFU) + Chunk(kCpu, Bytes({1})));
  Loader loader(&in, false);
  ASSERT_EQ(loader.Begin(), kRoot);
  // An outermost chunk has no parent to check its length against, so Begin accepts it. The lie
  // only shows when End tries to skip further than the stream goes.
  EXPECT_EQ(ResultOf([&] { loader.End(); }), Vud::CorruptData);
}

// Every truncation and every single-byte corruption of a real state either loads or fails
// with a result; none may crash, overrun or hang (the sanitizer build watches the rest).
// The sample walks through, every cut of it is corrupt data, and every byte set to one of a few
// values ends in a result.
template <class Walk>
void ExpectEveryCutAndBrokenByteEndsInAResult(const std::string& sample, Walk walk) {
  EXPECT_EQ(walk(sample), Vud::Success);
  // Stops one short of the full size, since the complete sample is the one length that must load.
  for (std::size_t length = 0; length < sample.size(); ++length)
    EXPECT_EQ(walk(sample.substr(0, length)), Vud::CorruptData) << "cut at " << length;
  for (std::size_t at = 0; at < sample.size(); ++at) {
    // The extremes and the values around the sign bit. One of them may equal the byte it replaces,
    // and a changed payload value goes unnoticed, so Success is a proper outcome too. A RAM flag
    // set to 1 gives Unsupported.
    for (int value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
      std::string broken = sample;
      broken[at] = static_cast<char>(value);
      const Vud::Result result = walk(broken);
      EXPECT_TRUE(result == Vud::Success || result == Vud::CorruptData || result == Vud::InvalidFile ||
                  result == Vud::Unsupported)
          << "byte " << at << " = " << value << " gave " << result;
    }
  }
}

TEST(StateLoader, HostileInputNeverEscapesAsAnythingButAResult) {
  const std::string sample = SaveSample();
  auto walk = [](const std::string& data) {
    // Each call gets a new stream and loader, so that a failure on one input cannot affect the
    // next.
    std::istringstream in(data);
    Loader loader(&in, false);
    return ResultOf([&] { LoadSample(loader); });
  };
  ExpectEveryCutAndBrokenByteEndsInAResult(sample, walk);
}

namespace {

// SaveSample's bytes, as the format lays them out.
std::string SampleBytes() {
  const std::string reg = Chunk(kReg, Bytes({0xA1, 0xB1, 0xB2, 0xC1, 0xC2, 0xC3, 0xC4}));
  const std::string ram = Chunk(kRam, Bytes({0, 1, 2, 3, 4, 5}));
  const std::string cpu = Chunk(kCpu, Bytes({0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}) + reg + ram);
  return Chunk(kRoot, cpu + Chunk(kApu, Bytes({1, 2})));
}

// The data in a heap block of exactly its size, so that the sanitizer build sees a read past it.
std::unique_ptr<std::uint8_t[]> Block(const std::string& data) {
  std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[data.size()]);
  for (std::size_t i = 0; i < data.size(); ++i) block[i] = static_cast<std::uint8_t>(data[i]);
  return block;
}

// The result of walk over data, read from a stream and read in place; both must agree.
Vud::Result ResultOfEveryLoader(const std::string& data, const std::function<void(Loader&)>& walk) {
  std::istringstream in(data);
  Loader fromStream(&in, false);
  const Vud::Result streamed = ResultOf([&] { walk(fromStream); });
  // The loader reads from this copy in place, so the copy has to outlive it. Empty data gives a
  // block of size 0, which the "nothing" case below relies on.
  const std::vector<std::uint8_t> block(data.begin(), data.end());
  Loader inPlace(block.data(), block.size(), false);
  const Vud::Result read = ResultOf([&] { walk(inPlace); });
  EXPECT_EQ(streamed, read) << "the stream and the block disagree";
  return read;
}

}  // namespace

TEST(StateSaver, EverySinkLaysOutTheSameBytes) {
  const std::string expected = SampleBytes();
  ASSERT_EQ(SaveSample(), expected);

  Vector<std::uint8_t> bytes;
  Saver toMemory(bytes, false);
  WriteSample(toMemory);
  EXPECT_EQ(std::string(bytes.Begin(), bytes.End()), expected);
  EXPECT_EQ(toMemory.Written(), expected.size());

  // Exactly as large as the state, so the last byte is used as well. The filler 0xEE does not
  // occur in the sample, and any byte left unwritten would show.
  std::vector<std::uint8_t> block(expected.size(), 0xEE);
  Saver toBlock(block.data(), block.size(), false);
  WriteSample(toBlock);
  EXPECT_EQ(std::string(block.begin(), block.end()), expected);
  EXPECT_EQ(toBlock.Written(), expected.size());
}

TEST(StateSaver, ReusedMemoryIsReplacedWithoutMoving) {
  Vector<std::uint8_t> bytes;
  {
    // The inner scope ends the first saver before the same memory is handed to the second.
    Saver first(bytes, true);
    WriteSample(first);
    EXPECT_TRUE(first.Internal());
  }
  // Taken after the first save: a second state of the same size has to fit the memory already
  // there, without a new allocation.
  const std::uint8_t* const where = bytes.Begin();
  const std::size_t capacity = bytes.Capacity();
  Saver again(bytes, false);
  WriteSample(again);
  EXPECT_EQ(std::string(bytes.Begin(), bytes.End()), SampleBytes()) << "replaced, not appended";
  EXPECT_EQ(bytes.Begin(), where);
  EXPECT_EQ(bytes.Capacity(), capacity);
}

TEST(StateSaver, ABlockTooSmallIsRefusedAndNothingLandsPastIt) {
  const std::size_t size = SampleBytes().size();
  // Covers each size from 0 to one byte short; the exact fit is tested with the other sinks above.
  for (std::size_t room = 0; room < size; ++room) {
    std::vector<std::uint8_t> block(size + 16, 0xEE);
    // The saver is told of room bytes while the block is larger, so a write past its limit lands
    // in filler that the loop below can inspect.
    Saver saver(block.data(), room, false);
    EXPECT_EQ(ResultOf([&] { WriteSample(saver); }), Vud::OutOfMemory) << "room " << room;
    for (std::size_t i = room; i < block.size(); ++i) ASSERT_EQ(block[i], 0xEE) << "room " << room << " byte " << i;
  }
}

TEST(StateLoader, ABlockIsReadInPlaceUpToTheStateEnd) {
  // The frontend's buffers are zero-padded past the state.
  const std::string padded = SampleBytes() + std::string(64, '\0');
  EXPECT_EQ(ResultOfEveryLoader(padded, [](Loader& loader) { LoadSample(loader); }), Vud::Success);

  const std::vector<std::uint8_t> block(padded.begin(), padded.end());
  Loader loader(block.data(), block.size(), true);
  ExpectSampleUpToItsRegisters(loader);
  if (::testing::Test::HasFatalFailure()) return;
  // All seven register bytes have been read. The RAM chunk's header follows directly in the block,
  // but it is outside this chunk.
  EXPECT_EQ(ResultOf([&] { loader.Read8(); }), Vud::CorruptData);
  EXPECT_EQ(loader.Begin(), 0u);
  loader.End();
  // Closes the CPU chunk with its RAM child unread, which skips 14 bytes to reach the APU chunk.
  loader.End();
  ASSERT_EQ(loader.Begin(), kApu);
  EXPECT_EQ(loader.Read16(), 0x0201);
  loader.End();
  EXPECT_EQ(loader.Begin(), 0u);
  loader.End();
  // The root is closed already; one End too many is a misuse of the loader and gets a different
  // result from bad data.
  EXPECT_EQ(ResultOf([&] { loader.End(); }), Vud::GenericError);
}

TEST(StateLoader, BrokenChunksAreCorruptDataFromStreamAndBlockAlike) {
  const std::string child = Chunk(kReg, Bytes({1, 2}));
  struct Case {
    const char* what;
    std::string data;
  };
  // In the truncated child the lengths agree with each other, 8 + 2 = 10, so only the end of the
  // data, one byte early, gives it away.
  const Case cases[] = {
      {"nothing", ""},
      {"truncated header", Bytes({0x43, 0x50, 0x55, 0x00, 0x10, 0x00})},
      {"truncated payload", Le32(kCpu) + Le32(100) + Bytes({1, 2, 3})},
      {"truncated child", Le32(kCpu) + Le32(10) + Le32(kReg) + Le32(2) + Bytes({1})},
      {"child longer than its parent", Chunk(kCpu, Le32(kReg) + Le32(3) + Bytes({1, 2}))},
      {"child length near 2^32", Chunk(kCpu, Le32(kReg) + Le32(0xFFFFFFF8U) + Bytes({1, 2}))},
      {"child length 2^32 - 1", Chunk(kCpu, Le32(kReg) + Le32(0xFFFFFFFFU) + Bytes({1, 2}))},
      {"outer length 2^32 - 1", Le32(kCpu) + Le32(0xFFFFFFFFU) + child},
      {"stored id 0", Chunk(kCpu, Chunk(0, Bytes({1})) + child)},
      {"outer id 0", Chunk(0, child)},
      {"stray bytes after the children", Chunk(kCpu, child + Bytes({1, 2, 3}))},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResultOfEveryLoader(c.data, WalkChildren), Vud::CorruptData) << c.what;
}

TEST(StateLoader, ReadsInABlockStayInsideTheirChunkAndTheBlock) {
  struct Case {
    const char* what;
    std::string data;
    // How many payload bytes can really be had: the smaller of what the chunk claims and what the
    // block still holds.
    std::size_t readable;
  };
  // A chunk whose length runs past the block may be read up to the block's last byte only.
  const Case cases[] = {
      {"whole chunk", Chunk(kCpu, Bytes({1, 2, 3})) + Bytes({9, 9, 9, 9, 9, 9, 9, 9}), 3},
      {"chunk cut by the block end", Le32(kCpu) + Le32(0xFFFFFFFFU) + Bytes({1, 2, 3}), 3},
  };
  for (const Case& c : cases) {
    // An exact-size heap block instead of a vector, which may own spare room where a read past the
    // end would go unseen.
    const std::unique_ptr<std::uint8_t[]> block = Block(c.data);
    Loader loader(block.get(), c.data.size(), false);
    ASSERT_EQ(loader.Begin(), kCpu) << c.what;
    std::uint8_t all[16];
    // Asks for one byte too many. The read is refused as a whole and moves nothing, as the values
    // read further down confirm.
    EXPECT_EQ(ResultOf([&] { loader.Read(all, c.readable + 1); }), Vud::CorruptData) << c.what;
    EXPECT_EQ(ResultOf([&] { loader.Read32(); }), Vud::CorruptData) << c.what;
    EXPECT_EQ(ResultOf([&] { loader.Read64(); }), Vud::CorruptData) << c.what;
    EXPECT_EQ(loader.Read16(), 0x0201) << c.what;
    EXPECT_EQ(loader.Read8(), 3) << c.what;
    EXPECT_EQ(ResultOf([&] { loader.Read8(); }), Vud::CorruptData) << c.what;
  }
}

// As HostileInputNeverEscapesAsAnythingButAResult, read in place from exact-size blocks.
TEST(StateLoader, HostileBlocksEndInAResultAsTheirStreamsDo) {
  const std::string sample = SaveSample();
  // The same cuts and byte changes as for the stream, with the added demand that both kinds of
  // loader give the same result for each of them.
  auto walk = [](const std::string& data) { return ResultOfEveryLoader(data, LoadSample); };
  ExpectEveryCutAndBrokenByteEndsInAResult(sample, walk);
}
