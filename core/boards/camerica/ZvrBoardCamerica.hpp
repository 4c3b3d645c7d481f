#pragma once
// Boards with 16K PRG banking and fixed CHR-RAM. The two-part registers keep no copy: the
// inner or outer part written before is read back from the bank shown at $8000.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Camerica {

// One 16K register at $C000-$FFFF; the last 16K stays at $C000.
class Bf9093 : public Board {
 public:
  explicit Bf9093(const Context& context);

 protected:
  void SubReset(bool hard) override;
};

// Adds one-screen mirroring at $8000-$9FFF.
class Bf9097 : public Bf9093 {
 public:
  explicit Bf9097(const Context& context);

 private:
  void SubReset(bool hard) override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);
};

// A 16K bank inside a 64K block.
class Bf9096 : public Board {
 public:
  explicit Bf9096(const Context& context);

 private:
  void SubReset(bool hard) override;

  void SwapBasePrg(std::uint32_t base);

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_A000(std::uint32_t address, std::uint32_t data);
};

// A 16K bank inside a 256K block.
class GoldenFive : public Board {
 public:
  explicit GoldenFive(const Context& context);

 private:
  void SubReset(bool hard) override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_C000(std::uint32_t address, std::uint32_t data);
};

}  // namespace Camerica
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
