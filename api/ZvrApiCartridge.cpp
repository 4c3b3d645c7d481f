/*
 * Turns cartridge images and headers into plain descriptions, and keeps the hash type that
 * identifies their data. The static readers run a core reader under one wrapper that turns
 * exceptions into result codes, and the header calls go straight to the core's iNES code. Hashes
 * come from words, from hexadecimal text or from raw data; wide text takes a vector path where the
 * build allows it and a digit-by-digit path otherwise, with the same outcome. Text that cannot be
 * read leaves zeros, which is also what an empty hash holds.
 */
#include "api/ZvrApiCartridge.hpp"

#include "api/ZvrApiEmulator.hpp"
#include "core/ZvrCartridge.hpp"
#include "core/ZvrCartridgeInes.hpp"
#include "core/ZvrChecksum.hpp"
#include "core/ZvrMachine.hpp"

#include <cwchar>
#include <type_traits>
#if defined(__SSE2__) && !defined(ZVR_NO_SIMD)
#include <emmintrin.h>
#endif

namespace Vud {
namespace Api {

namespace {

constexpr std::size_t SHA1_WORDS = 5;
constexpr std::size_t DIGITS_PER_WORD = 8;

// A game database holds thousands of digests, so a digit is one look-up.
struct HexDigits {
  // Built at compile time; -1 marks a character that is no digit, which is why the elements are
  // signed.
  constexpr HexDigits() noexcept : value() {
    for (int c = 0; c < 128; ++c) {
      value[c] = c >= '0' && c <= '9'   ? static_cast<signed char>(c - '0')
                 : c >= 'A' && c <= 'F' ? static_cast<signed char>(c - 'A' + 10)
                 : c >= 'a' && c <= 'f' ? static_cast<signed char>(c - 'a' + 10)
                                        : -1;
    }
  }
  signed char value[128];
};

constexpr HexDigits HEX_DIGITS;

// The range test comes first because a wide character can lie far outside the 128 entries, or be
// negative.
int HexDigit(long c) noexcept { return c >= 0 && c < 128 ? HEX_DIGITS.value[c] : -1; }

// Going through unsigned char makes a byte above 0x7F come out as 128 to 255 whether or not char
// is signed, and HexDigit refuses those.
long CharValue(char c) noexcept { return static_cast<unsigned char>(c); }
long CharValue(wchar_t c) noexcept { return static_cast<long>(c); }

#if defined(__SSE2__) && WCHAR_MAX == 0x7FFFFFFF && !defined(ZVR_NO_SIMD)
// Eight hexadecimal digits at once, most significant first, from a text that holds at least
// eight characters; false at any character that is none.
bool ReadWord(std::uint32_t& word, const wchar_t* text) noexcept {
  // Saturating packs turn every code beyond a byte into 0x00 or 0xFF, neither of them a digit.
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 4));
  // Eight 32-bit characters shrink to eight bytes in the low half; the high half is zero, so only
  // the low eight mask bits count in the test below.
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(low, high), _mm_setzero_si128());
  // Range tests as signed compares: c in [first, first + count) when c - first - 128 < count - 128.
  const __m128i digit = _mm_cmplt_epi8(_mm_add_epi8(bytes, _mm_set1_epi8(0x50)), _mm_set1_epi8(10 - 128));
  // Setting bit 0x20 folds 'A'-'F' onto 'a'-'f'. Adding 0x1F then moves 'a' (0x61) to 0x80, or
  // -128, and 'f' to -123, just under the limit of -122, while 'g' reaches the limit and fails.
  const __m128i letter = _mm_cmplt_epi8(_mm_add_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8(0x1F)),
                                        _mm_set1_epi8(6 - 128));
  if ((_mm_movemask_epi8(_mm_or_si128(digit, letter)) & 0xFF) != 0xFF) return false;
  // '0'-'9' carry their value in the low nibble, 'A'-'F' and 'a'-'f' nine less.
  const __m128i nibbles =
      _mm_add_epi8(_mm_and_si128(bytes, _mm_set1_epi8(0x0F)), _mm_and_si128(letter, _mm_set1_epi8(9)));
  // Each pair of nibbles becomes one byte, the first character in its high half.
  const __m128i pairs = _mm_or_si128(_mm_slli_epi16(nibbles, 4), _mm_srli_epi16(nibbles, 8));
  // The mask clears the upper byte of each 16-bit lane, which holds leftovers of the shift;
  // without it the saturating pack would spoil the result.
  const __m128i packed = _mm_packus_epi16(_mm_and_si128(pairs, _mm_set1_epi16(0xFF)), _mm_setzero_si128());
  const auto value = static_cast<std::uint32_t>(_mm_cvtsi128_si32(packed));
  // The first pair sits in the lowest byte, so the bytes are swapped: "12345678" arrives as
  // 0x78563412 and leaves as 0x12345678.
  word = value >> 24 | (value >> 8 & 0xFF00) | (value << 8 & 0xFF0000) | value << 24;
  return true;
}

// A database text is read eight digits at a time once its length is known to be enough.
bool ReadWords(std::uint32_t* words, std::size_t count, const wchar_t* text) noexcept {
  // ReadWord loads eight characters without looking for the end of the text, so the length must be
  // proven first. The bounded count also stops at 40 characters for a SHA-1, however long the text
  // is.
  if (::wcsnlen(text, count * DIGITS_PER_WORD) < count * DIGITS_PER_WORD) return false;
  for (std::size_t i = 0; i < count; ++i) {
    // Words before a bad one are already stored at this point, so the caller has to clear them.
    if (!ReadWord(words[i], text + i * DIGITS_PER_WORD)) return false;
  }
  return true;
}
#endif

void PutWord(char* text, std::uint32_t word) noexcept {
  static const char digits[] = "0123456789ABCDEF";
  // The first character takes the top four bits, with a shift of 28, and the last one a shift of
  // 0.
  for (std::size_t i = 0; i < DIGITS_PER_WORD; ++i)
    text[i] = digits[word >> (4 * (DIGITS_PER_WORD - 1 - i)) & 0xF];
}

template <typename Records>
std::uint32_t SumOfSizes(const Records& records) noexcept {
  // An empty list gives 0; the total is kept in 32 bits and wraps beyond that.
  std::uint32_t sum = 0;
  for (const auto& record : records) sum += record.size;
  return sum;
}

}  // namespace

Cartridge::Cartridge(Emulator& emulator) noexcept : machine(emulator.GetMachine()) {}

const Cartridge::Profile* Cartridge::GetProfile() const noexcept {
  // Must come before the cast, which is valid only when the image is a cartridge.
  if (!machine.Is(Core::Machine::CARTRIDGE)) return nullptr;
  return &static_cast<const Core::Cartridge*>(machine.image)->GetProfile();
}

// Any failure other than a thrown result is -1, memory exhaustion included.
template <typename Read>
static Result ReadProfile(Read&& read) noexcept {
  // The reader writes directly into the caller's profile, and nothing here undoes what it stored
  // before it threw. After a failure the profile should not be taken as complete.
  try {
    read();
    return Success;
  } catch (Result result) {
    return result;
  } catch (...) {
    return GenericError;
  }
}

Result Cartridge::ReadInes(std::istream& stream, Core::FavoredSystem system, Profile& profile) noexcept {
  return ReadProfile([&] { Core::Cartridge::ReadInes(stream, system, profile); });
}

Result Cartridge::ReadUnif(std::istream& stream, Core::FavoredSystem system, Profile& profile) noexcept {
  return ReadProfile([&] { Core::Cartridge::ReadUnif(stream, system, profile); });
}

Result Cartridge::ReadRomset(std::istream& stream, Core::FavoredSystem system, bool askProfile,
                             Profile& profile) noexcept {
  return ReadProfile([&] { Core::Cartridge::ReadRomset(stream, system, askProfile, profile); });
}

void Cartridge::Profile::Hash::Clear() noexcept {
  crc32 = 0;
  for (std::uint32_t& word : sha1) word = 0;
}

void Cartridge::Profile::Hash::Assign(const std::uint32_t* words, std::uint32_t crc) noexcept {
  crc32 = crc;
  for (std::size_t i = 0; i < SHA1_WORDS; ++i) sha1[i] = words != nullptr ? words[i] : 0;
}

void Cartridge::Profile::Hash::Assign(const char* sha1Text, const char* crcText) noexcept {
  AssignText(sha1Text, crcText);
}

void Cartridge::Profile::Hash::Assign(const wchar_t* sha1Text, const wchar_t* crcText) noexcept {
  AssignText(sha1Text, crcText);
}

template <typename T>
void Cartridge::Profile::Hash::AssignText(const T* sha1Text, const T* crcText) noexcept {
  // Zeros go in first, so a null, empty or unreadable text needs no further handling. The two
  // texts are independent: a bad CRC does not stop the SHA-1 from being read.
  Clear();
#if defined(__SSE2__) && WCHAR_MAX == 0x7FFFFFFF && !defined(ZVR_NO_SIMD)
  if constexpr (std::is_same_v<T, wchar_t>) {
    // The result can be ignored: with a single word, nothing is stored unless all eight digits are
    // good, so a failure keeps the zero from Clear().
    if (crcText != nullptr) ReadWords(&crc32, 1, crcText);
    if (sha1Text != nullptr && !ReadWords(sha1, SHA1_WORDS, sha1Text)) {
      for (std::uint32_t& word : sha1) word = 0;
    }
    return;
  }
#endif
  if (crcText != nullptr && *crcText) Set(crc32, crcText);
  if (sha1Text != nullptr && *sha1Text) {
    for (std::size_t i = 0; i < SHA1_WORDS; ++i) {
      // This offset is reached only after all earlier groups gave eight digits each, so it never
      // starts beyond the terminating zero.
      if (!Set(sha1[i], sha1Text + i * DIGITS_PER_WORD)) {
        for (std::uint32_t& word : sha1) word = 0;
        return;
      }
    }
  }
}

template <typename T>
bool Cartridge::Profile::Hash::Set(std::uint32_t& word, const T* text) noexcept {
  std::uint32_t value = 0;
  // A shorter text fails at its terminating zero, so nothing is read beyond it.
  for (std::size_t i = 0; i < DIGITS_PER_WORD; ++i) {
    const int digit = HexDigit(CharValue(text[i]));
    if (digit < 0) return false;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  word = value;
  return true;
}

// The template's body is in this source file only, so other files link against these two
// instances; a further character type would need its own line.
template bool Cartridge::Profile::Hash::Set<char>(std::uint32_t&, const char*) noexcept;
template bool Cartridge::Profile::Hash::Set<wchar_t>(std::uint32_t&, const wchar_t*) noexcept;

void Cartridge::Profile::Hash::Compute(const void* data, std::size_t length) noexcept {
  const Core::Checksum checksum(data, length);
  // Assign copies the five words within this statement, so the digest need not outlive it.
  Assign(checksum.GetSha1().GetDigest().data(), checksum.GetCrc());
}

void Cartridge::Profile::Hash::Get(char* sha1Text, char* crcText) const noexcept {
  if (crcText != nullptr) PutWord(crcText, crc32);
  if (sha1Text != nullptr) {
    for (std::size_t i = 0; i < SHA1_WORDS; ++i) PutWord(sha1Text + i * DIGITS_PER_WORD, sha1[i]);
  }
}

bool Cartridge::Profile::Hash::operator<(const Hash& other) const noexcept {
  // The CRC decides first and the SHA-1 words break ties from the first word on. Equal hashes give
  // false both ways, as sorted containers and binary searches require, and the order agrees with
  // operator==.
  if (crc32 != other.crc32) return crc32 < other.crc32;
  for (std::size_t i = 0; i < SHA1_WORDS; ++i) {
    if (sha1[i] != other.sha1[i]) return sha1[i] < other.sha1[i];
  }
  return false;
}

bool Cartridge::Profile::Hash::operator==(const Hash& other) const noexcept {
  if (crc32 != other.crc32) return false;
  for (std::size_t i = 0; i < SHA1_WORDS; ++i) {
    if (sha1[i] != other.sha1[i]) return false;
  }
  return true;
}

bool Cartridge::Profile::Hash::operator!() const noexcept {
  // True only when all six words are zero; a CRC of 0 with any SHA-1 word set still counts as a
  // hash.
  if (crc32 != 0) return false;
  for (const std::uint32_t word : sha1) {
    if (word != 0) return false;
  }
  return true;
}

std::uint32_t Cartridge::Profile::Board::GetPrg() const noexcept { return SumOfSizes(prg); }
std::uint32_t Cartridge::Profile::Board::GetChr() const noexcept { return SumOfSizes(chr); }
std::uint32_t Cartridge::Profile::Board::GetWram() const noexcept { return SumOfSizes(wram); }
// Adds up the listed chips only; the separate chrRam field, which is in KB, is not included.
std::uint32_t Cartridge::Profile::Board::GetVram() const noexcept { return SumOfSizes(vram); }

bool Cartridge::Profile::Board::HasWramBattery() const noexcept {
  for (const Ram& ram : wram) {
    if (ram.battery) return true;
  }
  return false;
}

bool Cartridge::Profile::Board::HasMmcBattery() const noexcept {
  for (const Chip& chip : chips) {
    if (chip.battery) return true;
  }
  return false;
}

// The constructor relies on this to give each field a value, as none has an initialiser of its
// own. A field added to the header must be set here too, or it starts out indeterminate.
void Cartridge::VudHeader::Clear() noexcept {
  system = SYSTEM_CONSOLE;
  region = REGION_NTSC;
  prgRom = prgRam = prgNvRam = 0;
  chrRom = chrRam = chrNvRam = 0;
  ppu = Core::PPU_RP2C02;
  mirroring = MIRRORING_VERTICAL;
  mapper = 0;
  subMapper = 0;
  version = VERSION_INES;
  security = SECURITY_NORMAL;
  trainer = false;
}

Result Cartridge::VudHeader::Import(const void* data, std::size_t length) noexcept {
  // Neither the pointer nor the length is tested here; both go on to the core, whose result is
  // returned unchanged.
  return Core::Cartridge::Ines::ReadHeader(*this, static_cast<const std::uint8_t*>(data), length);
}

Result Cartridge::VudHeader::Export(void* data, std::size_t length) const noexcept {
  return Core::Cartridge::Ines::WriteHeader(*this, static_cast<std::uint8_t*>(data), length);
}

}  // namespace Api
}  // namespace Vud
