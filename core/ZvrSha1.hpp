#pragma once
// SHA-1 (FIPS 180-1), fed in pieces; the digest can be read at any point without
// ending the running state.

#include <array>
#include <cstddef>
#include <cstdint>

namespace Vud {
namespace Core {

class Sha1 {
 public:
  using Digest = std::array<std::uint32_t, 5>;

  class Key {
   public:
    Key() noexcept { Clear(); }

    // Back to the initial state with nothing hashed.
    void Clear() noexcept;

    // H0 to H4 of everything added so far.
    const Digest& GetDigest() const noexcept;

    std::uint64_t Count() const noexcept { return count; }

    bool operator==(const Key& other) const noexcept { return GetDigest() == other.GetDigest(); }
    bool operator!=(const Key& other) const noexcept { return !(*this == other); }

   private:
    friend class Sha1;

    std::uint64_t count = 0;
    std::uint32_t state[5] = {};
    // Kept up to date lazily, so a const key can still report it.
    mutable Digest digest = {};
    mutable bool digestValid = false;
    // The partial block not yet transformed.
    std::uint8_t pending[64] = {};
  };

  static void Compute(Key& key, const void* data, std::size_t length) noexcept;

 private:
  // One 64-byte block into a running state.
  static void Transform(std::uint32_t (&state)[5], const std::uint8_t* block) noexcept;
};

}  // namespace Core
}  // namespace Vud
