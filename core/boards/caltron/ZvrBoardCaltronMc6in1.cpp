#include "core/boards/caltron/ZvrBoardCaltronMc6in1.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Caltron {

Mc6in1::Mc6in1(const Context& context) : Board(context) {}

void Mc6in1::SubReset(bool hard) {
  if (hard) {
    reg = 0;
    prg.SwapBank<SIZE_32K, 0x0000>(0);
  }

  for (std::uint32_t address = 0x6000; address <= 0x67FF; ++address)
    cpu->Map(address).Set(&Io::Poker<Mc6in1, &Mc6in1::Poke_6000>);
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Mc6in1, &Mc6in1::Poke_8000>);
}

void Mc6in1::Poke_6000(std::uint32_t address, std::uint32_t) {
  reg = address & REG_BITS;
  prg.SwapBank<SIZE_32K, 0x0000>(address & 0x7);
  ppu->SetMirroring(address & 0x10 ? Ppu::NMT_H : Ppu::NMT_V);
}

// Open only while bit 2 of the outer register is set.
void Mc6in1::Poke_8000(std::uint32_t, std::uint32_t data) {
  if (!(reg & 0x4)) return;

  ppu->Update();
  chr.SwapBank<SIZE_8K, 0x0000>(((reg >> 1) & 0x0C) | (data & 0x3));
}

void Mc6in1::SubSave(State::Saver& saver) const { SaveRegs(saver, CHUNK_C61, {reg}); }

void Mc6in1::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_C61) LoadRegs(loader, {{reg, REG_BITS}});
}

}  // namespace Caltron

namespace {

const BoardFactory::Maker makers[] = {{"Caltron::Mc6in1", &BoardFactory::Make<Caltron::Mc6in1>}};

}  // namespace

extern const BoardFactory::Family caltronFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
