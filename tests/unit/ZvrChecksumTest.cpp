/*
 * Feeds one sentence to the checksum whole, in pieces and byte by byte, and expects the same
 * result each time. The running CRC is carried from one Compute call to the next, so only the
 * order of the bytes matters, not where the blocks are cut. Clear and Recompute drop that running
 * state.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/ZvrChecksum.hpp"
#include "core/ZvrCrc32.hpp"

using Vud::Core::Checksum;

namespace {
const char kText[] = "The quick brown fox jumps over the lazy dog";
// Leaves out the terminating zero, which would change the CRC.
const std::size_t kLength = sizeof kText - 1;
}  // namespace

TEST(Checksum, BlocksInTurnEqualTheirConcatenation) {
  // Splits at 0 and at kLength make one of the two blocks empty, which must not disturb the sum.
  for (std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{10}, kLength}) {
    Checksum pieces;
    pieces.Compute(kText, split);
    pieces.Compute(kText + split, kLength - split);
    const Checksum whole(kText, kLength);
    EXPECT_TRUE(pieces == whole) << "split at " << split;
    EXPECT_EQ(pieces.GetCrc(), 0x414FA339U);
  }
}

TEST(Checksum, DifferentDataDiffers) {
  const Checksum a(kText, kLength);
  Checksum b(kText, kLength);
  EXPECT_FALSE(a != b);
  b.Compute("x", 1);
  EXPECT_TRUE(a != b);
  b.Recompute(kText, kLength);
  EXPECT_TRUE(a == b);
}

TEST(Checksum, EmptyUntilSomethingIsAdded) {
  Checksum sum;
  EXPECT_TRUE(!sum);
  // A block of length zero does not count as data, so the sum still reports itself empty.
  sum.Compute(kText, 0);
  EXPECT_TRUE(!sum);
  sum.Compute(kText, 1);
  EXPECT_FALSE(!sum);
  sum.Clear();
  EXPECT_TRUE(!sum);
  EXPECT_TRUE(sum == Checksum());
}

// Runs of eight bytes take a faster path than the tail; every length and start must agree
// with the CRC fed one byte at a time.
TEST(Checksum, CrcOfAnyRunEqualsTheByteWiseCrc) {
  EXPECT_EQ(Vud::Core::Crc32::Compute("123456789", 9), 0xCBF43926U);
  // Nine starts cover each offset within a group of eight bytes, and one more. The nonzero seed
  // shows that both paths take up an earlier CRC.
  for (std::size_t start = 0; start < 9; ++start) {
    for (std::size_t length = 0; start + length <= kLength; ++length) {
      std::uint32_t byteWise = 0x12345678U;
      for (std::size_t i = 0; i < length; ++i)
        byteWise = Vud::Core::Crc32::Compute(static_cast<std::uint8_t>(kText[start + i]), byteWise);
      EXPECT_EQ(Vud::Core::Crc32::Compute(kText + start, length, 0x12345678U), byteWise)
          << "start " << start << ", length " << length;
    }
  }
}
