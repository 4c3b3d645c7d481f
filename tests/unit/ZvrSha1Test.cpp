/*
 * Checks SHA-1 against fixed digests and checks that a running key can be fed, read, cleared and
 * compared in any split. OneShot hashes a buffer through a fresh key and serves as the reference,
 * while Pattern makes repeatable input for the longer cases. The other tests drive Compute
 * directly on keys that stay alive between calls, so they depend on the bytes being hashed in the
 * order of the calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/ZvrSha1.hpp"

using Vud::Core::Sha1;

namespace {

const Sha1::Digest kAbc = {0xA9993E36U, 0x4706816AU, 0xBA3E2571U, 0x7850C26CU, 0x9CD0D89DU};
const Sha1::Digest k448Bits = {0x84983E44U, 0x1C3BD26EU, 0xBAAE4AA1U, 0xF95129E5U, 0xE54670F1U};
const char* const k448Text = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

Sha1::Digest OneShot(const void* data, std::size_t length) {
  Sha1::Key key;
  Sha1::Compute(key, data, length);
  return key.GetDigest();
}

// Byte i is i * 7 + 3 modulo 256: 3, 10, 17 and so on, with i = 37 giving 262, stored as 6. The
// digests below belong to this formula, so changing it invalidates them.
std::vector<std::uint8_t> Pattern(std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

}  // namespace

TEST(Sha1, StandardVectors) {
  EXPECT_EQ(OneShot("abc", 3), kAbc);
  EXPECT_EQ(OneShot(k448Text, std::strlen(k448Text)), k448Bits);
  const std::string million(1000000, 'a');
  EXPECT_EQ(OneShot(million.data(), million.size()),
            (Sha1::Digest{0x34AA973CU, 0xD4C4DAA4U, 0xF61EEB2BU, 0xDBAD2731U, 0x6534016FU}));
}

// Lengths around the padding boundaries: the bit count fits the last block or needs another.
TEST(Sha1, PaddingBoundaries) {
  struct Case {
    std::size_t length;
    Sha1::Digest digest;
  };
  // SHA-1 adds one marker byte and an eight-byte bit count, then fills up to a multiple of 64. So
  // 55 + 9 = 64 still fits one block and 56 needs a second; 119 + 9 = 128 fits two and 120 needs a
  // third.
  const Case cases[] = {
      {0, {0xDA39A3EEU, 0x5E6B4B0DU, 0x3255BFEFU, 0x95601890U, 0xAFD80709U}},
      {1, {0x9842926AU, 0xF7CA0A8CU, 0xCA12604FU, 0x945414F0U, 0x7B01E13DU}},
      {55, {0xDDF57317U, 0xEF34BFEEU, 0x3B6DF83DU, 0x35909893U, 0x0EB278BCU}},
      {56, {0xA0D492BBU, 0x0FC889D0U, 0xECA3BC13U, 0x7066AB6FU, 0x4F74F369U}},
      {57, {0x11A02DCFU, 0x95859677U, 0xA62E7502U, 0x4067C22BU, 0x165D890FU}},
      {63, {0xC5585674U, 0x9BEF509BU, 0xDFE6BFEBU, 0xFC7BF4E7U, 0x93E82132U}},
      {64, {0xBEDE92BEU, 0x29C3874EU, 0x1B54DDC7U, 0x7988D606U, 0xFC857A8EU}},
      {65, {0xB05A8052U, 0x2B053D6DU, 0xC7E0A517U, 0xD0E70212U, 0xC7DAD11FU}},
      {119, {0x504E2737U, 0x6A6E0F0DU, 0xBA8295B8U, 0x5CB25DC4U, 0xDFA17D23U}},
      {120, {0x82134B02U, 0xFB3F7024U, 0x91BE9BEDU, 0x581EEAB5U, 0x9334ACB2U}},
      {128, {0xA09133E6U, 0x730FFE89U, 0x9EFB7020U, 0x4CB5646CU, 0xD5DC24EEU}},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> bytes = Pattern(c.length);
    EXPECT_EQ(OneShot(bytes.data(), bytes.size()), c.digest) << "length " << c.length;
  }
}

TEST(Sha1, DigestReadMidwayKeepsRunning) {
  Sha1::Key key;
  Sha1::Compute(key, "abc", 3);
  // Reading the digest must leave no padding in the key, or the "def" added next would not
  // continue "abc".
  EXPECT_EQ(key.GetDigest(), kAbc);
  Sha1::Compute(key, "def", 3);
  EXPECT_EQ(key.GetDigest(), (Sha1::Digest{0x1F8AC10FU, 0x23C5B5BCU, 0x1167BDA8U, 0x4B833E5CU, 0x057A77D2U}));

  Sha1::Key long448;
  Sha1::Compute(long448, k448Text, 3);
  EXPECT_EQ(long448.GetDigest(), kAbc);
  Sha1::Compute(long448, k448Text + 3, std::strlen(k448Text) - 3);
  EXPECT_EQ(long448.GetDigest(), k448Bits);
}

TEST(Sha1, PiecesOfEverySizeEqualOneShot) {
  const std::vector<std::uint8_t> bytes = Pattern(1000);
  const Sha1::Digest whole = {0x4231A8A5U, 0x0A10FA97U, 0x58DB8EC7U, 0x1FDEF855U, 0xB751048AU};
  ASSERT_EQ(OneShot(bytes.data(), bytes.size()), whole);
  for (std::size_t piece : {1u, 3u, 63u, 64u, 65u, 200u}) {
    Sha1::Key key;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      // The last piece is cut to what remains: pieces of 63 make 15 full ones, 945 bytes, and a
      // last one of 55.
      Sha1::Compute(key, bytes.data() + at, std::min(piece, bytes.size() - at));
      // The value is dropped on purpose; the read itself must not disturb the pieces that follow.
      key.GetDigest();
    }
    EXPECT_EQ(key.GetDigest(), whole) << "pieces of " << piece;
    EXPECT_EQ(key.Count(), bytes.size());
  }
}

TEST(Sha1, EmptyAddChangesNothing) {
  Sha1::Key key;
  Sha1::Compute(key, "abc", 3);
  const Sha1::Digest before = key.GetDigest();
  Sha1::Compute(key, nullptr, 0);
  EXPECT_EQ(key.GetDigest(), before);
  EXPECT_EQ(key.Count(), 3u);
}

TEST(Sha1, ClearAndCompare) {
  Sha1::Key a;
  Sha1::Key b;
  EXPECT_TRUE(a == b);
  Sha1::Compute(a, "abc", 3);
  EXPECT_TRUE(a != b);
  // Split differently from a, yet equal: comparison depends on the bytes hashed, not on the calls
  // that brought them.
  Sha1::Compute(b, "ab", 2);
  Sha1::Compute(b, "c", 1);
  EXPECT_TRUE(a == b);
  a.Clear();
  EXPECT_EQ(a.Count(), 0u);
  EXPECT_EQ(a.GetDigest(), OneShot(nullptr, 0));
}
