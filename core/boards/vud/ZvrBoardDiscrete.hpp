#pragma once
// Boards named after the logic chips that do their banking.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Discrete {

// An 8K CHR latch at $6000-$7FFF whose two data lines are wired crossed.
class Ic74x139x74 : public Board {
 public:
  explicit Ic74x139x74(const Context& context);

 private:
  void SubReset(bool hard) override;

  void Poke_6000(std::uint32_t address, std::uint32_t data);
};

// One latch for a 16K PRG bank at $8000 (high nibble) and an 8K CHR bank (low nibble);
// the (b) board also drives one-screen mirroring from bit 7.
class Ic74x161x161x32 : public Board {
 public:
  explicit Ic74x161x161x32(const Context& context);

  static constexpr Type::Id ONE_SCREEN = 0x98450030;

 private:
  void SubReset(bool hard) override;

  void Poke_8000_0(std::uint32_t address, std::uint32_t data);
  void Poke_8000_1(std::uint32_t address, std::uint32_t data);
};

// A latch at $6000-$7FFF: a 32K PRG bank from the low bits, an 8K CHR bank from bits 2 up.
class Ic74x161x138 : public Board {
 public:
  explicit Ic74x161x138(const Context& context);

 private:
  void SubReset(bool hard) override;

  void Poke_6000(std::uint32_t address, std::uint32_t data);
};

// A 32K PRG bank from the low nibble and an 8K CHR bank from the high nibble.
class Ic74x377 : public Board {
 public:
  explicit Ic74x377(const Context& context);

 private:
  void SubReset(bool hard) override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);
};

}  // namespace Discrete
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
