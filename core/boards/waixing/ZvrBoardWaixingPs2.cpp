// One register at $8000-$FFFF whose address picks one of four PRG layouts of 8K banks.

#include <cstdint>

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Waixing {

class Ps2 : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool) override {
    prg.SwapBanks<SIZE_8K, 0x0000>(0, 1, 2, 3);
    MapPokes<Ps2, &Ps2::Poke_8000>(0x8000, 0xFFFF);
  }

  // Data bits 0-6 are a 16K bank, bit 7 its half; the address's low bits pick the layout.
  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    ppu->SetMirroring(data & 0x40 ? Ppu::NMT_H : Ppu::NMT_V);

    const std::uint32_t p = (data & 0x7F) << 1;
    const std::uint32_t f = (data >> 7) & 0x1;
    const std::uint32_t q = p | f;
    switch (address & 0xFFF) {
      case 0:
        prg.SwapBanks<SIZE_8K, 0x0000>(p ^ f, (p + 1) ^ f, (p + 2) ^ f, (p + 3) ^ f);
        break;
      case 1:
        prg.SwapBanks<SIZE_8K, 0x0000>(q, q + 1, q + 1, q + 1);
        break;
      case 2:
        prg.SwapBanks<SIZE_8K, 0x0000>(q, q, q, q);
        break;
      case 3:
        prg.SwapBanks<SIZE_8K, 0x0000>(q, q + 1, q, q + 1);
        break;
      default:
        break;
    }
  }
};

}  // namespace Vud::Core::Boards::Waixing

ZVR_BOARD_FAMILY(waixingPs2Family, ZVR_BOARD_MAKER(Waixing::Ps2))
