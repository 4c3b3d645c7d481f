/*
 * Checks that MemoryStream reads and seeks like a standard stream inside its block and fails
 * beyond either end.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ZvrMemoryStream.hpp"

using Vud::Core::MemoryStream;

TEST(MemoryStream, ReadsAndSeeksWithinTheBlockOnly) {
  const std::string block = "0123456789";
  MemoryStream stream(block.data(), block.size());
  char got[4] = {};
  ASSERT_TRUE(stream.read(got, 3));
  EXPECT_EQ(std::string(got, 3), "012");
  EXPECT_EQ(stream.tellg(), 3);
  ASSERT_TRUE(stream.seekg(-2, std::ios::end));
  EXPECT_EQ(stream.peek(), '8');
  // peek left the position at 8, so one back is 7.
  ASSERT_TRUE(stream.seekg(-1, std::ios::cur));
  EXPECT_EQ(stream.get(), '7');
  ASSERT_TRUE(stream.seekg(0, std::ios::end));
  EXPECT_EQ(stream.tellg(), 10);
  EXPECT_FALSE(stream.read(got, 1));
  EXPECT_EQ(stream.gcount(), 0);

  // Position 10, the end, was allowed; 11 isn't. Each failure sticks until cleared.
  stream.clear();
  EXPECT_FALSE(stream.seekg(11));
  stream.clear();
  EXPECT_FALSE(stream.seekg(-1, std::ios::beg));
  stream.clear();
  ASSERT_TRUE(stream.seekg(4));
  EXPECT_EQ(stream.get(), '4');
}
