/*
 * Checks In and Out over standard streams: little-endian integers, relative seeks, skips, the end
 * of the data and trimmed text fields. The tests hand a stream over by pointer and then call in
 * sequence, so an expected value depends on the position the calls before it left. Failing calls
 * run in a lambda under ResultOf, which turns the outcome into a value to compare with
 * CorruptData.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "core/ZvrResult.hpp"
#include "core/ZvrStream.hpp"
#include "tests/unit/ZvrStateHarness.hpp"

using Vud::Core::Vector;
using Vud::Core::Stream::In;
using Vud::Core::Stream::Out;

using ZvrTest::Bytes;
using ZvrTest::ResultOf;

TEST(StreamIn, ReadsLittleEndian) {
  std::istringstream data(Bytes({0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45,
                                 0x23, 0x01, 0xAA, 0xBB}));
  In in(&data);
  EXPECT_EQ(in.Read8(), 0x01);
  EXPECT_EQ(in.Read16(), 0x1234);
  EXPECT_EQ(in.Read32(), 0x12345678U);
  EXPECT_EQ(in.Read64(), 0x0123456789ABCDEFULL);
  std::uint8_t raw[2];
  in.Read(raw, 2);
  EXPECT_EQ(raw[0], 0xAA);
  EXPECT_EQ(raw[1], 0xBB);
  EXPECT_TRUE(in.Eof());
}

TEST(StreamIn, FailuresAreCorruptData) {
  std::istringstream data(Bytes({1, 2, 3}));
  In in(&data);
  EXPECT_EQ(ResultOf([&] { in.Read32(); }), Vud::CorruptData);
  std::istringstream empty;
  In none(&empty);
  EXPECT_EQ(ResultOf([&] { none.Read8(); }), Vud::CorruptData);
  std::istringstream two(Bytes({1, 2}));
  In skip(&two);
  EXPECT_EQ(ResultOf([&] { skip.Skip(3); }), Vud::CorruptData);
  std::istringstream four(Bytes({1, 2, 3, 4}));
  In seek(&four);
  EXPECT_EQ(ResultOf([&] { seek.Seek(-1); }), Vud::CorruptData);
}

// A file stream seeks past its end without complaint; skipping must still notice.
TEST(StreamIn, SkipPastTheEndOfAFile) {
  const std::string path = testing::TempDir() + "zvr_stream_skip.bin";
  // The unnamed stream closes at the end of this statement, so the four bytes are in the file
  // before it is opened for reading.
  std::ofstream(path, std::ios::binary) << Bytes({1, 2, 3, 4});
  std::ifstream file(path, std::ios::binary);
  In in(&file);
  in.Skip(3);
  EXPECT_EQ(in.Read8(), 4);
  // All four bytes are read by now, so the position is the end. The count needs more than 32 bits
  // and would shrink to 1 if it were cut.
  EXPECT_EQ(ResultOf([&] { in.Skip(0x100000001ULL); }), Vud::CorruptData);
  file.close();
  std::remove(path.c_str());
}

TEST(StreamIn, SafeRead8AtTheEnd) {
  std::istringstream data(Bytes({0xFF}));
  In in(&data);
  EXPECT_EQ(in.SafeRead8(), 0xFFU);
  // The end marker is wider than a byte, which keeps it apart from a real 0xFF, and it repeats
  // without an error.
  EXPECT_EQ(in.SafeRead8(), 0xFFFFFFFFU);
  EXPECT_EQ(in.SafeRead8(), 0xFFFFFFFFU);
}

TEST(StreamIn, PeekSeekSkipAndLength) {
  std::istringstream data(Bytes({0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
  In in(&data);
  EXPECT_EQ(in.Length(), 6u);
  EXPECT_EQ(in.Peek32(), 0x44332211U);
  EXPECT_EQ(in.Read8(), 0x11);
  // From offset 1 this goes to 3 and leaves three bytes, as Length counts from the position. Going
  // back 2 gives offset 1 again, the read moves to 2 and the skip to 5, the last byte.
  in.Seek(2);
  EXPECT_EQ(in.Length(), 3u);
  in.Seek(-2);
  EXPECT_EQ(in.Read8(), 0x22);
  in.Skip(3);
  EXPECT_FALSE(in.Eof());
  EXPECT_EQ(in.Read8(), 0x66);
  EXPECT_TRUE(in.Eof());
  EXPECT_EQ(in.SafeRead8(), 0xFFFFFFFFU);
  // A seek recovers from the failed read at the end.
  in.Seek(-2);
  EXPECT_EQ(in.Length(), 2u);
  EXPECT_EQ(in.Read16(), 0x6655);
}

TEST(StreamIn, AsciiToC) {
  struct Case {
    const char* field;
    std::size_t width;
    const char* kept;
  };
  const Case cases[] = {
      {"  AB\tC  ", 8, "ABC"},
      {"        ", 8, ""},
      {"ABC\0DEFG", 8, "ABC"},
      {"  A B   ", 8, "A B"},
      {"\x07" "A\x0D\x0A", 4, "A"},
      {"\x06" "A\x0E\x7F", 4, "\x06" "A\x0E\x7F"},
      {"\xE9t\xE9", 3, "\xE9t\xE9"},
      {" \tA", 3, "A"},
      {"ABCDEFGH", 8, "ABCDEFGH"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    // One byte more than the widest field; the 'z' behind the field shows a write past its width.
    char dst[9];
    std::memset(dst, 'z', sizeof dst);
    const std::size_t kept = In::AsciiToC(dst, c.field, c.width);
    const std::size_t expected = std::strlen(c.kept);
    EXPECT_EQ(kept, expected) << c.field;
    EXPECT_EQ(std::string(dst, kept), std::string(c.kept)) << c.field;
    for (std::size_t i = kept; i < c.width; ++i) EXPECT_EQ(dst[i], '\0') << c.field << " at " << i;
    EXPECT_EQ(dst[c.width], 'z') << "wrote past the field: " << c.field;
  }
}

TEST(StreamIn, TextFields) {
  std::istringstream data(std::string("  AB\tC  ", 8) + std::string(" name \t\0tail", 12));
  // The fixed field takes 8 bytes, and the next read takes 8 more, up to and including the zero.
  // The 4 bytes of "tail" have no zero, so the third read fails.
  In in(&data);
  char field[8];
  EXPECT_EQ(in.Read(field, sizeof field), 3u);
  EXPECT_EQ(std::string(field, 3), "ABC");
  Vector<char> text;
  // Outer spaces go before the control codes, so the space ahead of the tab stays.
  EXPECT_EQ(in.Read(text), 8u);
  ASSERT_EQ(text.Size(), 6u);
  EXPECT_STREQ(text.Begin(), "name ");
  EXPECT_EQ(ResultOf([&] { in.Read(text); }), Vud::CorruptData);
}

TEST(StreamOut, WritesLittleEndianAndSeeks) {
  std::ostringstream data;
  Out out(&data);
  out.Write8(0x01);
  out.Write16(0x1234);
  out.Write32(0xDEADBEEFU);
  out.Write64(0x0123456789ABCDEFULL);
  const std::uint8_t raw[] = {0xAA, 0xBB};
  out.Write(raw, 2);
  // 17 bytes are written, so this goes to offset 11 and the next write replaces 0x67. From 12,
  // five forward is the end again, where 0x77 is appended.
  out.Seek(-6);
  out.Write8(0x99);
  out.Seek(5);
  out.Write8(0x77);
  EXPECT_EQ(data.str(), Bytes({0x01, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 0xEF, 0xCD, 0xAB, 0x89, 0x99, 0x45, 0x23,
                               0x01, 0xAA, 0xBB, 0x77}));
}

TEST(StreamOut, FailuresAreCorruptData) {
  // A stream without a buffer is in a failed state from the start, so even a seek by 0 reports it.
  std::ostream broken(nullptr);
  Out out(&broken);
  EXPECT_EQ(ResultOf([&] { out.Write8(1); }), Vud::CorruptData);
  EXPECT_EQ(ResultOf([&] { out.Seek(0); }), Vud::CorruptData);
  std::ostringstream data;
  Out start(&data);
  EXPECT_EQ(ResultOf([&] { start.Seek(-1); }), Vud::CorruptData);
}
