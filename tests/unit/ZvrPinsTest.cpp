/*
 * Checks how a pin text such as CIRAM A10 is split into a component, its first word, and the line
 * number behind a letter. Both parts are tried on bare strings first, then through Pins indexed by
 * pin number, and last on a chip looked up in Chips. A missing pin or line reads as empty text or
 * -1.
 */
#include <gtest/gtest.h>

#include "core/ZvrChips.hpp"
#include "core/ZvrPins.hpp"

using Vud::Core::Chips;
using Vud::Core::Pins;
using Component = Vud::Core::Pins::ConstPinsProxy::ComponentProxy;
using Line = Vud::Core::Pins::ConstPinsProxy::ComponentProxy::LineProxy;

// Case is ignored, but neither a prefix nor a longer word matches. A text that starts with a blank
// has an empty component.
TEST(Pins, ComponentIsTheFirstWordComparedWhole) {
  const Component prg(L"PRG A1");
  EXPECT_TRUE(prg == L"PRG");
  EXPECT_TRUE(prg == L"prg");
  EXPECT_TRUE(prg != L"PR");
  EXPECT_TRUE(prg != L"PRGX");
  EXPECT_TRUE(prg != L"PRG A1");
  EXPECT_TRUE(Component(L"NC") == L"nc");
  EXPECT_TRUE(Component(L"") == L"");
  EXPECT_TRUE(Component(L" A1") == L"");
}

TEST(Pins, LineIsTheNumberAfterABlankAndTheLetter) {
  struct Case {
    wchar_t letter;
    const wchar_t* rest;
    int expected;
  };
  // Exactly one blank, the letter and a number from 0 to 31 are accepted. 4294967297 is 2^32 + 1,
  // which would pass as 1 if the digits were summed in 32 bits without a check.
  const Case cases[] = {
      {L'A', L" A1", 1},   {L'A', L" a7", 7},  {L'a', L" A10", 10}, {L'A', L" A31", 31}, {L'A', L" A0", 0},
      {L'A', L" D0", -1},  {L'A', L"A1", -1},  {L'A', L"  A1", -1}, {L'A', L" A", -1},   {L'A', L" Ax", -1},
      {L'A', L" A32", -1}, {L'A', L" A4294967297", -1},            {L'A', L"", -1},     {L'D', L" D3", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(int(Line(c.letter, c.rest)), c.expected) << "'" << c.rest << "'";
}

TEST(Pins, ReadAndWrittenThroughTheirNumbers) {
  Pins pins;
  EXPECT_TRUE(!pins);
  pins[17] = L"CIRAM A10";
  pins[26] = L"CE";
  pins[27] = L"/CE";
  pins[31] = L"NC";
  EXPECT_FALSE(!pins);

  EXPECT_TRUE(pins[26] == L"ce");
  EXPECT_TRUE(pins[27] != L"CE");
  EXPECT_TRUE(pins[17].Component() == L"CIRAM");
  EXPECT_EQ(int(pins[17].Component().Line(L'A')), 10);

  const Pins& view = pins;
  EXPECT_STREQ(*view[31], L"NC");
  // Without a letter, Line still finds the 10 in A10.
  EXPECT_EQ(int(view[17].Component().Line()), 10);
  EXPECT_STREQ(*view[5], L"") << "an absent pin reads empty";
  EXPECT_EQ(int(view[5].Component().Line()), -1);

  pins.Clear();
  EXPECT_TRUE(!pins);
}

TEST(Pins, ReadFromAChipDescription) {
  // The way a board tells an X1-005 whose pin 17 drives CIRAM A10 and pin 31 is unconnected.
  Chips chips;
  Chips::Type& chip = chips.Add(L"X1-005");
  chip.pins[17] = L"CIRAM A10";
  chip.pins[31] = L"nc";

  // The lookup ignores case as well, so the chip added as X1-005 is found.
  const Chips::Type* found = chips.Find(L"x1-005");
  ASSERT_NE(found, nullptr);
  const Pins::ConstPinsProxy pin17(found->pins.GetContainer(), 17);
  const Pins::ConstPinsProxy pin31(found->pins.GetContainer(), 31);
  EXPECT_EQ(int(pin17.Component().Line(L'A')), 10);
  EXPECT_TRUE(pin31 == L"NC");
}
