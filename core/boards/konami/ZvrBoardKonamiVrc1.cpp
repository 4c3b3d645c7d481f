// Konami VRC1: three 8K PRG banks, two 4K CHR banks whose fifth bank bit sits in the mirroring
// register. The chip keeps no registers of its own: that bit is read back from the mapped bank.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Konami {

class Vrc1 : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool) override {
    Map(0x8000, 0x8FFF, PrgSwap8k0());
    Map(0xA000, 0xAFFF, PrgSwap8k1());
    Map(0xC000, 0xCFFF, PrgSwap8k2());
    MapPokes<Vrc1, &Vrc1::Poke_9000>(0x9000, 0x9FFF);
    MapPokes<Vrc1, &Vrc1::Poke_E000>(0xE000, 0xEFFF);
    MapPokes<Vrc1, &Vrc1::Poke_F000>(0xF000, 0xFFFF);
  }

  void Poke_9000(std::uint32_t, std::uint32_t data) {
    ppu->SetMirroring(data & 0x1 ? Ppu::NMT_H : Ppu::NMT_V);
    SwapChr4k(0x0000, data << 3 & 0x10, chr.GetBank<SIZE_4K>(0x0000));
    SwapChr4k(0x1000, data << 2 & 0x10, chr.GetBank<SIZE_4K>(0x1000));
  }

  void Poke_E000(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    SwapChr4k(0x0000, chr.GetBank<SIZE_4K>(0x0000) & 0x10, data);
  }

  void Poke_F000(std::uint32_t, std::uint32_t data) {
    ppu->Update();
    SwapChr4k(0x1000, chr.GetBank<SIZE_4K>(0x1000) & 0x10, data);
  }

  // highBit: bit 4 of the 4K bank, as bit 0x10; low: bits 0-3.
  void SwapChr4k(std::uint32_t address, std::uint32_t highBit, std::uint32_t low) const {
    chr.Source(0).SwapBank<SIZE_4K>(address, highBit | (low & 0x0F));
  }
};

}  // namespace Vud::Core::Boards::Konami

ZVR_BOARD_FAMILY(konamiVrc1Family, ZVR_BOARD_MAKER(Konami::Vrc1))
