#include "core/ZvrSha1.hpp"

#include <cstring>
#include <utility>

namespace Vud {
namespace Core {

namespace {

constexpr std::size_t blockBytes = 64;

constexpr std::uint32_t Rotl(std::uint32_t value, unsigned bits) {
  return (value << bits) | (value >> (32 - bits));
}

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
         std::uint32_t{bytes[3]};
}

// Round R works on the five words in place: instead of shifting a..e along each round,
// the roles rotate over the slots, so every index below is a constant.
template <std::size_t R>
inline void Round(std::uint32_t (&v)[5], std::uint32_t (&w)[16]) {
  constexpr std::size_t s = 5 - R % 5;
  std::uint32_t& a = v[s % 5];
  std::uint32_t& b = v[(s + 1) % 5];
  std::uint32_t& c = v[(s + 2) % 5];
  std::uint32_t& d = v[(s + 3) % 5];
  std::uint32_t& e = v[(s + 4) % 5];

  std::uint32_t word;
  if constexpr (R < 16) {
    word = w[R];
  } else {
    word = Rotl(w[(R + 13) % 16] ^ w[(R + 8) % 16] ^ w[(R + 2) % 16] ^ w[R % 16], 1);
    w[R % 16] = word;
  }

  std::uint32_t mix;
  std::uint32_t constant;
  if constexpr (R < 20) {
    mix = (b & c) | (~b & d);
    constant = 0x5A827999U;
  } else if constexpr (R < 40) {
    mix = b ^ c ^ d;
    constant = 0x6ED9EBA1U;
  } else if constexpr (R < 60) {
    mix = (b & c) | (b & d) | (c & d);
    constant = 0x8F1BBCDCU;
  } else {
    mix = b ^ c ^ d;
    constant = 0xCA62C1D6U;
  }

  e += Rotl(a, 5) + mix + constant + word;
  b = Rotl(b, 30);
}

template <std::size_t... R>
inline void Rounds(std::uint32_t (&v)[5], std::uint32_t (&w)[16], std::index_sequence<R...>) {
  (Round<R>(v, w), ...);
}

}  // namespace

void Sha1::Transform(std::uint32_t (&state)[5], const std::uint8_t* block) noexcept {
  std::uint32_t w[16];
  for (std::size_t i = 0; i < 16; ++i) w[i] = BigEndian32(block + 4 * i);
  std::uint32_t v[5] = {state[0], state[1], state[2], state[3], state[4]};
  Rounds(v, w, std::make_index_sequence<80>());
  // After 80 rounds the roles are back in their starting slots (80 is a multiple of 5).
  for (std::size_t i = 0; i < 5; ++i) state[i] += v[i];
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
