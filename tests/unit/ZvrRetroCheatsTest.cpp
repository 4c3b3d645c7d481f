// The frontend's cheat text as the libretro core reads it.
#ifdef ZVR_CORE_PATH

#include <gtest/gtest.h>

#include <string>

#include "frontend/ZvrRetroCheats.hpp"

namespace {

using Vud::Api::Cheats;
using Vud::Retro::CheatText;

// The fields of one parsed code. For a code without a compare part, compare is expected to be 0
// and useCompare false.
struct Expected {
  unsigned address, value, compare;
  bool useCompare;
};

void ExpectCodes(const char* text, std::initializer_list<Expected> expected) {
  SCOPED_TRACE(text ? text : "(null)");
  const auto codes = CheatText::Parse(text);
  // The count is asserted before the walk, since the iterator over the expected codes has no end
  // check of its own.
  ASSERT_EQ(codes.size(), expected.size());
  auto want = expected.begin();
  for (const Cheats::Code& code : codes) {
    EXPECT_EQ(code.address, want->address);
    EXPECT_EQ(code.value, want->value);
    EXPECT_EQ(code.compare, want->compare);
    EXPECT_EQ(code.useCompare, want->useCompare);
    ++want;
  }
}

TEST(RetroCheatText, ReadsPlainAndCompareCodesInAnyOrder) {
  ExpectCodes("0300:FF+0301?10:20", {{0x0300, 0xFF, 0, false}, {0x0301, 0x20, 0x10, true}});
  ExpectCodes("0301?10:20+0300:FF", {{0x0301, 0x20, 0x10, true}, {0x0300, 0xFF, 0, false}});
}

TEST(RetroCheatText, SplitsAtEverySeparatorAndRunsOfThem) {
  // Space, comma, semicolon, dot, underscore and plus all separate codes, and a run of them, also
  // at either end, yields no empty code.
  ExpectCodes("  0001:01,,0002:02;0003:03..0004:04__0005:05 +", {{1, 1, 0, false},
                                                               {2, 2, 0, false},
                                                               {3, 3, 0, false},
                                                               {4, 4, 0, false},
                                                               {5, 5, 0, false}});
}

TEST(RetroCheatText, ReadsFieldsAsLooseHexadecimalAndRefusesFieldsWithoutDigits) {
  // A field stops at its first non-digit.
  ExpectCodes("12zz:1g", {{0x12, 1, 0, false}});
  ExpectCodes("abcd:eF", {{0xABCD, 0xEF, 0, false}});
  // Each piece lacks digits in one field: the value, the address, the compare value, and last a
  // value starting with a minus sign, which is no hexadecimal digit.
  ExpectCodes("12zz:g1+zzzz:01+0300?xx:01+0300?01:-x", {});
}

TEST(RetroCheatText, TriesGameGenieThenProActionRocky) {
  Cheats::Code code;
  code.address = 0x9123;
  code.value = 0x45;
  code.compare = 0x12;
  code.useCompare = true;
  // Zeroed, with room for eight characters and the terminator that std::string relies on below.
  char genie[9] = {};
  ASSERT_EQ(Cheats::GameGenieEncode(code, genie), Vud::Success);
  char rocky[9] = {};
  ASSERT_EQ(Cheats::ProActionRockyEncode(code, rocky), Vud::Success);
  // Both encodings stand for the same code, so both results must match it, while the third word
  // fits no format and is dropped.
  const auto codes = CheatText::Parse((std::string(genie) + "+" + rocky + "+NOTACODE").c_str());
  ASSERT_EQ(codes.size(), 2u);
  for (const Cheats::Code& found : codes) {
    EXPECT_EQ(found.address, 0x9123);
    EXPECT_EQ(found.value, 0x45);
    EXPECT_EQ(found.compare, 0x12);
    EXPECT_TRUE(found.useCompare);
  }
}

TEST(RetroCheatText, ReadsOnlyTheFirst255Characters) {
  // 248 separators and the seven characters of the code make exactly 255.
  std::string text(248, '+');
  text += "0300:FF";  // characters 248..254: still read
  EXPECT_EQ(CheatText::Parse(text.c_str()).size(), 1u);
  text.insert(0, "+");  // the code's last character is now the 256th
  const auto codes = CheatText::Parse(text.c_str());
  // Cut after 255 characters the text ends in "0300:F", which may still parse with the value 0x0F;
  // the test accepts that and rejects just the full code.
  EXPECT_TRUE(codes.empty() || codes[0].address != 0x0300 || codes[0].value != 0xFF);
  EXPECT_TRUE(CheatText::Parse(nullptr).empty());
}

}  // namespace

#endif
