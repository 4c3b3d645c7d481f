#pragma once
// UxROM: a 16K PRG latch at $8000 with the last 16K fixed at $C000; UN1ROM takes the bank
// from bits 2 and up; UNROM 512 adds CHR-RAM banks, one-screen mirroring and a flash ROM.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {

class UxRom : public Board {
 public:
  explicit UxRom(const Context& context);

  static constexpr Type::Id UNROM = 0x02400280;
  static constexpr Type::Id UOROM = 0x02500280;
  static constexpr Type::Id UN1ROM = 0x5E400280;
  static constexpr Type::Id UNROM_512 = 0x1E600380;

 private:
  void SubReset(bool hard) override;

  void Poke_8000_0(std::uint32_t address, std::uint32_t data);
  void Poke_8000_D2(std::uint32_t address, std::uint32_t data);

  // UNROM 512 only, copied from the board type at every reset: the image's name-table
  // setup, and whether the flash is writable (a battery board), which removes the conflict.
  std::uint32_t nmtSetup = 0;
  std::uint32_t flash = 0;
};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
