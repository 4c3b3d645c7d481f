#pragma once
// The MMC3 with every register value passed through a fixed bit permutation, and some of its
// registers moved to other addresses.

#include <cstdint>

#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

class KingOfFighters97 : public Mmc3 {
 public:
  explicit KingOfFighters97(const Context& context);

  // Bit 1 to bit 0, bit 5 to bit 1, bit 0 to bit 2, bit 2 to bit 5; bits 3, 4, 6, 7 stay.
  static std::uint32_t Unscramble(std::uint32_t value);

 private:
  void SubReset(bool hard) override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_8001(std::uint32_t address, std::uint32_t data);
  void Poke_C000(std::uint32_t address, std::uint32_t data);
  void Poke_C001(std::uint32_t address, std::uint32_t data);
  void Poke_E000(std::uint32_t address, std::uint32_t data);
  void Poke_E001(std::uint32_t address, std::uint32_t data);
};

}  // namespace Unlicensed
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
