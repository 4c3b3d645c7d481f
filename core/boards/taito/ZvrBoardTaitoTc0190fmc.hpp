#pragma once
// Taito TC0190FMC: eight write-only registers repeating every four bytes in $8000-$8FFF and
// $A000-$AFFF: two 8K PRG banks (the first with the mirroring bit), two 2K and four 1K CHR banks.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud::Core::Boards::Taito {

class Tc0190fmc : public Board {
 public:
  using Board::Board;

 protected:
  void SubReset(bool hard) override;

  // Bit 6 set: horizontal, clear: vertical.
  void SetMirroring(std::uint32_t data) { ppu->SetMirroring((data & 0x40) ? Ppu::NMT_H : Ppu::NMT_V); }

 private:
  // The bank number keeps bit 6: the ROM size reduces it.
  void Poke_8000(std::uint32_t, std::uint32_t data) {
    prg.SwapBank<SIZE_8K, 0x0000>(data);
    SetMirroring(data);
  }
};

}  // namespace Vud::Core::Boards::Taito
