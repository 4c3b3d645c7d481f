#include "core/ZvrSha1.hpp"

#include <cstring>
#if defined(__SSE2__) && !defined(ZVR_NO_SIMD)
#include <emmintrin.h>
#endif
#include <utility>

namespace Vud {
namespace Core {

namespace {

constexpr std::size_t blockBytes = 64;

constexpr std::uint32_t ROUND_CONSTANTS[4] = {0x5A827999U, 0x6ED9EBA1U, 0x8F1BBCDCU, 0xCA62C1D6U};

constexpr std::uint32_t Rotl(std::uint32_t value, unsigned bits) {
  return (value << bits) | (value >> (32 - bits));
}

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
         std::uint32_t{bytes[3]};
}

// The 80 message words of a block with each round's constant already added, so that the
// rounds take one ready word from memory and keep all their registers for a to e.
using Schedule = std::uint32_t[80];

#if defined(__SSE2__) && !defined(ZVR_NO_SIMD)
__m128i Load4(const std::uint32_t* words) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(words)); }
void Store4(std::uint32_t* words, __m128i value) { _mm_storeu_si128(reinterpret_cast<__m128i*>(words), value); }
__m128i Rotl1(__m128i x) { return _mm_or_si128(_mm_slli_epi32(x, 1), _mm_srli_epi32(x, 31)); }

// Words I to I + 3, and the same with their constant added. The last of the four needs the
// first of the same step, so it is computed without it and mended after: rotating
// distributes over the exclusive or.
template <std::size_t I>
inline void Expand4(std::uint32_t (&w)[80], Schedule& wk) {
  if constexpr (I >= 16) {
    const __m128i mixed = _mm_xor_si128(_mm_xor_si128(_mm_srli_si128(Load4(w + I - 4), 4), Load4(w + I - 8)),
                                        _mm_xor_si128(Load4(w + I - 14), Load4(w + I - 16)));
    const __m128i words = Rotl1(mixed);
    Store4(w + I, _mm_xor_si128(words, Rotl1(_mm_slli_si128(words, 12))));
  }
  Store4(wk + I, _mm_add_epi32(Load4(w + I), _mm_set1_epi32(static_cast<int>(ROUND_CONSTANTS[I / 20]))));
}

template <std::size_t... Step>
[[gnu::always_inline]] inline void ExpandAll(std::uint32_t (&w)[80], Schedule& wk, std::index_sequence<Step...>) {
  (Expand4<4 * Step>(w, wk), ...);
}
#endif

// One block's schedule, and below its rounds: written once, built for two instruction sets.
[[gnu::always_inline]] inline void ExpandBlock(const std::uint8_t* block, Schedule& wk) {
  std::uint32_t w[80];
  for (std::size_t i = 0; i < 16; ++i) w[i] = BigEndian32(block + 4 * i);
#if defined(__SSE2__) && !defined(ZVR_NO_SIMD)
  ExpandAll(w, wk, std::make_index_sequence<20>());
#else
  for (std::size_t i = 16; i < 80; ++i) w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
  for (std::size_t i = 0; i < 80; ++i) wk[i] = w[i] + ROUND_CONSTANTS[i / 20];
#endif
}

// The expansions are kept out of line on purpose: inlined, the compiler moves the words into
// registers one by one instead of letting each round add its word straight from memory.
[[gnu::noinline]] void Expand(const std::uint8_t* block, Schedule& wk) { ExpandBlock(block, wk); }

// Round R works on the five words in place: instead of shifting a..e along each round,
// the roles rotate over the slots, so every index below is a constant.
template <std::size_t R>
inline void Round(std::uint32_t (&v)[5], const Schedule& wk) {
  constexpr std::size_t s = 5 - R % 5;
  std::uint32_t& a = v[s % 5];
  std::uint32_t& b = v[(s + 1) % 5];
  std::uint32_t& c = v[(s + 2) % 5];
  std::uint32_t& d = v[(s + 3) % 5];
  std::uint32_t& e = v[(s + 4) % 5];

  std::uint32_t mix;
  if constexpr (R < 20) {
    mix = d ^ (b & (c ^ d));
  } else if constexpr (R < 40 || R >= 60) {
    mix = b ^ c ^ d;
  } else {
    mix = (b & c) | (d & (b | c));
  }
  e += Rotl(a, 5) + mix + wk[R];
  b = Rotl(b, 30);
}

// Inlined whole, so that a to e live in registers rather than in the caller's array.
template <std::size_t... R>
[[gnu::always_inline]] inline void Rounds(std::uint32_t (&v)[5], const Schedule& wk, std::index_sequence<R...>) {
  (Round<R>(v, wk), ...);
}

[[gnu::always_inline]] inline void RunRounds(std::uint32_t (&state)[5], const Schedule& wk) {
  std::uint32_t v[5] = {state[0], state[1], state[2], state[3], state[4]};
  Rounds(v, wk, std::make_index_sequence<80>());
  // After 80 rounds the roles are back in their starting slots (80 is a multiple of 5).
  for (std::size_t i = 0; i < 5; ++i) state[i] += v[i];
}

using TransformFunction = void (*)(std::uint32_t (&)[5], const std::uint8_t*);

void TransformPlain(std::uint32_t (&state)[5], const std::uint8_t* block) {
  Schedule wk;
  Expand(block, wk);
  RunRounds(state, wk);
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(ZVR_NO_SIMD)
// The same code for processors with AVX2 and BMI2: three-operand vector forms and rotates into
// a fresh register take a sixth fewer instructions a block.
[[gnu::noinline, gnu::target("avx2,bmi,bmi2")]] void ExpandWide(const std::uint8_t* block, Schedule& wk) {
  ExpandBlock(block, wk);
}

[[gnu::target("avx2,bmi,bmi2")]] void TransformWide(std::uint32_t (&state)[5], const std::uint8_t* block) {
  Schedule wk;
  ExpandWide(block, wk);
  RunRounds(state, wk);
}

TransformFunction ChooseTransform() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") ? &TransformWide : &TransformPlain;
}
#else
TransformFunction ChooseTransform() { return &TransformPlain; }
#endif

}  // namespace

void Sha1::Transform(std::uint32_t (&state)[5], const std::uint8_t* block) noexcept {
  static const TransformFunction transform = ChooseTransform();
  transform(state, block);
}

void Sha1::Key::Clear() noexcept {
  count = 0;
  state[0] = 0x67452301U;
  state[1] = 0xEFCDAB89U;
  state[2] = 0x98BADCFEU;
  state[3] = 0x10325476U;
  state[4] = 0xC3D2E1F0U;
  digestValid = false;
}

const Sha1::Digest& Sha1::Key::GetDigest() const noexcept {
  if (!digestValid) {
    // Pad a copy, so that more bytes can still be added to the key.
    std::uint32_t padded[5] = {state[0], state[1], state[2], state[3], state[4]};
    const std::size_t used = static_cast<std::size_t>(count % blockBytes);
    std::uint8_t tail[2 * blockBytes] = {};
    std::memcpy(tail, pending, used);
    tail[used] = 0x80;
    // The bit count takes the last 8 bytes of one block, or of a second one when they no longer fit.
    const std::size_t tailBytes = used + 1 + 8 <= blockBytes ? blockBytes : 2 * blockBytes;
    const std::uint64_t bits = count * 8;
    for (std::size_t i = 0; i < 8; ++i) tail[tailBytes - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
    for (std::size_t offset = 0; offset < tailBytes; offset += blockBytes) Transform(padded, tail + offset);
    for (std::size_t i = 0; i < 5; ++i) digest[i] = padded[i];
    digestValid = true;
  }
  return digest;
}

void Sha1::Compute(Key& key, const void* data, std::size_t length) noexcept {
  if (length == 0) return;
  key.digestValid = false;

  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t used = static_cast<std::size_t>(key.count % blockBytes);
  key.count += length;

  if (used) {
    const std::size_t fill = blockBytes - used < length ? blockBytes - used : length;
    std::memcpy(key.pending + used, bytes, fill);
    bytes += fill;
    length -= fill;
    used += fill;
    if (used < blockBytes) return;
    Transform(key.state, key.pending);
  }
  for (; length >= blockBytes; bytes += blockBytes, length -= blockBytes) Transform(key.state, bytes);
  if (length) std::memcpy(key.pending, bytes, length);
}

}  // namespace Core
}  // namespace Vud
