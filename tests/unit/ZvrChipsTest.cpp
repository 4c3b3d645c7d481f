/*
 * Checks the case-blind string comparison and the two containers that rest on it: numbered text
 * properties, and a list of chips that carry such properties for pins and samples. Looking up a
 * missing property gives an empty string, and looking up a missing chip gives null. Copies share
 * nothing with their source, and assignment empties the target before it takes over the new
 * content.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/ZvrChips.hpp"
#include "core/ZvrProperties.hpp"

using Vud::Core::Chips;
using Vud::Core::Properties;
using Vud::Core::StringCompare;

TEST(StringCompare, FoldsOnlyLettersAndOrdersBySignedValue) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    int expected;
  };
  // Letters fold to upper case: z becomes $5A, which is below the underscore's $5F, so the
  // underscore sorts after it. Folding to lower case would turn that result round. A string that
  // is a prefix of the other sorts first.
  const Case cases[] = {
      {L"A", L"a", 0},        {L"mmc1b3", L"MMC1B3", 0}, {L"A_", L"Az", 1},  {L"_", L"z", 1},
      {L"_", L"Z", 1},        {L"@", L"a", -1},          {L"MMC1B", L"MMC1B3", -1},
      {L"MMC1B3", L"MMC1B", 1}, {L"", L"", 0},           {L"\u00E9", L"\u00C9", 1},  // only a-z fold
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringCompare(c.a, c.b), c.expected) << "'" << c.a << "' vs '" << c.b << "'";
    EXPECT_EQ(StringCompare(c.b, c.a), -c.expected) << "'" << c.b << "' vs '" << c.a << "'";
  }
}

TEST(StringCompare, CountAndNarrowForms) {
  // The extra parentheses keep the comma of the template arguments from splitting the macro's
  // arguments. Three characters cover only PRG; five reach A against B and give -1.
  EXPECT_EQ((StringCompare<wchar_t, wchar_t>(L"PRG A1", L"prg B2", 3)), 0);
  EXPECT_EQ((StringCompare<wchar_t, wchar_t>(L"PRG A1", L"prg B2", 5)), -1);
  EXPECT_EQ((StringCompare<wchar_t, wchar_t>(L"ab", L"AB\0C", 4)), 0);  // stops at the zero
  EXPECT_EQ(StringCompare("konami vrc iv", L"Konami VRC IV"), 0);
  EXPECT_EQ(StringCompare("X1-005", L"X1-017"), -1);
  // Where char is signed, this byte is negative and has to be widened as unsigned to equal $E9.
  EXPECT_EQ(StringCompare("\xE9", L"\u00E9"), 0);  // bytes are Latin-1
}

TEST(Properties, UnwrittenKeysReadEmpty) {
  Properties properties;
  EXPECT_TRUE(!properties);
  EXPECT_STREQ(*properties[7], L"");
  const Properties& view = properties;
  EXPECT_STREQ(*view[7], L"");
  EXPECT_TRUE(view[7] == L"");
  EXPECT_TRUE(!properties) << "reading creates nothing";
  // A null container is a valid argument and reads like one without the key.
  EXPECT_STREQ(Properties::Find(nullptr, 1).c_str(), L"");
}

TEST(Properties, LaterWriteReplacesAndComparisonIgnoresCase) {
  Properties properties;
  properties[3] = L"PRG A1";
  properties[3] = L"CHR A10";
  EXPECT_FALSE(!properties);
  EXPECT_STREQ(*properties[3], L"CHR A10");
  EXPECT_TRUE(properties[3] == L"chr a10");
  EXPECT_TRUE(properties[3] != L"CHR A1");
  // A writable proxy converts to a read-only one that still sees the stored text.
  const Properties::ConstProxy fromProxy(properties[3]);
  EXPECT_TRUE(fromProxy == L"CHR A10");
  EXPECT_EQ(properties.GetContainer()->size(), 1U);
}

TEST(Properties, CopiesAreDeep) {
  Properties original;
  original[1] = L"moepro.wav";
  Properties copy(original);
  copy[1] = L"changed";
  copy[2] = L"added";
  EXPECT_STREQ(*original[1], L"moepro.wav");
  EXPECT_STREQ(*original[2], L"");

  Properties assigned;
  assigned[9] = L"old";
  assigned = original;
  EXPECT_STREQ(*assigned[9], L"") << "assignment clears first";
  EXPECT_STREQ(*assigned[1], L"moepro.wav");

  // Because assignment clears its target first, assigning an object to itself would lose the keys
  // if that case were not caught.
  Properties& self = assigned;
  assigned = self;
  EXPECT_STREQ(*assigned[1], L"moepro.wav");

  Properties empty;
  assigned = empty;
  EXPECT_TRUE(!assigned);
  // Taking over an empty object leaves no container at all, not one of size zero.
  EXPECT_EQ(assigned.GetContainer(), nullptr);
}

TEST(Chips, FindIgnoresCaseButNeedsTheWholeName) {
  Chips chips;
  EXPECT_TRUE(!chips);
  EXPECT_EQ(chips.Find(L"MMC1B3"), nullptr);

  chips.Add(L"MMC1B3").pins[1] = L"PRG A14";
  chips.Add(L"Konami VRC IV");
  chips.Add(L"X1-005");
  EXPECT_FALSE(!chips);

  const Chips::Type* mmc1 = chips.Find(L"mmc1b3");
  ASSERT_NE(mmc1, nullptr);
  EXPECT_STREQ(*mmc1->pins[1], L"PRG A14");
  // Neither a shorter prefix nor a trailing space matches; only letter case is ignored.
  EXPECT_EQ(chips.Find(L"MMC1B"), nullptr);
  EXPECT_EQ(chips.Find(L"MMC1B3 "), nullptr);
  EXPECT_NE(chips.Find(L"konami vrc iv"), nullptr);
  EXPECT_EQ(chips.Find(L"Konami VRC"), nullptr);
  const Chips& view = chips;
  EXPECT_NE(view.Find(L"x1-005"), nullptr);
}

// Names that differ only in case are equal keys. The list keeps such duplicates, and Find returns
// the one added first, here the pin text "first", even with another name added in between.
TEST(Chips, EqualNamesKeepTheirOrderAndFindTakesTheFirst) {
  Chips chips;
  chips.Add(L"X").pins[1] = L"first";
  chips.Add(L"Y").pins[1] = L"other";
  chips.Add(L"x").pins[1] = L"second";
  chips.Add(L"X").pins[1] = L"third";
  const Chips::Type* found = chips.Find(L"x");
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(*found->pins[1], L"first");
  EXPECT_STREQ(*chips.Find(L"Y")->pins[1], L"other");
}

TEST(Chips, CopiesAreDeepAndClearFreesEverything) {
  Chips source;
  Chips::Type& vrc = source.Add(L"Konami VRC II");
  vrc.pins[3] = L"PRG A0";
  vrc.samples[0] = L"voice.wav";

  Chips copy(source);
  // The copy is changed and then cleared. The source must still show PRG A0 below, which it could
  // not if the two shared their pins.
  copy.Find(L"Konami VRC II")->pins[3] = L"PRG A1";
  copy.Clear();
  EXPECT_TRUE(!copy);
  EXPECT_EQ(copy.Find(L"Konami VRC II"), nullptr);

  const Chips::Type* kept = source.Find(L"KONAMI VRC II");
  ASSERT_NE(kept, nullptr);
  EXPECT_STREQ(*kept->pins[3], L"PRG A0");
  EXPECT_STREQ(*kept->samples[0], L"voice.wav");

  Chips assigned;
  assigned.Add(L"MMC6B");
  assigned = source;
  EXPECT_EQ(assigned.Find(L"MMC6B"), nullptr) << "assignment clears first";
  EXPECT_NE(assigned.Find(L"Konami VRC II"), nullptr);
  // The same self-assignment case as for the properties: the chip must outlive the clearing step.
  Chips& self = assigned;
  assigned = self;
  EXPECT_NE(assigned.Find(L"Konami VRC II"), nullptr);

  // A copy made after the source is cleared is empty again.
  source.Clear();
  Chips empty(source);
  EXPECT_TRUE(!empty);
}
