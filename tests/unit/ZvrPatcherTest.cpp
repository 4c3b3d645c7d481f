/*
 * Feeds IPS and UPS patches to the patcher, some written byte by byte here and some made by Create
 * and saved. IpsFile and UpsFile build raw bytes, Load passes them through a stream, Applied
 * patches a copy in place, and Saved turns a patcher back into bytes, so results are compared as
 * whole byte vectors. Larger inputs come from a generator with fixed seeds, which makes a failure
 * repeatable. The refused patches are also checked for what they leave behind: an empty patcher
 * that changes no data.
 */
#include "core/ZvrPatcher.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZvrCrc32.hpp"

namespace {

using Vud::Core::Crc32;
using Vud::Core::Patcher;
using Bytes = std::vector<std::uint8_t>;

// Built from an iterator range because patch bytes contain zeros, at which a C string would end.
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// IPS records written by hand.
struct IpsFile {
  // The calls below append to this, so their order is the order of the records in the file.
  Bytes bytes = Of("PATCH");

  // Data(2, {0xA1, 0xA2}) appends 00 00 02, 00 02, A1 A2. The data must not be empty, since a
  // length of zero marks a fill record, and must not exceed 0xFFFF bytes, since Word keeps just 16
  // bits.
  IpsFile& Data(std::uint32_t offset, const Bytes& data) {
    Offset(offset);
    Word(static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }

  // The zero word stands where a data record has its length, and the real count follows it.
  // Fill(8, 5, 0x5E) appends 00 00 08, 00 00, 00 05, 5E.
  IpsFile& Fill(std::uint32_t offset, std::uint32_t count, std::uint8_t value) {
    Offset(offset);
    Word(0);
    Word(count);
    bytes.push_back(value);
    return *this;
  }

  IpsFile& End() {
    bytes.insert(bytes.end(), {'E', 'O', 'F'});
    return *this;
  }

 private:
  // High byte first and cut to 24 bits, so offset 0x454F46 comes out as the letters EOF.
  void Offset(std::uint32_t offset) {
    bytes.insert(bytes.end(), {static_cast<std::uint8_t>(offset >> 16), static_cast<std::uint8_t>(offset >> 8),
                               static_cast<std::uint8_t>(offset)});
  }
  void Word(std::uint32_t value) {
    bytes.insert(bytes.end(), {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
  }
};

// UPS patches written by hand, so that they can lie.
struct UpsFile {
  Bytes bytes = Of("UPS1");

  // Writes seven bits at a time, lowest first, with the top bit set on the last byte. 127 becomes
  // FF and 128 becomes 00 80.
  UpsFile& Number(std::uint64_t value) {
    for (;;) {
      const std::uint8_t low = value & 0x7F;
      value >>= 7;
      if (value == 0) {
        bytes.push_back(low | 0x80);
        return *this;
      }
      bytes.push_back(low);
      // A further byte already implies a value of at least one, so that one is taken off. Without
      // this, 128 would come out as 00 81, which the format reads as 256.
      --value;
    }
  }

  // A skip and then the XOR bytes of one run, ended by its zero.
  UpsFile& Run(std::uint64_t skip, const Bytes& xors) {
    // The closing zero takes up a position in the data too, so the next run's skip counts from the
    // byte after it.
    Number(skip);
    bytes.insert(bytes.end(), xors.begin(), xors.end());
    bytes.push_back(0);
    return *this;
  }

  // The source and target CRC-32s and the patch's own CRC-32, plus a change to it.
  UpsFile& Close(std::uint32_t sourceCrc, std::uint32_t targetCrc, std::uint32_t patchCrcError = 0) {
    // Must be the last call: the third word is a checksum of all bytes before it, the two other
    // CRCs included. A nonzero patchCrcError spoils that word alone.
    Word(sourceCrc);
    Word(targetCrc);
    Word(Crc32::Compute(bytes.data(), bytes.size()) ^ patchCrcError);
    return *this;
  }

 private:
  // Low byte first, the reverse of the word order in IpsFile.
  void Word(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
};

std::uint32_t CrcOf(const Bytes& bytes) { return Crc32::Compute(bytes.data(), bytes.size()); }

Vud::Result Load(Patcher& patcher, const Bytes& file) {
  std::istringstream stream(Text(file));
  return patcher.Load(stream);
}

Bytes Saved(const Patcher& patcher) {
  std::ostringstream stream;
  // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
  // void.
  EXPECT_EQ(patcher.Save(stream), Vud::Success);
  return Of(stream.str());
}

// Source and target are the same buffer here, so this also covers patching in place. The result of
// Patch is dropped; tests that need it call Patch themselves.
Bytes Applied(const Patcher& patcher, Bytes data, std::uint32_t offset = 0) {
  patcher.Patch(data.data(), data.data(), static_cast<std::uint32_t>(data.size()), offset);
  return data;
}

// PATCH with nothing after it counts as a patch without records. UPS1 alone is recognised but
// lacks its sizes and checksums, hence CorruptData and not InvalidFile.
TEST(PatcherLoad, RecognisesTheFormatByItsMagic) {
  struct Case {
    const char* name;
    std::string file;
    Vud::Result result;
  } cases[] = {
      {"empty stream", "", Vud::InvalidFile},
      {"short text", "PAT", Vud::InvalidFile},
      {"other magic", "PATCX", Vud::InvalidFile},
      {"IPS magic alone", "PATCH", Vud::Success},
      {"UPS magic cut short", "UPS1", Vud::CorruptData},
  };
  for (const Case& c : cases) {
    Patcher patcher;
    std::istringstream stream(c.file);
    EXPECT_EQ(patcher.Load(stream), c.result) << c.name;
  }
}

TEST(PatcherIps, AppliesDataAndFillRecordsWithOrWithoutTheEndMark) {
  const Bytes source(16, 0x11);
  Bytes expected = source;
  expected[2] = 0xA1;
  expected[3] = 0xA2;
  for (int i = 8; i < 13; ++i) expected[i] = 0x5E;

  for (const bool endMark : {true, false}) {
    IpsFile file;
    file.Data(2, {0xA1, 0xA2}).Fill(8, 5, 0x5E);
    if (endMark) file.End();
    Patcher patcher;
    ASSERT_EQ(Load(patcher, file.bytes), Vud::Success) << endMark;
    EXPECT_FALSE(patcher.Empty());
    EXPECT_EQ(patcher.Test(source.data(), 16), Vud::Success);

    // Starts with other bytes than the source, so the 0x11 expected between the records shows that
    // Patch copies what it does not change.
    Bytes target(16, 0);
    EXPECT_TRUE(patcher.Patch(source.data(), target.data(), 16));
    EXPECT_EQ(target, expected) << endMark;
  }
}

TEST(PatcherIps, BytesAfterTheEndMarkAreIgnored) {
  IpsFile file;
  file.Data(0, {0x42}).End();
  // A single byte is too short to be a record, so a successful load means that reading stopped at
  // the mark.
  file.bytes.push_back(0x99);
  Patcher patcher;
  ASSERT_EQ(Load(patcher, file.bytes), Vud::Success);
  EXPECT_EQ(Applied(patcher, Bytes(2, 0)), (Bytes{0x42, 0x00}));
}

TEST(PatcherIps, FillOfCountZeroIsCorruptAndLeavesThePatcherEmpty) {
  IpsFile file;
  // The good record comes first, so the empty patcher shows that what was read before the bad fill
  // is not kept.
  file.Data(0, {1}).Fill(4, 0, 0xFF).End();
  Patcher patcher;
  EXPECT_EQ(Load(patcher, file.bytes), Vud::CorruptData);
  EXPECT_TRUE(patcher.Empty());
  // The cast picks the overload, as a bare nullptr would fit the one taking blocks just as well.
  EXPECT_EQ(patcher.Test(static_cast<const std::uint8_t*>(nullptr), 0), Vud::NotReady);

  const Bytes source(8, 7);
  Bytes target(8, 0);
  EXPECT_FALSE(patcher.Patch(source.data(), target.data(), 8));
  // An empty patcher does not even copy the source, unlike a loaded one whose records miss the
  // window.
  EXPECT_EQ(target, Bytes(8, 0));
}

TEST(PatcherIps, EveryRecordIsClippedToTheWindow) {
  // Records out of order, one reaching into the window from below, one out of its top
  // end, one beyond it, and one inside it after that.
  IpsFile file;
  file.Data(0, {1, 2, 3, 4, 5, 6}).Fill(14, 6, 0xEE).Data(40, {9}).Data(8, {0xAB, 0xCD}).End();
  Patcher patcher;
  ASSERT_EQ(Load(patcher, file.bytes), Vud::Success);

  // The window is bytes [4, 16) of the patched data.
  const Bytes source(12, 0);
  Bytes target(12, 0x77);
  EXPECT_TRUE(patcher.Patch(source.data(), target.data(), 12, 4));
  // Bytes 4 and 5 of the first record land at the window's start, the record at 8 lands at index
  // 4, and the fill over [14, 20) keeps only 14 and 15. The record at 40 must not end the walk, or
  // the one at 8 after it would be lost.
  EXPECT_EQ(target, (Bytes{5, 6, 0, 0, 0xAB, 0xCD, 0, 0, 0, 0, 0xEE, 0xEE}));

  // A window no record reaches is only copied.
  Bytes untouched(4, 0x77);
  EXPECT_FALSE(patcher.Patch(source.data(), untouched.data(), 4, 24));
  EXPECT_EQ(untouched, Bytes(4, 0));
}

TEST(PatcherIps, RecordsAtTheTopOfTheOffsetRangeStayInsideSmallWindows) {
  IpsFile file;
  file.Data(0xFFFFFF, {1, 2}).Fill(0xFFFFFE, 0xFFFF, 3).End();
  Patcher patcher;
  ASSERT_EQ(Load(patcher, file.bytes), Vud::Success);
  // Records apply in file order, so the fill covers the data record.
  EXPECT_EQ(Applied(patcher, Bytes(4, 0), 0xFFFFFD), (Bytes{0, 3, 3, 3}));
  // The fill ends before 0xFFFFFE + 0xFFFF = 0x100FFFD, so two bytes of this window are still
  // covered.
  EXPECT_EQ(Applied(patcher, Bytes(4, 0), 0x100FFFB), (Bytes{3, 3, 0, 0}));
  // A window at the very top of the address range.
  Bytes top(4, 0);
  // Here offset plus size is 2^32, which wraps to 0 in 32 bits, so a window end computed that way
  // would lie below its start.
  EXPECT_FALSE(patcher.Patch(top.data(), top.data(), 4, 0xFFFFFFFC));
  EXPECT_EQ(top, Bytes(4, 0));
}

TEST(PatcherIps, CreateOfEqualDataHoldsNoRecords) {
  const Bytes data(64, 0x3C);
  Patcher patcher;
  EXPECT_EQ(patcher.Create(Patcher::IPS, data.data(), data.data(), 64), Vud::Success);
  EXPECT_TRUE(patcher.Empty());
  // A patch without records still has a type, so it can be saved as magic and end mark.
  EXPECT_EQ(Saved(patcher), Of("PATCHEOF"));
}

// The source is all zeros, so the nonzero target bytes are the changes. Carrying five equal bytes
// along costs no more than the five-byte header of a new record, while six cost more, which is
// where the region splits.
TEST(PatcherIps, CreateChoosesFillAndDataRecordsByRunLength) {
  struct Case {
    const char* name;
    Bytes target;
    Bytes patch;
  } cases[] = {
      {"twenty equal bytes become one fill", Bytes(20, 0x55),
       IpsFile().Fill(0, 20, 0x55).End().bytes},
      {"eight equal bytes stay data", Bytes(8, 0x55), IpsFile().Data(0, Bytes(8, 0x55)).End().bytes},
      {"a gap of five equal bytes joins the region",
       Bytes{9, 0, 0, 0, 0, 0, 9}, IpsFile().Data(0, {9, 0, 0, 0, 0, 0, 9}).End().bytes},
      {"a gap of six equal bytes splits it", Bytes{9, 0, 0, 0, 0, 0, 0, 9},
       IpsFile().Data(0, {9}).Data(7, {9}).End().bytes},
      {"a trailing run of nine becomes the next fill", Bytes{1, 2, 3, 7, 7, 7, 7, 7, 7, 7, 7, 7},
       IpsFile().Data(0, {1, 2, 3}).Fill(3, 9, 7).End().bytes},
  };
  for (const Case& c : cases) {
    const Bytes source(c.target.size(), 0);
    Patcher patcher;
    ASSERT_EQ(patcher.Create(Patcher::IPS, source.data(), c.target.data(),
                             static_cast<std::uint32_t>(c.target.size())),
              Vud::Success)
        << c.name;
    EXPECT_EQ(Saved(patcher), c.patch) << c.name;
  }
}

TEST(PatcherIps, NoRecordStartsWhereItsOffsetWouldReadAsTheEndMark) {
  constexpr std::uint32_t endMarkOffset = 0x454F46;
  const Bytes source(endMarkOffset + 16, 0);
  Bytes target = source;
  target[endMarkOffset] = 0x12;
  target[endMarkOffset + 1] = 0x34;

  Patcher patcher;
  ASSERT_EQ(patcher.Create(Patcher::IPS, source.data(), target.data(), static_cast<std::uint32_t>(source.size())),
            Vud::Success);
  const Bytes saved = Saved(patcher);
  // The first change sits at the forbidden offset, so the record starts one byte earlier and
  // carries the unchanged 0 from there.
  EXPECT_EQ(saved, IpsFile().Data(endMarkOffset - 1, {0, 0x12, 0x34}).End().bytes);

  Patcher reloaded;
  ASSERT_EQ(Load(reloaded, saved), Vud::Success);
  EXPECT_EQ(Applied(reloaded, source), target);
}

TEST(PatcherCreate, DataBeyondWhatAPatchCanAddressIsUnsupported) {
  // IPS offsets have 24 bits and UPS loads no size above 16 MiB.
  const std::uint32_t length = 0x1000002;
  const Bytes source(length, 0);
  Bytes target(length, 0);
  // The one change is the last byte, so a region for it would begin two past 0xFFFFFF, the highest
  // offset of 24 bits.
  target[0x1000001] = 1;
  for (const Patcher::Type type : {Patcher::IPS, Patcher::UPS}) {
    Patcher patcher;
    EXPECT_EQ(patcher.Create(type, source.data(), target.data(), length), Vud::Unsupported) << type;
    EXPECT_TRUE(patcher.Empty()) << type;
  }
  // Changes that stay within reach are fine.
  target[0x1000001] = 0;
  // The highest offset at which a record can start. Just IPS is tried again, since the length
  // alone is already too large for UPS.
  target[0xFFFFFF] = 1;
  Patcher ips;
  EXPECT_EQ(ips.Create(Patcher::IPS, source.data(), target.data(), length), Vud::Success);
  // The few equal bytes at the very end join the region.
  EXPECT_EQ(Saved(ips), IpsFile().Data(0xFFFFFF, {1, 0, 0}).End().bytes);
}

// Targets that exercise every way a difference region is cut into records.
Bytes Mixed(std::uint32_t length, std::uint32_t seed) {
  Bytes data(length);
  std::uint32_t state = seed;
  for (std::uint32_t i = 0; i < length;) {
    // The arithmetic is unsigned and wraps at 32 bits, so a seed gives the same data on any
    // platform.
    state = state * 1103515245U + 12345U;
    const std::uint32_t run = 1 + (state >> 16) % 40;
    const std::uint8_t value = static_cast<std::uint8_t>(state >> 8);
    // Bit 8 of the state chooses between a run of one value and a rising one. The inner loop also
    // advances i, and a run is at least one byte long, so the outer loop always moves on.
    for (std::uint32_t j = 0; j < run && i < length; ++j, ++i) data[i] = (state & 0x100) ? value : static_cast<std::uint8_t>(value + j);
  }
  return data;
}

TEST(PatcherRoundTrip, CreatedPatchesSaveReloadAndRebuildTheTarget) {
  const std::uint32_t length = 200000;
  const Bytes source = Mixed(length, 1);
  Bytes target = Mixed(length, 2);
  // Long stretches that stay equal, and one long change that needs several records.
  for (std::uint32_t i = 1000; i < 30000; ++i) target[i] = source[i];
  // These 80000 bytes exceed the 65535 that one length word can hold, and neighbours always differ
  // by 7, so fills cannot shorten them.
  for (std::uint32_t i = 40000; i < 120000; ++i) target[i] = static_cast<std::uint8_t>(i * 7);

  for (const Patcher::Type type : {Patcher::IPS, Patcher::UPS}) {
    Patcher created;
    ASSERT_EQ(created.Create(type, source.data(), target.data(), length), Vud::Success) << type;
    const Bytes saved = Saved(created);

    Patcher reloaded;
    ASSERT_EQ(Load(reloaded, saved), Vud::Success) << type;
    EXPECT_EQ(reloaded.Test(source.data(), length), Vud::Success) << type;
    EXPECT_EQ(Applied(reloaded, source), target) << type;
    EXPECT_EQ(Saved(reloaded), saved) << type;

    // Window by window into a separate buffer gives the same.
    Bytes pieces(length, 0);
    // The odd step makes windows cut through records at changing places. 48 full windows cover
    // 196464 bytes, which leaves 3536 for the last.
    for (std::uint32_t offset = 0; offset < length; offset += 4093) {
      const std::uint32_t size = length - offset < 4093 ? length - offset : 4093;
      reloaded.Patch(source.data() + offset, pieces.data() + offset, size, offset);
    }
    EXPECT_EQ(pieces, target) << type;
  }
}

TEST(PatcherCreate, UnknownTypeIsUnsupportedAndNothingToSave) {
  const Bytes data(4, 1);
  Patcher patcher;
  // Equal data succeeds for a known type, so the refusal here comes from the type alone.
  EXPECT_EQ(patcher.Create(static_cast<Patcher::Type>(2), data.data(), data.data(), 4), Vud::Unsupported);
  EXPECT_TRUE(patcher.Empty());
  std::ostringstream stream;
  EXPECT_EQ(patcher.Save(stream), Vud::NotReady);
  EXPECT_TRUE(stream.str().empty());
}

// Source ABCD made into A?C?E: two runs and a byte beyond the source.
struct SmallUps {
  Bytes source = Of("ABCD");
  Bytes target = Of("AxCyE");

  UpsFile File(std::uint32_t patchCrcError = 0) const {
    UpsFile file;
    // Sizes 4 and 5 come first. Skip 1 passes A, the next byte turns B into x, and the closing
    // zero stands for C. Skip 0 then starts at D, and the final E is XORed with the zero assumed
    // beyond the source.
    file.Number(4).Number(5).Run(1, {'B' ^ 'x'}).Run(0, {'D' ^ 'y', 'E'});
    file.Close(CrcOf(source), CrcOf(target), patchCrcError);
    return file;
  }
};

TEST(PatcherUps, LoadsTestsAndApplies) {
  const SmallUps ups;
  Patcher patcher;
  ASSERT_EQ(Load(patcher, ups.File().bytes), Vud::Success);
  EXPECT_EQ(patcher.Test(ups.source.data(), 4), Vud::Success);

  Bytes source = ups.source;
  // Makes room for the fifth target byte. It has to be zero, because Patch XORs E into it.
  source.push_back(0);
  EXPECT_EQ(Applied(patcher, source), ups.target);
  // The same file as the patcher saves it.
  EXPECT_EQ(Saved(patcher), ups.File().bytes);
}

TEST(PatcherUps, WrongPatchCrcRefusesUnlessBypassed) {
  const SmallUps ups;
  // Flips one bit of the stored patch checksum and leaves the rest of the file valid.
  const Bytes file = ups.File(0x00010000).bytes;
  Patcher checked;
  EXPECT_EQ(Load(checked, file), Vud::CrcMismatch);
  EXPECT_TRUE(checked.Empty());

  Patcher bypassed(true);
  EXPECT_EQ(Load(bypassed, file), Vud::Success);
  EXPECT_FALSE(bypassed.Empty());
}

TEST(PatcherUps, SourceIsTestedBySizeAndCrc) {
  const SmallUps ups;
  struct Case {
    const char* name;
    Bytes source;
    bool bypass;
    Vud::Result result;
    // The stream form reads only the source size's worth of bytes.
    Vud::Result streamResult;
  } cases[] = {
      {"fitting source", ups.source, false, Vud::Success, Vud::Success},
      {"longer source", Of("ABCDE"), false, Vud::CrcMismatch, Vud::Success},
      {"other source", Of("ABCE"), false, Vud::CrcMismatch, Vud::CrcMismatch},
      {"other source bypassed", Of("ABCE"), true, Vud::Success, Vud::Success},
      {"short source", Of("ABC"), false, Vud::CorruptData, Vud::CorruptData},
      {"short source bypassed", Of("ABC"), true, Vud::CorruptData, Vud::CorruptData},
  };
  // The memory form is given five bytes for ABCDE and refuses them, while the stream form stops
  // after four. Bypassing excuses a wrong checksum but not a source that is too short.
  for (const Case& c : cases) {
    Patcher patcher(c.bypass);
    ASSERT_EQ(Load(patcher, ups.File().bytes), Vud::Success) << c.name;
    EXPECT_EQ(patcher.Test(c.source.data(), static_cast<std::uint32_t>(c.source.size())), c.result) << c.name;
    std::istringstream stream(Text(c.source));
    EXPECT_EQ(patcher.Test(stream), c.streamResult) << c.name;
    // The stream must be back at its start for the next reader. tellg gives -1 on a failed stream,
    // so the short source must not leave it in that state.
    EXPECT_EQ(stream.tellg(), 0) << c.name;
  }
}

TEST(PatcherUps, LoadAgainstASourceDropsAPatchThatDoesNotFit) {
  const SmallUps ups;
  std::istringstream patch(Text(ups.File().bytes));
  // As long as the real source, so the checksum and not the size rejects it.
  std::istringstream other("WXYZ");
  Patcher patcher;
  EXPECT_EQ(patcher.Load(patch, other), Vud::CrcMismatch);
  EXPECT_TRUE(patcher.Empty());
  EXPECT_EQ(other.tellg(), 0);

  std::istringstream again(Text(ups.File().bytes));
  std::istringstream fitting(Text(ups.source));
  EXPECT_EQ(patcher.Load(again, fitting), Vud::Success);
  EXPECT_FALSE(patcher.Empty());
}

TEST(PatcherUps, BlocksAreTestedAsOneSource) {
  const SmallUps ups;
  Patcher patcher;
  ASSERT_EQ(Load(patcher, ups.File().bytes), Vud::Success);
  // The empty block in the middle must neither end the walk nor change the checksum.
  const Patcher::Block fitting[] = {{ups.source.data(), 1}, {ups.source.data() + 1, 0}, {ups.source.data() + 1, 3}};
  EXPECT_EQ(patcher.Test(fitting, 3), Vud::Success);
  // The right bytes in the wrong order, CDAB, have the right size but another CRC.
  const Patcher::Block reversed[] = {{ups.source.data() + 2, 2}, {ups.source.data(), 2}};
  EXPECT_EQ(patcher.Test(reversed, 2), Vud::CrcMismatch);
  EXPECT_EQ(patcher.Test(fitting, 0), Vud::CorruptData);
}

TEST(PatcherUps, WindowBeyondTheTargetIsCopiedUnchanged) {
  const SmallUps ups;
  Patcher patcher;
  ASSERT_EQ(Load(patcher, ups.File().bytes), Vud::Success);
  // Not the source the patch was made for: Patch does not test it and just XORs what it gets.
  const Bytes source = Of("QRST");
  Bytes target(4, 0);
  EXPECT_FALSE(patcher.Patch(source.data(), target.data(), 4, 5));
  EXPECT_EQ(target, source);
  // A window across the target's end changes only what lies inside it.
  EXPECT_TRUE(patcher.Patch(source.data(), target.data(), 4, 3));
  // The window starts at byte 3, so Q and R meet the last two XOR bytes, while S and T lie past
  // the target size of 5.
  EXPECT_EQ(target, (Bytes{'Q' ^ 'D' ^ 'y', 'R' ^ 'E', 'S', 'T'}));
}

TEST(PatcherUps, CreateOfNothingIsEmpty) {
  Patcher patcher;
  EXPECT_EQ(patcher.Create(Patcher::UPS, nullptr, nullptr, 0), Vud::Success);
  EXPECT_TRUE(patcher.Empty());
  Patcher reloaded;
  // The saved file must hold more than its magic, since UPS1 alone is corrupt.
  ASSERT_EQ(Load(reloaded, Saved(patcher)), Vud::Success);
  EXPECT_TRUE(reloaded.Empty());
}

// Close gives the files a matching patch checksum, so the bad numbers are what gets them refused.
// The last row leaves it out, so the zero that ends its run falls within the final twelve bytes,
// where the three CRCs belong.
TEST(PatcherUps, HostileNumbersAreCorruptNotOutOfMemory) {
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"source size beyond 16 MiB", UpsFile().Number(0x1000001).Number(4).Close(0, 0).bytes},
      {"target size beyond 16 MiB", UpsFile().Number(4).Number(0x1000001).Close(0, 0).bytes},
      {"number of many bytes", [] {
         UpsFile file;
         // None of these bytes has the top bit that ends a number.
         file.bytes.insert(file.bytes.end(), 40, 0x00);
         return file.Close(0, 0).bytes;
       }()},
      {"skip beyond 16 MiB", UpsFile().Number(4).Number(4).Run(0x1000001, {1}).Close(0, 0).bytes},
      {"skips adding up beyond 16 MiB",
       UpsFile().Number(4).Number(4).Run(0xFFFFFF, {}).Run(0xFFFFFF, {}).Close(0, 0).bytes},
      {"XOR byte beyond the target", UpsFile().Number(4).Number(4).Run(3, {1, 2}).Close(0, 0).bytes},
      {"run into the trailer", UpsFile().Number(4).Number(4).Run(0, Bytes(20, 1)).bytes},
  };
  for (const Case& c : cases) {
    // Bypassing checksums must not relax the range checks.
    for (const bool bypass : {false, true}) {
      Patcher patcher(bypass);
      EXPECT_EQ(Load(patcher, c.file), Vud::CorruptData) << c.name << bypass;
      EXPECT_TRUE(patcher.Empty()) << c.name;
    }
  }
}

TEST(PatcherTruncated, EveryCutPatchIsRefusedAndPatchesNothing) {
  const Bytes source = Mixed(3000, 5);
  const Bytes target = Mixed(3000, 6);
  for (const Patcher::Type type : {Patcher::IPS, Patcher::UPS}) {
    Patcher created;
    ASSERT_EQ(created.Create(type, source.data(), target.data(), 3000), Vud::Success);
    const Bytes saved = Saved(created);

    // Cuts inside the last record (or anywhere in a UPS patch) must fail.
    const std::size_t firstCut = type == Patcher::IPS ? saved.size() - 5 : 5;
    // For IPS the cuts at 5 and 4 bytes from the end damage the last record, and those at 2 and 1
    // leave part of the end mark, which must not pass as a clean end.
    for (std::size_t cut = firstCut; cut < saved.size(); ++cut) {
      if (type == Patcher::IPS && cut == saved.size() - 3) continue;  // just the end mark missing
      Patcher patcher;
      const Vud::Result result = Load(patcher, Bytes(saved.begin(), saved.begin() + cut));
      EXPECT_TRUE(Vud::Failed(result)) << type << " cut " << cut;
      EXPECT_TRUE(patcher.Empty());
      EXPECT_EQ(Applied(patcher, source), source);
    }
  }
}

TEST(PatcherHostile, MangledPatchesNeverReachOutsideTheWindow) {
  const Bytes source = Mixed(600, 7);
  const Bytes target = Mixed(600, 8);
  std::uint32_t state = 99;
  for (const Patcher::Type type : {Patcher::IPS, Patcher::UPS}) {
    Patcher created;
    ASSERT_EQ(created.Create(type, source.data(), target.data(), 600), Vud::Success);
    const Bytes saved = Saved(created);
    for (int round = 0; round < 400; ++round) {
      Bytes mangled = saved;
      for (int changes = 0; changes < 4; ++changes) {
        state = state * 1103515245U + 12345U;
        // The first five bytes are spared so that the magic survives and the damage reaches the
        // record parsing.
        mangled[5 + (state >> 8) % (mangled.size() - 5)] = static_cast<std::uint8_t>(state >> 24);
      }
      // Checksums are bypassed, as nearly all damaged UPS patches would otherwise be refused
      // before Patch could run.
      Patcher patcher(true);
      if (Vud::Failed(Load(patcher, mangled))) continue;
      Bytes window = source;
      window.resize(64);
      // Offsets go up to 699, so some windows lie wholly past the 600 bytes. The outcome is not
      // compared, because damaged records may validly change any byte in the window.
      patcher.Patch(window.data(), window.data(), 64, (state >> 4) % 700);
      patcher.Test(source.data(), 600);
    }
  }
}

}  // namespace
