// The 6502 test kit: ca65 sources become program blocks and cartridge images.
#include <gtest/gtest.h>

#include "ZvrFileBytes.hpp"

using Zvr::Tools::ReadFileBytes;

TEST(FixtureKit, AssemblesProgramBlockWithVectors) {
  const auto block = ReadFileBytes(ZVR_FIXTURE_DIR "/smoke.bin");
  ASSERT_EQ(block.size(), 32768U + 8192U);
  EXPECT_EQ(block[0], 0xA9);  // lda #$42 at $8000
  EXPECT_EQ(block[1], 0x42);
  EXPECT_EQ(block[0x7FFC], 0x00);  // reset vector -> $8000
  EXPECT_EQ(block[0x7FFD], 0x80);
}

TEST(FixtureKit, WrapsBlockIntoImageWithHeader) {
  const auto image = ReadFileBytes(ZVR_FIXTURE_DIR "/smoke.vud");
  ASSERT_EQ(image.size(), 16U + 32768U + 8192U);
  EXPECT_EQ(std::string(image.begin(), image.begin() + 4), std::string("VUD\x1A"));
  EXPECT_EQ(image[4], 2);  // 2 x 16 KB of PRG
  EXPECT_EQ(image[5], 1);  // 1 x 8 KB of CHR
  EXPECT_EQ(image[16], 0xA9);
}
