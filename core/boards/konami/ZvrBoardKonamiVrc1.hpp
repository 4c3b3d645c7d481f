#pragma once
// Konami VRC1: three 8K PRG banks, two 4K CHR banks whose fifth bank bit sits in the mirroring
// register. The chip keeps no registers of its own: that bit is read back from the mapped bank.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Konami {

class Vrc1 : public Board {
 public:
  explicit Vrc1(const Context& context);

 private:
  void SubReset(bool hard) override;

  void Poke_9000(std::uint32_t address, std::uint32_t data);
  void Poke_E000(std::uint32_t address, std::uint32_t data);
  void Poke_F000(std::uint32_t address, std::uint32_t data);

  // highBit: bit 4 of the 4K bank, as bit 0x10; low: bits 0-3.
  void SwapChr4k(std::uint32_t address, std::uint32_t highBit, std::uint32_t low) const;
};

}  // namespace Konami
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
