#include "core/ZvrCrc32.hpp"

#include <array>
#if defined(__x86_64__) && defined(__GNUC__) && !defined(ZVR_NO_SIMD)
#include <emmintrin.h>
#include <wmmintrin.h>
#endif

namespace Vud {
namespace Core {

namespace {

// Row 0 is the byte-wise table; row k carries a byte k positions further back, so that
// eight bytes fold into the CRC with eight independent look-ups. Built once, on first use.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

const Tables& Table() {
  static const Tables tables = [] {
    Tables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ ((c & 1) ? 0xEDB88320U : 0);
      t[0][i] = c;
    }
    for (std::size_t k = 1; k < t.size(); ++k)
      for (std::uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
  }();
  return tables;
}

std::uint32_t Word32(const std::uint8_t* b) noexcept {
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24;
}

// The register itself, without the inversions at either end.
std::uint32_t Slices(const std::uint8_t* bytes, std::size_t length, std::uint32_t crc) noexcept {
  const Tables& t = Table();
  for (; length >= 8; length -= 8, bytes += 8) {
    const std::uint32_t low = Word32(bytes) ^ crc;
    const std::uint32_t high = Word32(bytes + 4);
    crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
          t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
  }
  for (; length; --length) crc = (crc >> 8) ^ t[0][(crc ^ *bytes++) & 0xFF];
  return crc;
}

using Run = std::uint32_t (*)(const std::uint8_t* bytes, std::size_t length, std::uint32_t crc);

#if defined(__x86_64__) && defined(__GNUC__) && !defined(ZVR_NO_SIMD)
// x^n mod P for P = x^32 + 0x04C11DB7, bit-reversed as the data is, in the upper half of a
// 64-bit lane: a carry-less product with it moves 64 bits of data n + 1 bits further on.
constexpr std::uint64_t Shift(unsigned n) {
  std::uint64_t r = 1;
  for (unsigned i = 0; i < n; ++i) {
    r <<= 1;
    if (r & 0x100000000U) r ^= 0x104C11DB7U;
  }
  std::uint64_t reflected = 0;
  for (unsigned i = 0; i < 32; ++i) reflected |= (r >> i & 1) << (63 - i);
  return reflected;
}

// 16 bytes carried 16 or 64 bytes further on: their first eight bytes and their last eight,
// each by its own distance. What is carried keeps the remainder of the whole, so the bytes
// can be folded onto the ones that far ahead.
[[gnu::target("pclmul")]] __m128i Carry(__m128i x, __m128i shifts) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, shifts, 0x00), _mm_clmulepi64_si128(x, shifts, 0x11));
}

// Processors with carry-less multiplication fold the data 64 bytes a step, in four lanes, down to
// 16 bytes whose register the tables then give, and the rest with it.
[[gnu::target("pclmul")]] std::uint32_t Folds(const std::uint8_t* bytes, std::size_t length, std::uint32_t crc) {
  if (length < 16) return Slices(bytes, length, crc);
  // A block's first eight bytes go 64 bits further than its last eight; less the product's own bit.
  constexpr std::uint64_t BY16_FIRST = Shift(191), BY16_LAST = Shift(127);
  constexpr std::uint64_t BY64_FIRST = Shift(575), BY64_LAST = Shift(511);
  const __m128i by16 = _mm_set_epi64x(static_cast<long long>(BY16_LAST), static_cast<long long>(BY16_FIRST));
  const __m128i by64 = _mm_set_epi64x(static_cast<long long>(BY64_LAST), static_cast<long long>(BY64_FIRST));
  const auto load = [bytes](std::size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at)); };
  // The register joins the first four bytes, as the tables would take it.
  __m128i x0 = _mm_xor_si128(load(0), _mm_cvtsi32_si128(static_cast<int>(crc)));
  std::size_t done = 16;
  if (length >= 64) {
    __m128i x1 = load(16), x2 = load(32), x3 = load(48);
    for (done = 64; length - done >= 64; done += 64) {
      x0 = _mm_xor_si128(Carry(x0, by64), load(done));
      x1 = _mm_xor_si128(Carry(x1, by64), load(done + 16));
      x2 = _mm_xor_si128(Carry(x2, by64), load(done + 32));
      x3 = _mm_xor_si128(Carry(x3, by64), load(done + 48));
    }
    x0 = _mm_xor_si128(Carry(x0, by16), x1);
    x0 = _mm_xor_si128(Carry(x0, by16), x2);
    x0 = _mm_xor_si128(Carry(x0, by16), x3);
  }
  for (; length - done >= 16; done += 16) x0 = _mm_xor_si128(Carry(x0, by16), load(done));
  std::uint8_t folded[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(folded), x0);
  return Slices(bytes + done, length - done, Slices(folded, sizeof folded, 0));
}

Run Choose() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") ? &Folds : &Slices;
}
#else
Run Choose() { return &Slices; }
#endif

}  // namespace

std::uint32_t Crc32::Compute(std::uint8_t byte, std::uint32_t crc) {
  crc = ~crc;
  crc = (crc >> 8) ^ Table()[0][(crc ^ byte) & 0xFF];
  return ~crc;
}

std::uint32_t Crc32::Compute(const void* data, std::size_t length, std::uint32_t crc) {
  static const Run run = Choose();
  return ~run(static_cast<const std::uint8_t*>(data), length, ~crc);
}

}  // namespace Core
}  // namespace Vud
