#include "core/boards/konami/ZvrBoardKonamiVrc1.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Konami {

Vrc1::Vrc1(const Context& context) : Board(context) {}

void Vrc1::SubReset(bool) {
  Map(0x8000, 0x8FFF, PrgSwap8k0());
  Map(0xA000, 0xAFFF, PrgSwap8k1());
  Map(0xC000, 0xCFFF, PrgSwap8k2());
  for (std::uint32_t address = 0x0000; address <= 0x0FFF; ++address) {
    cpu->Map(0x9000 + address).Set(&Io::Poker<Vrc1, &Vrc1::Poke_9000>);
    cpu->Map(0xE000 + address).Set(&Io::Poker<Vrc1, &Vrc1::Poke_E000>);
    cpu->Map(0xF000 + address).Set(&Io::Poker<Vrc1, &Vrc1::Poke_F000>);
  }
}

void Vrc1::SwapChr4k(std::uint32_t address, std::uint32_t highBit, std::uint32_t low) const {
  chr.Source(0).SwapBank<SIZE_4K>(address, highBit | (low & 0x0F));
}

void Vrc1::Poke_9000(std::uint32_t, std::uint32_t data) {
  ppu->SetMirroring(data & 0x1 ? Ppu::NMT_H : Ppu::NMT_V);
  SwapChr4k(0x0000, data << 3 & 0x10, chr.GetBank<SIZE_4K>(0x0000));
  SwapChr4k(0x1000, data << 2 & 0x10, chr.GetBank<SIZE_4K>(0x1000));
}

void Vrc1::Poke_E000(std::uint32_t, std::uint32_t data) {
  ppu->Update();
  SwapChr4k(0x0000, chr.GetBank<SIZE_4K>(0x0000) & 0x10, data);
}

void Vrc1::Poke_F000(std::uint32_t, std::uint32_t data) {
  ppu->Update();
  SwapChr4k(0x1000, chr.GetBank<SIZE_4K>(0x1000) & 0x10, data);
}

}  // namespace Konami

namespace {

const BoardFactory::Maker makers[] = {{"Konami::Vrc1", &BoardFactory::Make<Konami::Vrc1>}};

}  // namespace

extern const BoardFactory::Family konamiVrc1Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
