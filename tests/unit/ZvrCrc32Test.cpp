#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/ZvrCrc32.hpp"

using Vud::Core::Crc32;

TEST(Crc32, StandardCheckValue) {
  EXPECT_EQ(Crc32::Compute("123456789", 9), 0xCBF43926U);
  EXPECT_EQ(Crc32::Compute("", 0), 0U);
}

TEST(Crc32, ChainedPiecesEqualOneShot) {
  const char* text = "The quick brown fox jumps over the lazy dog";
  const std::size_t length = std::strlen(text);
  const std::uint32_t whole = Crc32::Compute(text, length);
  EXPECT_EQ(whole, 0x414FA339U);
  EXPECT_EQ(Crc32::Compute(text + 10, length - 10, Crc32::Compute(text, 10)), whole);
  std::uint32_t byteWise = 0;
  for (std::size_t i = 0; i < length; ++i) byteWise = Crc32::Compute(static_cast<std::uint8_t>(text[i]), byteWise);
  EXPECT_EQ(byteWise, whole);
}

// Long runs take a folding path of their own where the processor has one: every length around
// its steps of 16 and 64 bytes, from unaligned starts and with a running CRC, agrees with the
// definition taken one bit at a time.
TEST(Crc32, EveryLengthAgreesWithTheBitwiseDefinition) {
  const auto bitwise = [](const std::uint8_t* bytes, std::size_t length, std::uint32_t crc) {
    crc = ~crc;
    for (std::size_t i = 0; i < length; ++i) {
      crc ^= bytes[i];
      for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320U : 0);
    }
    return ~crc;
  };
  std::vector<std::uint8_t> bytes(20000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + (i >> 8) * 7);
  for (std::size_t length = 0; length <= 260; ++length) {
    for (const std::size_t start : {0, 1, 7}) {
      for (const std::uint32_t crc : {0x00000000U, 0xFFFFFFFFU, 0x9ABCDEF0U}) {
        EXPECT_EQ(Crc32::Compute(bytes.data() + start, length, crc), bitwise(bytes.data() + start, length, crc))
            << "length " << length << " from " << start;
      }
    }
  }
  const std::size_t whole = bytes.size() - 3;
  EXPECT_EQ(Crc32::Compute(bytes.data() + 3, whole), bitwise(bytes.data() + 3, whole, 0));
}
