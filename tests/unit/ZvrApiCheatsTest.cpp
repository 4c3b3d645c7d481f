// The cheat handle: the Game Genie and Pro Action Rocky codecs, and the cheat store through a
// running game.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "api/ZvrApiCheats.hpp"
#include "api/ZvrApiEmulator.hpp"
#include "api/ZvrApiMachine.hpp"
#include "core/ZvrCheats.hpp"
#include "core/ZvrMachine.hpp"

namespace Vud {
namespace Api {
namespace {

using Code = Cheats::Code;

// With the defaults this is a code without a compare value, the kind that Game Genie writes in six
// letters.
Code MakeCode(std::uint16_t address, std::uint8_t value, std::uint8_t compare = 0, bool useCompare = false) {
  Code code;
  code.address = address;
  code.value = value;
  code.compare = compare;
  code.useCompare = useCompare;
  return code;
}

// The text is printed with every mismatch, so a failure inside a loop tells which code it came
// from.
void ExpectCode(const Code& code, const Code& expected, const char* text) {
  EXPECT_EQ(code.address, expected.address) << text;
  EXPECT_EQ(code.value, expected.value) << text;
  EXPECT_EQ(code.compare, expected.compare) << text;
  EXPECT_EQ(code.useCompare, expected.useCompare) << text;
}

TEST(ApiCheatsGenie, DecodesPrintedCodes) {
  struct Case {
    const char* text;
    Code code;
  };
  // Each letter carries four bits. SXIOPO is D, A, 5, 9, 1, 9, and its bits are scattered over the
  // fields: the address gathers 0x1000, 0x100, 0x80, 0x50, 8 and 1 above 0x8000, which makes
  // 0x91D9, and the value gathers 0x80, 0x20, 8 and 5, which makes 0xAD. N is F, so eight of them
  // set every bit.
  const Case cases[] = {
      {"AAAAAA", MakeCode(0x8000, 0x00)},
      {"aaaaaa", MakeCode(0x8000, 0x00)},
      {"SXIOPO", MakeCode(0x91D9, 0xAD)},
      {"sxiopo", MakeCode(0x91D9, 0xAD)},
      // Whatever follows the letters is not part of the code.
      {"SXIOPO-junk", MakeCode(0x91D9, 0xAD)},
      {"AAEAAAAA", MakeCode(0x8000, 0x00, 0x00, true)},
      {"NNNNNNNN", MakeCode(0xFFFF, 0xFF, 0xFF, true)},
      {"AAEAAAAA?", MakeCode(0x8000, 0x00, 0x00, true)},
  };
  for (const Case& c : cases) {
    Code code;
    ASSERT_EQ(Cheats::GameGenieDecode(c.text, code), Success) << c.text;
    ExpectCode(code, c.code, c.text);
  }
}

TEST(ApiCheatsGenie, RefusesWhatIsNotACode) {
  // The rows cover text that is too short, six letters where the third asks for eight, a letter
  // outside the alphabet, a space inside the code and a digit in the eighth place.
  const char* const refused[] = {
      "",
      "AAAAA",
      // The third letter announces eight letters.
      "AAEAAA",
      "AANAAA",
      "AAAAAB",
      "AAAA A",
      "AAEAAAA1",
  };
  // No field holds its default, so a decoder that stores part of a result before it refuses the
  // text is caught.
  const Code untouched = MakeCode(0x1234, 0x56, 0x78, true);
  for (const char* text : refused) {
    Code code = untouched;
    EXPECT_EQ(Cheats::GameGenieDecode(text, code), BadParameter) << text;
    ExpectCode(code, untouched, text);
  }
  Code code;
  EXPECT_EQ(Cheats::GameGenieDecode(nullptr, code), BadParameter);
}

TEST(ApiCheatsGenie, EncodingIsTheInverseOfDecoding) {
  // Encoding needs a buffer of eight letters and a terminator. It is static so that the pointer
  // the lambda returns is still valid when the comparison reads it.
  EXPECT_STREQ([] {
    static char text[9];
    Cheats::GameGenieEncode(MakeCode(0x91D9, 0xAD), text);
    return text;
  }(), "SXIOPO");

  // The odd steps vary the low bits as well as the high ones: 125 addresses by 9 values, each with
  // and without compare. The counter is wider than 16 bits because the last step goes from 0xFF64
  // to 0x1006B; a 16-bit counter would wrap and never end the loop.
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; address += 0x0107) {
    for (std::uint32_t value = 0; value < 0x100; value += 0x1D) {
      for (const bool useCompare : {false, true}) {
        // The compare value depends on both counters, so swapped fields show up: address 0x8107
        // and value 0x1D give 0x07 ^ 0x1D = 0x1A.
        const std::uint8_t compare = static_cast<std::uint8_t>(value ^ address);
        const Code code = MakeCode(static_cast<std::uint16_t>(address), static_cast<std::uint8_t>(value), compare,
                                   useCompare);
        char text[9];
        ASSERT_EQ(Cheats::GameGenieEncode(code, text), Success);
        ASSERT_EQ(std::strlen(text), useCompare ? 8u : 6u);
        Code decoded;
        ASSERT_EQ(Cheats::GameGenieDecode(text, decoded), Success) << text;
        // Six letters have no room for the compare value, so without useCompare it is expected to
        // come back as 0.
        ExpectCode(decoded, useCompare ? code : MakeCode(code.address, code.value), text);
      }
    }
  }

  // 0x7FFF lies just below the lowest address a code can hold. The refusal must leave the caller's
  // buffer as it was.
  char text[9] = "unsent";
  EXPECT_EQ(Cheats::GameGenieEncode(MakeCode(0x7FFF, 1), text), BadParameter);
  EXPECT_STREQ(text, "unsent");
}

TEST(ApiCheatsRocky, EncodingAndDecodingAgree) {
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; address += 0x0301) {
    for (std::uint32_t value = 0; value < 0x100; value += 0x33) {
      // This format always carries a compare value, so useCompare is set throughout. The value is
      // mixed from both counters: value 0x33 at address 0x8000 gives 0xCC.
      const Code code = MakeCode(static_cast<std::uint16_t>(address), static_cast<std::uint8_t>(value),
                                 static_cast<std::uint8_t>(~value + address), true);
      char text[9];
      ASSERT_EQ(Cheats::ProActionRockyEncode(code, text), Success);
      // The length has to be settled before the strchr check, because strchr also finds the
      // terminating zero and would accept an empty last place.
      ASSERT_EQ(std::strlen(text), 8u);
      // Word bit 0 is never used.
      ASSERT_NE(std::strchr("02468ACE", text[7]), nullptr) << text;
      Code decoded;
      ASSERT_EQ(Cheats::ProActionRockyDecode(text, decoded), Success) << text;
      ExpectCode(decoded, code, text);
    }
  }
}

TEST(ApiCheatsRocky, DecodingSetsBitFifteenAndTakesEitherCase) {
  Code upper, lower;
  ASSERT_EQ(Cheats::ProActionRockyDecode("00000000", upper), Success);
  // The word is all zeros, yet the address is 0x8000 or above: bit 15 is supplied by the decoder
  // and not read from the text.
  EXPECT_GE(upper.address, 0x8000);
  EXPECT_TRUE(upper.useCompare);
  ASSERT_EQ(Cheats::ProActionRockyDecode("ABCDEF12", upper), Success);
  ASSERT_EQ(Cheats::ProActionRockyDecode("abcdef12 and more", lower), Success);
  ExpectCode(lower, upper, "abcdef12");
  // Bit 0 of the word is not read.
  ASSERT_EQ(Cheats::ProActionRockyDecode("ABCDEF13", lower), Success);
  ExpectCode(lower, upper, "ABCDEF13");
}

TEST(ApiCheatsRocky, RefusesWhatIsNotACode) {
  const Code untouched = MakeCode(0x1234, 0x56, 0x78, false);
  // The last two texts are eight characters long, so length alone does not refuse them. Each of
  // the eight places must hold a hex digit, and a space or a sign that a number parser might skip
  // does not count.
  for (const char* text : {"", "1234567", "1234567G", "12 45678", "-1234567"}) {
    Code code = untouched;
    EXPECT_EQ(Cheats::ProActionRockyDecode(text, code), BadParameter) << text;
    ExpectCode(code, untouched, text);
  }
  Code code;
  EXPECT_EQ(Cheats::ProActionRockyDecode(nullptr, code), BadParameter);
  char text[9];
  // The two refusals are separate: a code without a compare value cannot be written in this
  // format, and neither can an address below 0x8000.
  EXPECT_EQ(Cheats::ProActionRockyEncode(MakeCode(0x8000, 1, 2, false), text), BadParameter);
  EXPECT_EQ(Cheats::ProActionRockyEncode(MakeCode(0x7FFF, 1, 2, true), text), BadParameter);
}

TEST(ApiCheatsStore, CodesAreListedLowFirstAndTheStoreGoesWithTheLastOne) {
  Emulator emulator;
  Cheats cheats(emulator);
  EXPECT_EQ(cheats.NumCodes(), 0u);
  // No code has been set yet, so every index is out of range, and clearing has nothing to remove.
  EXPECT_EQ(cheats.DeleteCode(0), BadParameter);
  EXPECT_EQ(cheats.GetCode(0, nullptr, nullptr, nullptr, nullptr), BadParameter);
  EXPECT_EQ(cheats.ClearCodes(), NothingToDo);

  EXPECT_EQ(cheats.SetCode(MakeCode(0x9000, 1)), Success);
  EXPECT_EQ(cheats.SetCode(MakeCode(0x0010, 2)), Success);
  EXPECT_EQ(cheats.SetCode(MakeCode(0x0010, 2)), NothingToDo);
  // Each address holds one code. A different code for 0x0010 replaces the old one, gives result 8
  // and leaves the count at two, while the identical code above changed nothing.
  EXPECT_EQ(cheats.SetCode(MakeCode(0x0010, 3, 4, true)), static_cast<Result>(8));
  ASSERT_EQ(cheats.NumCodes(), 2u);

  Code code;
  ASSERT_EQ(cheats.GetCode(0, code), Success);
  ExpectCode(code, MakeCode(0x0010, 3, 4, true), "first");
  unsigned short address = 0;
  // Any output the caller does not want may be null. Index 1 is 0x9000 although it was set first,
  // because the list is ordered by address.
  ASSERT_EQ(cheats.GetCode(1, &address, nullptr, nullptr, nullptr), Success);
  EXPECT_EQ(address, 0x9000);
  EXPECT_EQ(cheats.GetCode(2, code), BadParameter);

  EXPECT_EQ(cheats.DeleteCode(2), BadParameter);
  EXPECT_EQ(cheats.DeleteCode(0), Success);
  // The remaining code has moved down to index 0, so the same index deletes it too, and the core's
  // store goes with it.
  EXPECT_EQ(cheats.DeleteCode(0), Success);
  EXPECT_EQ(emulator.GetMachine().cheats, nullptr);
  EXPECT_EQ(cheats.NumCodes(), 0u);
  EXPECT_EQ(cheats.DeleteCode(0), BadParameter);
}

TEST(ApiCheatsStore, ClearingAnEmptyStore) {
  Emulator emulator;
  Cheats cheats(emulator);
  ASSERT_EQ(cheats.SetCode(MakeCode(0x0010, 2)), Success);
  // Deleting through the core goes past the handle, which would have dropped the store together
  // with its last code. An empty store is left behind, so the first clear still has something to
  // remove.
  ASSERT_EQ(emulator.GetMachine().cheats->DeleteCode(0), Success);
  EXPECT_EQ(cheats.ClearCodes(), Success);
  EXPECT_EQ(cheats.ClearCodes(), NothingToDo);
}

TEST(ApiCheatsStore, ACodeChangesWhatTheGameReads) {
  // The game keeps a copy of the byte it reads at 0x8000 here: 0x11 from the ROM, or the cheat's
  // value while a code applies.
  constexpr std::uint32_t ROM_COPY = 0x302;
  Emulator emulator;
  Machine machine(emulator);
  Cheats cheats(emulator);
  std::ifstream file(ZVR_FIXTURE_DIR "/api_game.vud", std::ios::binary);
  ASSERT_EQ(machine.Load(file, Core::FAVORED_VUD_NTSC), Success);
  ASSERT_EQ(machine.Power(true), Success);
  const std::uint8_t* ram = cheats.GetRam();
  // The picture unit ignores the NMI enable during its first frame.
  for (int n = 0; n < 4; ++n) ASSERT_EQ(emulator.Execute(nullptr, nullptr, nullptr), Success);
  ASSERT_EQ(ram[ROM_COPY], 0x11);

  Code code;
  char text[9];
  // The code takes the way a typed one would, through text and back, so the codec and the store
  // are tested together. Its compare value 0x11 matches the ROM byte.
  ASSERT_EQ(Cheats::GameGenieEncode(MakeCode(0x8000, 0x55, 0x11, true), text), Success);
  ASSERT_EQ(Cheats::GameGenieDecode(text, code), Success);
  ASSERT_EQ(cheats.SetCode(code), Success);
  // Setting a code does not touch the copy in RAM. The game has to run and read 0x8000 again
  // before the new value appears.
  for (int n = 0; n < 2; ++n) ASSERT_EQ(emulator.Execute(nullptr, nullptr, nullptr), Success);
  EXPECT_EQ(ram[ROM_COPY], 0x55);

  // A compare value that does not match leaves the byte alone.
  ASSERT_EQ(cheats.SetCode(MakeCode(0x8000, 0x66, 0x12, true)), static_cast<Result>(8));
  for (int n = 0; n < 2; ++n) ASSERT_EQ(emulator.Execute(nullptr, nullptr, nullptr), Success);
  // Getting 0x11 and not 0x55 also shows that the replaced code no longer applies.
  EXPECT_EQ(ram[ROM_COPY], 0x11);

  ASSERT_EQ(cheats.ClearCodes(), Success);
  // A code for RAM is written into it at every frame start.
  ASSERT_EQ(cheats.SetCode(MakeCode(0x0303, 0x77)), Success);
  ASSERT_EQ(emulator.Execute(nullptr, nullptr, nullptr), Success);
  // One frame is enough here, since the value does not wait for the game to copy it. The ROM copy
  // stays at 0x11 because the earlier code was cleared.
  EXPECT_EQ(ram[0x303], 0x77);
  EXPECT_EQ(ram[ROM_COPY], 0x11);
  EXPECT_EQ(cheats.ClearCodes(), Success);
}

}  // namespace
}  // namespace Api
}  // namespace Vud
