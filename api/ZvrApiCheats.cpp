/*
 * Converts cheat codes between their text forms and address, value and compare, and manages the
 * codes active in the machine. The encoders and decoders are pure conversions that touch no
 * machine state, and each pair must mirror the other bit for bit. The remaining methods work on a
 * store that is created with the first code set and deleted when the last one goes, so a null
 * store simply means no codes. Changes are refused while the tracker is locked and report through
 * it, whereas reading needs no such check.
 */
#include "api/ZvrApiCheats.hpp"

#include <limits>

#include "api/ZvrApiEmulator.hpp"
#include "core/ZvrCheats.hpp"
#include "core/ZvrMachine.hpp"

namespace Vud {
namespace Api {

namespace {

// Encoder and decoder must share this start value and the mix below, or their key streams drift
// apart.
constexpr std::uint32_t ROCKY_SEED = 0xFCBDD274;
constexpr std::uint32_t ROCKY_MIX = 0xB8309722;
constexpr unsigned GENIE_SHORT = 6;
constexpr unsigned GENIE_LONG = 8;
constexpr unsigned ROCKY_DIGITS = 8;

// The 4-bit value of a Game Genie letter in either case, or -1.
int GenieNibble(char character) {
  static const char letters[] = "APZLGITYEOXUKSVN";
  const char upper = character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
  // The loop covers the 16 letters but not the array's terminating zero, so '\0' yields -1.
  // GameGenieDecode depends on that to stop at the end of a string.
  for (int nibble = 0; nibble < 16; ++nibble)
    if (letters[nibble] == upper) return nibble;
  return -1;
}

int HexDigit(char character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  return -1;
}

}  // namespace

// Entry n - 1 names the bit of the plain word that is carried by bit n of the code word. Each
// position occurs once, otherwise decoding could not restore the word. Position 15 is absent,
// because the address is coded without its top bit.
const std::uint8_t Cheats::Lut::rocky[ROCKY_BITS] = {3,  13, 14, 1,  6,  9,  5,  0,  12, 7,  2,
                                                     8,  10, 11, 4,  19, 21, 23, 22, 20, 17, 16,
                                                     18, 29, 31, 24, 26, 25, 30, 27, 28};

Cheats::Cheats(Emulator& emulator) noexcept : machine(emulator.GetMachine()) {}

Result Cheats::GameGenieEncode(const Code& code, char (&characters)[9]) noexcept {
  static const char lut[] = "APZLGITYEOXUKSVN";
  // Only 15 address bits fit in a code and the decoder always sets bit 15, so a lower address
  // would come back changed.
  if (code.address < 0x8000) return BadParameter;

  const unsigned address = code.address;
  const unsigned value = code.value;
  const unsigned compare = code.compare;
  unsigned c[GENIE_LONG];
  // Each letter takes four bits gathered from different fields. Address 0x8123 with value 0x45 and
  // no compare gives 5, 4, 2, 0, 3, 1, which is "IGZALP".
  c[0] = ((value >> 4) & 8) | (value & 7);
  c[1] = ((address >> 4) & 8) | ((value >> 4) & 7);
  // Bit 3 of the third letter tells the decoder whether six or eight letters follow the format.
  c[2] = (code.useCompare ? 8 : 0) | ((address >> 4) & 7);
  c[3] = ((address >> 12) & 7) | (address & 8);
  c[4] = ((address >> 8) & 8) | (address & 7);
  unsigned length = GENIE_SHORT;
  if (code.useCompare) {
    // With a compare value, bit 3 of value moves to the eighth letter, and this place carries bit
    // 3 of compare instead.
    c[5] = ((address >> 8) & 7) | (compare & 8);
    c[6] = ((compare >> 4) & 8) | (compare & 7);
    c[7] = ((compare >> 4) & 7) | (value & 8);
    length = GENIE_LONG;
  } else {
    c[5] = ((address >> 8) & 7) | (value & 8);
  }

  for (unsigned n = 0; n < length; ++n) characters[n] = lut[c[n]];
  characters[length] = '\0';
  return Success;
}

Result Cheats::GameGenieDecode(const char* characters, Code& code) noexcept {
  if (!characters) return BadParameter;

  unsigned c[GENIE_LONG];
  unsigned length = GENIE_LONG;
  for (unsigned n = 0; n < length; ++n) {
    // The string's end is not a letter, so reading stops there.
    const int nibble = GenieNibble(characters[n]);
    if (nibble < 0) return BadParameter;
    c[n] = static_cast<unsigned>(nibble);
    // The third letter settles the length, so the loop limit can still shrink here. Characters
    // after the last one needed are not looked at.
    if (n == 2 && !(c[2] & 8)) length = GENIE_SHORT;
  }

  // A six-letter code sets no compare fields, so they keep the defaults of Code.
  Code decoded;
  // Puts back the bits that the encoder spread out: "IGZALP" gives 0x8000 | 0x100 | 0x20 | 3 =
  // 0x8123.
  decoded.address = static_cast<std::uint16_t>(0x8000 | ((c[3] & 7) << 12) | ((c[4] & 8) << 8) | ((c[5] & 7) << 8) |
                                               ((c[1] & 8) << 4) | ((c[2] & 7) << 4) | (c[3] & 8) | (c[4] & 7));
  unsigned value = ((c[0] & 8) << 4) | ((c[1] & 7) << 4) | (c[0] & 7);
  if (length == GENIE_LONG) {
    value |= c[7] & 8;
    decoded.compare = static_cast<std::uint8_t>(((c[6] & 8) << 4) | ((c[7] & 7) << 4) | (c[5] & 8) | (c[6] & 7));
    decoded.useCompare = true;
  } else {
    value |= c[5] & 8;
  }
  decoded.value = static_cast<std::uint8_t>(value);
  code = decoded;
  return Success;
}

Result Cheats::ProActionRockyEncode(const Code& code, char (&characters)[9]) noexcept {
  // This format always holds a compare value, so a code without one cannot be expressed.
  if (code.address < 0x8000 || !code.useCompare) return BadParameter;

  // Value 0x12, compare 0x34 and address 0x8056 make 0x12340056; bit 15 stays zero.
  const std::uint32_t plain = std::uint32_t{code.value} << 24 | std::uint32_t{code.compare} << 16 | (code.address & 0x7FFFu);
  std::uint32_t shifter = ROCKY_SEED;
  std::uint32_t word = 0;
  for (unsigned n = Lut::ROCKY_BITS; n >= 1; --n) {
    const std::uint32_t bit = plain >> Lut::rocky[n - 1] & 1;
    // Shifts bind tighter than ^, so the plain bit is combined with the top bit of the shifter.
    // The loop ends at n = 1, which leaves bit 0 of the word zero and the last hexadecimal digit
    // even.
    word |= (bit ^ shifter >> 31) << n;
    // The key depends on the plain bits handled so far, so the mix must come before the shift,
    // exactly as in the decoder.
    if (bit) shifter ^= ROCKY_MIX;
    shifter <<= 1;
  }

  static const char digits[] = "0123456789ABCDEF";
  for (unsigned n = 0; n < ROCKY_DIGITS; ++n) characters[n] = digits[word >> (28 - 4 * n) & 0xF];
  characters[ROCKY_DIGITS] = '\0';
  return Success;
}

Result Cheats::ProActionRockyDecode(const char* characters, Code& code) noexcept {
  if (!characters) return BadParameter;

  std::uint32_t word = 0;
  for (unsigned n = 0; n < ROCKY_DIGITS; ++n) {
    // The string's end is no digit, so a short string is never read past its end.
    const int digit = HexDigit(characters[n]);
    if (digit < 0) return BadParameter;
    word = word << 4 | static_cast<std::uint32_t>(digit);
  }

  std::uint32_t shifter = ROCKY_SEED;
  std::uint32_t result = 0;
  for (int j = Lut::ROCKY_BITS - 1; j >= 0; --j) {
    // Differing top bits mean that the plain bit was 1. The decoder then applies the same mix as
    // the encoder, which keeps both shifters equal at each step. After 31 steps bit 0 of the word
    // has not been tested, so it has no effect.
    if ((shifter ^ word) & 0x80000000u) {
      result |= 1u << Lut::rocky[j];
      shifter ^= ROCKY_MIX;
    }
    shifter <<= 1;
    word <<= 1;
  }

  code.address = static_cast<std::uint16_t>(0x8000 | (result & 0x7FFF));
  // The narrowing cast drops the value bits that lie above the compare byte.
  code.compare = static_cast<std::uint8_t>(result >> 16);
  code.value = static_cast<std::uint8_t>(result >> 24);
  code.useCompare = true;
  return Success;
}

Result Cheats::SetCode(const Code& code) noexcept {
  if (machine.tracker.IsLocked(true)) return NotReady;
  return Guard([&] {
    if (!machine.cheats) machine.cheats = new Core::Cheats(machine.cpu);
    // A code may be set with no game loaded; it is then handed over without being activated.
    const bool activate = machine.Is(Core::Machine::GAME);
    const Result result = machine.cheats->SetCode(code.address, code.value, code.compare, code.useCompare, activate);
    return machine.tracker.TryResync(result, true);
  });
}

Result Cheats::DeleteCode(unsigned long index) noexcept {
  if (machine.tracker.IsLocked(true)) return NotReady;
  if (!machine.cheats) return BadParameter;
  // Where unsigned long has 64 bits, an index of 0x100000000 would be narrowed to 0 and delete the
  // first code.
  if (index > std::numeric_limits<std::uint32_t>::max()) return BadParameter;
  const Result result = Guard([&] {
    return machine.tracker.TryResync(machine.cheats->DeleteCode(static_cast<std::uint32_t>(index)), true);
  });
  // Done after the result is taken, since the store that produced it may go away here.
  if (!machine.cheats->NumCodes()) DropStore();
  return result;
}

unsigned long Cheats::NumCodes() const noexcept { return machine.cheats ? machine.cheats->NumCodes() : 0; }

Result Cheats::GetCode(unsigned long index, unsigned short* address, unsigned char* value, unsigned char* compare,
                       bool* useCompare) const noexcept {
  if (!machine.cheats) return BadParameter;
  if (index > std::numeric_limits<std::uint32_t>::max()) return BadParameter;
  return Guard([&] {
    return machine.cheats->GetCode(static_cast<std::uint32_t>(index), address, value, compare, useCompare);
  });
}

Result Cheats::GetCode(unsigned long index, Code& code) const noexcept {
  // Reading into a local leaves the caller's code as it was when the index is refused.
  Code found;
  const Result result = GetCode(index, &found.address, &found.value, &found.compare, &found.useCompare);
  if (Succeeded(result)) code = found;
  return result;
}

Result Cheats::ClearCodes() noexcept {
  if (machine.tracker.IsLocked(true)) return NotReady;
  if (!machine.cheats) return NothingToDo;
  const Result result = Guard([&] {
    // Runs while the store still exists, and only if it holds codes; an empty store is dropped
    // without a resync.
    if (machine.cheats->NumCodes()) machine.tracker.Resync(true);
    return Success;
  });
  // The store goes whatever result Guard returned.
  DropStore();
  return result;
}

void Cheats::DropStore() noexcept {
  // The store's destructor gives its CPU ports back.
  delete machine.cheats;
  // The other methods test this pointer to see whether there is a store, so it must not be left
  // dangling.
  machine.cheats = nullptr;
}

unsigned char* Cheats::GetRam() const noexcept { return machine.cpu.GetRam(); }

}  // namespace Api
}  // namespace Vud
