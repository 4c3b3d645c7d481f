#pragma once
// A VRC4 multicart: the CHR registers select a 256K PRG block instead, which moves the whole
// 32K window, the fixed last bank included. Everything else is the Konami VRC4.

#include <cstdint>

#include "core/boards/konami/ZvrBoardKonamiVrc4.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Bmc {

class Vrc4 : public Konami::Vrc4 {
 public:
  explicit Vrc4(const Context& context) : Konami::Vrc4(context) {}

  static constexpr std::uint32_t BLOCK_BIT = 0x20;

 protected:
  void SubReset(bool hard) override;

 private:
  // The block bit of the bank at $8000, which the two PRG registers keep.
  std::uint32_t Block() const { return prg.GetBank<SIZE_8K>(0x0000) & BLOCK_BIT; }

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_A000(std::uint32_t address, std::uint32_t data);
  void Poke_B000(std::uint32_t address, std::uint32_t data);
};

}  // namespace Bmc
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
