#include <gtest/gtest.h>

#include <cstring>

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
