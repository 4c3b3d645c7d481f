/*
 * Checks the cartridge profile as plain data, without loading an image. The first tests cover the
 * defaults and the sums and battery queries that a board derives from its lists of chips. The rest
 * cover the hash, a CRC-32 paired with five SHA-1 words: how it orders, how it reads narrow and
 * wide hexadecimal text, how it writes text back and how it is computed from bytes. An all-zero
 * hash counts as empty, and the parsing tests use that to detect text that was refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "api/ZvrApiCartridge.hpp"

namespace {

using Vud::Api::Cartridge;
using Profile = Cartridge::Profile;
using Hash = Profile::Hash;

TEST(CartridgeProfile, DefaultsDescribeNothing) {
  const Profile profile;
  EXPECT_TRUE(!profile.hash);
  EXPECT_EQ(profile.dump.state, Profile::Dump::UNKNOWN);
  EXPECT_EQ(profile.game.controllers[0], Vud::Api::Input::PAD1);
  EXPECT_EQ(profile.game.controllers[1], Vud::Api::Input::PAD2);
  for (std::size_t port = 2; port < Profile::Game::NUM_CONTROLLER_PORTS; ++port)
    EXPECT_EQ(profile.game.controllers[port], Vud::Api::Input::UNCONNECTED);
  // Unset is 0xFFFF and not 0, because 0 is a real mapper number.
  EXPECT_EQ(profile.board.mapper, 0xFFFFu);
  EXPECT_EQ(profile.board.chrRam, 0u);
  EXPECT_TRUE(profile.board.prg.empty() && profile.board.chr.empty() && profile.board.wram.empty() &&
              profile.board.vram.empty() && profile.board.chips.empty());
  EXPECT_EQ(profile.board.GetPrg() + profile.board.GetChr() + profile.board.GetWram() + profile.board.GetVram(), 0u);
  EXPECT_FALSE(profile.board.HasBattery());
}

TEST(CartridgeProfile, BoardSumsAndBatteries) {
  Profile::Board board;
  board.prg.resize(2);
  board.prg[0].size = 0x8000;
  board.prg[1].size = 0x4000;
  board.wram.resize(2);
  board.wram[0].size = 0x2000;
  board.wram[1].size = 0x800;
  // The battery sits on the second chip, so a query that looked at the first one alone would miss
  // it.
  board.wram[1].battery = true;
  // 0x8000 and 0x4000 add up to 0xC000; the work RAM below gives 0x2000 + 0x800 = 0x2800.
  EXPECT_EQ(board.GetPrg(), 0xC000u);
  EXPECT_EQ(board.GetWram(), 0x2800u);
  EXPECT_TRUE(board.HasWramBattery());
  EXPECT_FALSE(board.HasMmcBattery());
  board.wram[1].battery = false;
  board.chips.resize(1);
  // A battery in a board chip counts apart from one in work RAM, but HasBattery must report it
  // too.
  board.chips[0].battery = true;
  EXPECT_TRUE(board.HasMmcBattery());
  EXPECT_TRUE(board.HasBattery());
}

TEST(CartridgeProfileHash, OrdersByCrcThenFirstDifferingWord) {
  // The two arrays differ in the third word, so the comparison must get past two equal ones.
  const std::uint32_t low[5] = {9, 9, 1, 0, 0};
  const std::uint32_t high[5] = {9, 9, 2, 0, 0};
  const std::uint32_t any[5] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  EXPECT_TRUE(Hash(low, 5) < Hash(high, 5));
  EXPECT_FALSE(Hash(high, 5) < Hash(low, 5));
  // The CRC is compared first: 4 sorts before 5 even though all the SHA-1 words on the left are at
  // their maximum.
  EXPECT_TRUE(Hash(any, 4) < Hash(low, 5));
  EXPECT_FALSE(Hash(low, 5) < Hash(low, 5));
  EXPECT_TRUE(Hash(low, 5) == Hash(low, 5));
  EXPECT_TRUE(Hash(low, 5) != Hash(high, 5));
  // The cast picks the word overload, since a bare nullptr would fit the text ones as well. Null
  // words count as zero, so the CRC alone decides whether the hash is empty.
  EXPECT_TRUE(!Hash(static_cast<const std::uint32_t*>(nullptr), 0));
  EXPECT_FALSE(!Hash(static_cast<const std::uint32_t*>(nullptr), 1));
}

TEST(CartridgeProfileHash, ReadsHexadecimalTexts) {
  const Hash upper("0123456789ABCDEF0123456789abcdef01234567", "DEADBEEF");
  const Hash lower(L"0123456789abcdef0123456789ABCDEF01234567", L"deadbeef");
  EXPECT_EQ(upper.GetCrc32(), 0xDEADBEEFu);
  EXPECT_TRUE(upper == lower);
  // Forty digits make five words of eight, with the first digit of a group as the highest.
  EXPECT_EQ(upper.GetSha1()[0], 0x01234567u);
  EXPECT_EQ(upper.GetSha1()[1], 0x89ABCDEFu);
  EXPECT_EQ(upper.GetSha1()[4], 0x01234567u);

  // One bad character in the third group leaves all of the SHA-1 zero; the CRC stays.
  const Hash bad("0123456789ABCDEF01234X6789ABCDEF01234567", "00000010");
  EXPECT_EQ(bad.GetCrc32(), 0x10u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bad.GetSha1()[i], 0u);

  EXPECT_EQ(Hash("", "").GetCrc32(), 0u);
  EXPECT_EQ(Hash(static_cast<const char*>(nullptr), "1234").GetCrc32(), 0u);  // short text fails at its end
  // Reading stops after eight digits, so the trailing FF is ignored.
  EXPECT_EQ(Hash(static_cast<const char*>(nullptr), "12345678FF").GetCrc32(), 0x12345678u);

  std::uint32_t word = 7;
  // The fault is in the last digit, after seven good ones. The target must keep its 7, so no
  // partly read value may be stored.
  EXPECT_FALSE(Hash::Set(word, "1234567G"));
  EXPECT_EQ(word, 7u);
}

// Wide database texts take a path of their own: every character next to a digit range, and
// codes that only look like a digit in their low byte, fail at every place in a word.
TEST(CartridgeProfileHash, WideTextsFailAtEveryNonDigitInAnyPlace) {
  const wchar_t digits[] = L"0123456789abcdefABCDEF0123456789ABCDEF12";
  const Hash good(digits, L"89abcdef");
  EXPECT_EQ(good.GetSha1()[2], 0xABCDEF01u);
  EXPECT_EQ(good.GetSha1()[4], 0xABCDEF12u);
  EXPECT_EQ(good.GetCrc32(), 0x89ABCDEFu);

  // The first six are the direct neighbours of 0-9, A-F and a-f. 0xB0, 0xC1 and 0xE6 are digits
  // with bit 7 set, and 0x130 or 0x10041 end in the byte of '0' or 'A'. The last two have the top
  // bit set.
  const wchar_t nonDigits[] = {L'/', L':', L'@', L'G', L'`', L'g', L' ', 0x7F, 0x80, 0xB0, 0xC1, 0xE6,
                               0x130, 0xFF30, 0x10041, 0x7FFFFF61, static_cast<wchar_t>(-1),
                               static_cast<wchar_t>(0x80000030)};
  for (const wchar_t c : nonDigits) {
    for (std::size_t place = 0; place < 40; ++place) {
      wchar_t sha1[41];
      std::copy(digits, digits + 41, sha1);
      sha1[place] = c;
      wchar_t crc[] = L"89abcdef";
      // The CRC has eight places, so the bad character cycles through them: place 13 spoils SHA-1
      // digit 13 and CRC digit 5.
      crc[place % 8] = c;
      const Hash hash(sha1, crc);
      // The hash is empty only if both texts were refused, and one bad digit must clear all five
      // SHA-1 words.
      EXPECT_TRUE(!hash) << "code " << static_cast<long>(c) << " at " << place;
    }
  }

  // Every text shorter than its digits fails at its end; longer ones are read up to them.
  for (std::size_t length = 1; length < 40; ++length) {
    std::wstring text(digits, length);
    // The remainder gives the CRC 0 to 7 digits, always too few; at length 8 it is empty.
    EXPECT_TRUE(!Hash(text.c_str(), text.substr(0, length % 8).c_str())) << "length " << length;
  }
  EXPECT_TRUE(Hash(L"0123456789abcdefABCDEF0123456789ABCDEF12FF", L"89abcdef0") == good);
}

TEST(CartridgeProfileHash, WritesEightDigitsPerWordWithLeadingZeros) {
  // Small values and a zero word show whether the padding is kept: 0xABCDEF must come out as
  // 00ABCDEF.
  const std::uint32_t words[5] = {0x1, 0xABCDEF, 0, 0xFFFFFFFF, 0x10};
  const Hash hash(words, 0x00012345);
  // Both buffers are zeroed and have one place more than the digits, for the end of the string.
  char crc[9] = {};
  char sha1[41] = {};
  hash.Get(sha1, crc);
  EXPECT_STREQ(crc, "00012345");
  EXPECT_STREQ(sha1, "0000000100ABCDEF00000000FFFFFFFF00000010");
  // A null buffer skips the SHA-1 part. The text from the first call is still in place, so the
  // next line can read both back.
  hash.Get(nullptr, crc);
  EXPECT_TRUE(Hash(sha1, crc) == hash);
}

TEST(CartridgeProfileHash, ComputesCrcAndSha1) {
  Hash hash;
  // "abc" is a published SHA-1 test input. The length 3 leaves out the closing zero, and the first
  // and last words are compared.
  hash.Compute("abc", 3);
  EXPECT_EQ(hash.GetCrc32(), 0x352441C2u);
  EXPECT_EQ(hash.GetSha1()[0], 0xA9993E36u);
  EXPECT_EQ(hash.GetSha1()[4], 0x9CD0D89Du);
}

}  // namespace
