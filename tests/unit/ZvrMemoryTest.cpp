/*
 * Checks a paged address window built over Ram blocks: bank swaps set page pointers and source
 * indices, which are compared with hand-worked offsets, and byte access and flags are then
 * followed through those pages to the blocks. The fixture gives the window a 128 KB ROM as source
 * 0 and an 8 KB RAM as source 1, which a test may replace. State tests build nested chunks byte by
 * byte, so they pin the saved layout as well as the round trip and what a refused load leaves
 * behind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>

#include "core/ZvrMemory.hpp"
#include "core/ZvrRam.hpp"
#include "core/ZvrResult.hpp"
#include "core/ZvrState.hpp"
#include "tests/unit/ZvrStateHarness.hpp"

using Vud::Core::ChunkId;
using Vud::Core::Memory;
using Vud::Core::Ram;
using Vud::Core::State::Loader;
using Vud::Core::State::Saver;
using ZvrTest::ResultOf;

namespace {

using PrgMemory = Memory<32768, 8192, 2>;
using ChrMemory = Memory<8192, 1024, 2>;
using NmtMemory = Memory<4096, 1024, 2>;

constexpr std::uint32_t kPrg = ChunkId("PRG");
constexpr std::uint32_t kAcc = ChunkId("ACC");
constexpr std::uint32_t kBnk = ChunkId("BNK");

// Each page must point at the given offset of the given source.
template <class M>
void ExpectPages(const M& memory, std::initializer_list<std::uint32_t> offsets,
                 std::initializer_list<std::uint32_t> sources) {
  // Both lists need one entry per page, since the loop advances them together and would otherwise
  // read past the sources. A failed assertion returns from this helper but not from the calling
  // test.
  ASSERT_EQ(offsets.size(), M::NUM_PAGES);
  ASSERT_EQ(sources.size(), M::NUM_PAGES);
  std::uint32_t page = 0;
  auto source = sources.begin();
  for (std::uint32_t offset : offsets) {
    EXPECT_EQ(memory.GetPageSource(page), *source) << "page " << page;
    EXPECT_EQ(memory.GetPage(page), memory.GetSource(*source).Mem(offset)) << "page " << page;
    ++page;
    ++source;
  }
}

struct Prg : ::testing::Test {
  Ram rom{Ram::ROM, true, false, 0x20000};  // 128 KB
  Ram wram{Ram::NVRAM, true, true, 0x2000};
  PrgMemory prg;

  void SetUp() override {
    // Fills each 8 KB bank with its own number, so a byte read tells which bank is mapped: offset
    // 0x7FFF gives 3, and the last bank, at 0x1E000, gives 15.
    for (std::uint32_t offset = 0; offset < rom.Size(); ++offset) rom[offset] = std::uint8_t(offset >> 13);
    prg.Source(0).Set(rom);
    prg.Source(1).Set(wram);
  }
};

std::string Saved(const PrgMemory& memory) {
  std::ostringstream out;
  Saver saver(&out, false, false);
  memory.SaveState(saver, kPrg);
  return out.str();
}

// Loads one chunk of the given payload as the caller of Memory::LoadState does.
template <class M>
Vud::Result Load(M& memory, const std::string& payload) {
  // The payload is wrapped in a real PRG chunk so that LoadState starts inside it, at the child
  // chunks. End runs in the same lambda, so a failure thrown there is handled like one from
  // LoadState.
  std::ostringstream out;
  Saver saver(&out, false, false);
  saver.Begin(kPrg).Write(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()).End();
  std::istringstream in(out.str());
  Loader loader(&in, false);
  return ResultOf([&] {
    EXPECT_EQ(loader.Begin(), kPrg);
    memory.LoadState(loader);
    loader.End();
  });
}

std::string Le32(std::uint32_t v) {
  // Low byte first: 0x12345678 gives 78 56 34 12. The braces build four characters whatever their
  // values, so zero bytes are kept.
  return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

std::string Chunk(std::uint32_t id, const std::string& payload) {
  // The length leaves out the chunk's own eight header bytes, but a nested child's header is part
  // of its parent's payload and is counted there.
  return Le32(id) + Le32(std::uint32_t(payload.size())) + payload;
}

std::string Bytes(std::initializer_list<int> values) { return ZvrTest::Bytes(values); }

}  // namespace

TEST_F(Prg, SwapBankWrapsAtTheSourceCapacity) {
  Ram small(Ram::ROM, true, false, 0x8000);
  prg.Source(0).Set(small);
  prg.SwapBank<8192, 0>(5);  // 5 x 8192 AND 0x7FFF
  EXPECT_EQ(prg.GetPage(0), small.Mem(0x2000));
  EXPECT_EQ(prg.GetPageSource(0), 0U);

  // 3 x 16384 is 0xC000, which wraps to 0x4000 in the 32 KB source; window address 0x4000 is page
  // 2, and the bank fills pages 2 and 3.
  prg.SwapBank<16384, 0x4000>(3);
  EXPECT_EQ(prg.GetPage(2), small.Mem(0x4000));
  EXPECT_EQ(prg.GetPage(3), small.Mem(0x6000));

  prg.SwapBank<32768, 0>(0xFFFFFFFF);  // even the largest bank number stays inside
  ExpectPages(prg, {0x0000, 0x2000, 0x4000, 0x6000}, {0, 0, 0, 0});
}

TEST_F(Prg, SwapBanksMapsRunsOfBanks) {
  // The source has sixteen 8 KB banks, so 17 wraps to bank 1 and 0xFF to bank 15, at 0x1E000.
  prg.SwapBanks<8192, 0>(3, 2, 17, 0xFF);
  ExpectPages(prg, {0x6000, 0x4000, 0x2000, 0x1E000}, {0, 0, 0, 0});
  prg.SwapBanks<16384, 0>(1, 7);
  ExpectPages(prg, {0x4000, 0x6000, 0x1C000, 0x1E000}, {0, 0, 0, 0});
  prg.SwapBanks<8192>(0x4000, 9, 10);
  ExpectPages(prg, {0x4000, 0x6000, 0x12000, 0x14000}, {0, 0, 0, 0});
  prg.SwapBanks<8192>(0x0000, 4, 5, 6, 7);
  ExpectPages(prg, {0x8000, 0xA000, 0xC000, 0xE000}, {0, 0, 0, 0});
  EXPECT_EQ(prg.Peek(0x0000), 4);
  EXPECT_EQ(prg.Peek(0x7FFF), 7);
}

TEST_F(Prg, SourceProxiesMapOtherSourcesAndReachTheirRecords) {
  prg.SwapBanks<16384, 0>(0, 0xFF);
  prg.Source(1).SwapBank<8192, 0x2000>(0);
  ExpectPages(prg, {0x0000, 0x0000, 0x1C000, 0x1E000}, {0, 1, 0, 0});
  prg.Source(1).SwapBank<8192>(0x4000, 3);  // an 8 KB source wraps every bank onto itself
  ExpectPages(prg, {0x0000, 0x0000, 0x0000, 0x1E000}, {0, 1, 1, 0});

  EXPECT_EQ(prg.Source(1)->Mem(), wram.Mem());
  EXPECT_EQ((*prg.Source(1)).Size(), 0x2000U);
  EXPECT_EQ(prg.Source(1).Reference().GetType(), Ram::NVRAM);
  EXPECT_FALSE(prg.Source(1)->Internal()) << "a source set from a block is a view of it";

  // Byte access goes through the page's source and honours nothing by itself.
  prg[0x2010] = 0xAB;
  // Pages 1 and 2 both show the start of wram, so the byte poked at 0x4011 is also read at 0x2011.
  prg.Poke(0x4011, 0xCD);
  EXPECT_EQ(wram[0x10], 0xAB);
  EXPECT_EQ(wram[0x11], 0xCD);
  EXPECT_EQ(prg.Peek(0x2011), 0xCD);
  const PrgMemory& view = prg;
  // Page 3 is still ROM bank 15, whose bytes hold 0x0F.
  EXPECT_EQ(view[0x6000], 0x0F);

  // Flags come from the source of the page an address falls in.
  prg.Source(1)->SetSecurity(true, false);
  EXPECT_TRUE(prg.Readable(0x2000));
  EXPECT_FALSE(prg.Writable(0x3FFF));
  EXPECT_FALSE(prg.Writable(0x0000));
  prg.Source(0)->SetReadable(false);
  EXPECT_FALSE(prg.Readable(0x7FFF));

  prg.SwapBank<8192, 0x2000>(1);
  EXPECT_EQ(prg.GetPageSource(1), 0U) << "source 0 again after a plain swap";
}

TEST_F(Prg, BanksReadBackFromThePagePointers) {
  prg.SwapBanks<8192, 0>(9, 2, 15, 0);
  prg.Source(1).SwapBank<8192, 0x6000>(0);
  EXPECT_EQ(prg.GetBank<8192>(0x0000), 9U);
  EXPECT_EQ(prg.GetBank<8192>(0x3FFF), 2U);
  // Page 2 holds 8 KB bank 15 at 0x1E000, the upper half of 16 KB bank 7, so the bank number
  // rounds down.
  EXPECT_EQ((prg.GetBank<16384, 0x4000>()), 7U);
  EXPECT_EQ((prg.GetBank<8192, 0x6000>()), 0U);

  std::uint8_t elsewhere[8192] = {};
  prg.SetPage(2, 1, elsewhere);
  EXPECT_EQ(prg.GetPage(2), elsewhere);
  EXPECT_EQ(prg.GetPageSource(2), 1U);
  EXPECT_EQ(prg.GetBank<8192>(0x4000), 0U) << "a page outside its source has no bank";
}

TEST(Memory, PatternTableBanks) {
  Ram chrRom(Ram::ROM, true, false, 0x40000);  // 256 KB
  Ram chrRam(Ram::RAM, true, true, 0x2000);
  ChrMemory chr;
  chr.Source(0).Set(chrRom);
  chr.Source(1).Set(chrRam);

  // 0x1FF x 0x400 is 0x7FC00, which wraps to 0x3FC00 in the 256 KB source.
  chr.SwapBanks<1024, 0>(0, 1, 2, 3, 4, 5, 6, 0x1FF);
  ExpectPages(chr, {0x0000, 0x0400, 0x0800, 0x0C00, 0x1000, 0x1400, 0x1800, 0x3FC00}, {0, 0, 0, 0, 0, 0, 0, 0});
  chr.SwapBanks<2048, 0x1000>(0x10, 0x11);
  chr.SwapBanks<1024>(0x0000, 8, 9, 10, 11);
  ExpectPages(chr, {0x2000, 0x2400, 0x2800, 0x2C00, 0x8000, 0x8400, 0x8800, 0x8C00}, {0, 0, 0, 0, 0, 0, 0, 0});
  chr.SwapBank<8192, 0>(1);
  ExpectPages(chr, {0x2000, 0x2400, 0x2800, 0x2C00, 0x3000, 0x3400, 0x3800, 0x3C00}, {0, 0, 0, 0, 0, 0, 0, 0});
  chr.Source(1).SwapBank<4096>(0x1000, 1);
  chr.Source(1).SwapBank<1024, 0x0400>(7);
  ExpectPages(chr, {0x2000, 0x1C00, 0x2800, 0x2C00, 0x1000, 0x1400, 0x1800, 0x1C00}, {0, 1, 0, 0, 1, 1, 1, 1});

  chr.Poke(0x1FFF, 0x42);
  EXPECT_EQ(chrRam[0x1FFF], 0x42);
  EXPECT_TRUE(chr.Writable(0x1FFF));
  EXPECT_FALSE(chr.Writable(0x0000));
}

TEST(Memory, NameTableSlotsWrapAroundTheWindow) {
  Ram ciram(Ram::RAM, true, true, 0x800);
  NmtMemory nmt;
  nmt.Source(0).Set(ciram);
  nmt.SwapBanks<1024>(0x0C00, 1, 0);  // slot $2C00, then slot $2000
  // Slot 1 takes bank 1 and slot 2 bank 0. With the wrapped call above, which set slot 3 and then
  // slot 0, the window reads 0, 1, 0, 1.
  nmt.SwapBanks<1024>(0x0400, 1, 0);
  ExpectPages(nmt, {0x000, 0x400, 0x000, 0x400}, {0, 0, 0, 0});
  nmt.SwapBanks<1024, 0>(0, 0, 1, 1);  // horizontal
  ExpectPages(nmt, {0x000, 0x000, 0x400, 0x400}, {0, 0, 0, 0});
  // 0x0BFF is the last byte of page 2, which maps offset 0x400, hence 0x7FF in the RAM; page 3
  // maps the same bank, so 0x0FFF reads it too.
  nmt[0x0BFF] = 0x99;
  EXPECT_EQ(ciram[0x7FF], 0x99);
  EXPECT_EQ(nmt[0x0FFF], 0x99);
}

TEST(Memory, OneSourceProgramWindow) {
  Ram image(Ram::RAM, true, true, 0x9000);  // rounded up to 64 KB
  Memory<32768, 4096, 1> window;
  window.Source(0).Set(image);
  window.SwapBanks<4096, 0>(0, 1, 2, 3, 4, 5, 6, 7);
  // 16 x 4096 is 0x10000, exactly the rounded 64 KB capacity, so the bank wraps to 0.
  window.SwapBank<4096, 0x7000>(16);
  EXPECT_EQ(window.GetPage(7), image.Mem(0));
  EXPECT_EQ(window.GetBank<4096>(0x6000), 6U);
}

TEST_F(Prg, StateHoldsAccessBitsAndBanks) {
  prg.SwapBanks<8192, 0>(3, 2, 0x0F, 0);
  prg.Source(1).SwapBank<8192, 0x2000>(0);
  prg.Source(1)->SetSecurity(true, false);

  // ACC holds one byte per source, bit 0 for readable and bit 1 for writable; both sources are
  // read-only here, so each byte is 0x01.
  const std::string acc = Chunk(kAcc, Bytes({0x01, 0x01}));
  // BNK holds three bytes per page: the source index, then the bank number, low byte first. Page 2
  // is 0, 0x0F, 0, which is bank 15 of source 0.
  const std::string bnk = Chunk(kBnk, Bytes({0, 3, 0, 1, 0, 0, 0, 0x0F, 0, 0, 0, 0}));
  EXPECT_EQ(Saved(prg), Chunk(kPrg, acc + bnk));

  // Changes both the flags and the pages before loading, so values that match afterwards came from
  // the state.
  prg.Source(1)->SetSecurity(true, true);
  prg.Source(0)->SetSecurity(false, false);
  prg.SwapBank<32768, 0>(3);
  ASSERT_EQ(Load(prg, acc + bnk), Vud::Success);
  ExpectPages(prg, {0x6000, 0x0000, 0x1E000, 0x0000}, {0, 1, 0, 0});
  EXPECT_TRUE(prg.GetSource(0).Readable());
  EXPECT_FALSE(prg.GetSource(0).Writable());
  EXPECT_TRUE(prg.GetSource(1).Readable());
  EXPECT_FALSE(prg.GetSource(1).Writable());
}

TEST_F(Prg, SaveAndLoadRoundTrip) {
  prg.SwapBanks<8192, 0>(7, 11, 0x0E, 1);
  prg.Source(1).SwapBank<8192, 0x6000>(0);
  prg.Source(1)->SetSecurity(false, true);
  const std::string saved = Saved(prg);

  PrgMemory other;
  // The state holds source indices and bank numbers, not pointers, so the blocks must be set
  // before loading for the pages to be rebuilt.
  other.Source(0).Set(rom);
  other.Source(1).Set(wram);
  other.SwapBank<32768, 0>(0);
  std::istringstream in(saved);
  Loader loader(&in, false);
  ASSERT_EQ(loader.Begin(), kPrg);
  other.LoadState(loader);
  loader.End();
  ExpectPages(other, {0xE000, 0x16000, 0x1C000, 0x0000}, {0, 0, 0, 1});
  EXPECT_FALSE(other.GetSource(1).Readable());
  EXPECT_TRUE(other.GetSource(1).Writable());
  EXPECT_EQ(Saved(other), saved);
}

TEST_F(Prg, LoadedAccessNeverMakesARomWritable) {
  struct Case {
    int bits;
    bool romReadable, ramReadable, ramWritable;
  };
  // Both sources get the same byte. The ROM ignores the write bit, so 2 leaves it with no access
  // while the RAM becomes write-only.
  const Case cases[] = {{0, false, false, false}, {1, true, true, false}, {2, false, false, true}, {3, true, true, true}};
  for (const Case& c : cases) {
    ASSERT_EQ(Load(prg, Chunk(kAcc, Bytes({c.bits, c.bits}))), Vud::Success);
    EXPECT_EQ(prg.GetSource(0).Readable(), c.romReadable) << c.bits;
    EXPECT_FALSE(prg.GetSource(0).Writable()) << c.bits;
    EXPECT_EQ(prg.GetSource(1).Readable(), c.ramReadable) << c.bits;
    EXPECT_EQ(prg.GetSource(1).Writable(), c.ramWritable) << c.bits;
  }
}

TEST_F(Prg, LoadWithoutBanksKeepsThePagesAndSkipsUnknownChunks) {
  prg.SwapBanks<8192, 0>(1, 2, 3, 4);
  // Placed on both sides of ACC, this shows that an unknown chunk is skipped by its own length
  // without losing the next one.
  const std::string unknown = Chunk(ChunkId("XYZ"), Bytes({1, 2, 3, 4, 5}));
  ASSERT_EQ(Load(prg, unknown + Chunk(kAcc, Bytes({1, 3})) + unknown), Vud::Success);
  ExpectPages(prg, {0x2000, 0x4000, 0x6000, 0x8000}, {0, 0, 0, 0});
  EXPECT_TRUE(prg.GetSource(1).Writable());
}

TEST_F(Prg, LoadFillsSourcesFromTheirContentChunks) {
  const std::string content(0x2000, '\x5E');
  // RM1 fills source 1: a leading 0 byte, then the full 0x2000 bytes. A leading 1 is refused as
  // unsupported, and content one byte short as corrupt.
  ASSERT_EQ(Load(prg, Chunk(ChunkId("RM1"), std::string(1, '\0') + content)), Vud::Success);
  EXPECT_EQ(wram[0], 0x5E);
  EXPECT_EQ(wram[0x1FFF], 0x5E);
  EXPECT_EQ(Load(prg, Chunk(ChunkId("RM1"), Bytes({1}) + content)), Vud::Unsupported);
  EXPECT_EQ(Load(prg, Chunk(ChunkId("RM1"), std::string(1, '\0') + content.substr(1))), Vud::CorruptData);
  ASSERT_EQ(Load(prg, Chunk(ChunkId("RM2"), Bytes({0, 1, 2}))), Vud::Success) << "no third source: skipped";
}

TEST_F(Prg, LoadRefusesPagesOutsideTheirSource) {
  Ram tiny(Ram::RAM, true, true, 0x800);  // smaller than one 8 KB page
  struct Case {
    const char* what;
    int source;
    std::uint32_t secondSourceSize;
  };
  const Case cases[] = {
      {"an index past the sources", 2, 0x2000},
      {"an index far past the sources", 0xFF, 0x2000},
      {"an empty source", 1, 0},
      {"a source smaller than a page", 1, 0x800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.secondSourceSize == 0)
      prg.Source(1)->Destroy();
    else if (c.secondSourceSize == 0x800)
      prg.Source(1).Set(tiny);
    else
      prg.Source(1).Set(wram);
    // Sets a known map in every round: the payload would put bank 12 in page 3, so finding bank 4
    // there shows that loading stopped at page 2.
    prg.SwapBanks<8192, 0>(1, 2, 3, 4);
    const std::string bnk = Chunk(kBnk, Bytes({0, 9, 0, 0, 10, 0, c.source, 0, 0, 0, 12, 0}));
    EXPECT_EQ(Load(prg, bnk), Vud::CorruptData);
    EXPECT_EQ(prg.GetPage(0), rom.Mem(9 * 0x2000)) << "pages before the bad one are rebuilt";
    EXPECT_EQ(prg.GetPage(1), rom.Mem(10 * 0x2000));
    EXPECT_EQ(prg.GetPage(2), rom.Mem(3 * 0x2000)) << "the bad page and those after it are untouched";
    EXPECT_EQ(prg.GetPage(3), rom.Mem(4 * 0x2000));
  }
}

TEST_F(Prg, LoadRefusesTruncatedChunks) {
  // Four pages need 12 bytes and this has 11; the ACC chunk below has one byte for two sources.
  EXPECT_EQ(Load(prg, Chunk(kBnk, Bytes({0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4}))), Vud::CorruptData);
  EXPECT_EQ(Load(prg, Chunk(kAcc, Bytes({1}))), Vud::CorruptData);
  EXPECT_EQ(Load(prg, Bytes({'A', 'C', 'C'})), Vud::CorruptData) << "a child header cut short";
}

TEST(Memory, UnmappedPagesSaveAsBankZero) {
  Ram rom(Ram::ROM, true, false, 0x8000);
  PrgMemory prg;
  prg.Source(0).Set(rom);
  std::uint8_t elsewhere[0x2000] = {};
  prg.SetPage(3, 1, elsewhere);  // source 1 is empty
  const std::string saved = Saved(prg);
  // BNK is the last chunk, so the final 12 bytes are its four page entries. Page 3 keeps source 1
  // although its bank is saved as 0.
  EXPECT_EQ(saved.substr(saved.size() - 12), Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}));
}
