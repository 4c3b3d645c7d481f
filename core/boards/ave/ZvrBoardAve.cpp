#include "core/boards/ave/ZvrBoardAve.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Ave {

void D1012::SubReset(bool hard) {
  if (hard) {
    reg0 = 0;
    reg1 = 0;
    Update();
  }

  for (std::uint32_t address = 0xFF80; address <= 0xFF9F; ++address)
    cpu->Map(address).Set(this, &Io::Peeker<D1012, &D1012::Peek_FF80>, &Io::Poker<D1012, &D1012::Poke_FF80>);
  for (std::uint32_t address = 0xFFE8; address <= 0xFFF7; ++address)
    cpu->Map(address).Set(this, &Io::Peeker<D1012, &D1012::Peek_FFE8>, &Io::Poker<D1012, &D1012::Poke_FFE8>);
}

// A read latches the byte the ROM puts on the bus.
std::uint32_t D1012::Peek_FF80(std::uint32_t address) {
  const std::uint32_t data = prg.Peek(address - 0x8000);
  Poke_FF80(address, data);
  return data;
}

void D1012::Poke_FF80(std::uint32_t, std::uint32_t data) {
  if (reg0 & 0x3F) return;

  reg0 = data & REG_BITS;
  ppu->SetMirroring(data & 0x80 ? Ppu::NMT_H : Ppu::NMT_V);
  Update();
}

std::uint32_t D1012::Peek_FFE8(std::uint32_t address) {
  const std::uint32_t data = prg.Peek(address - 0x8000);
  Poke_FFE8(address, data);
  return data;
}

void D1012::Poke_FFE8(std::uint32_t, std::uint32_t data) {
  reg1 = data & REG_BITS;
  Update();
}

// Bit 6 of the first register moves one bank bit from the first register to the second.
void D1012::Update() {
  ppu->Update();
  if (reg0 & 0x40) {
    prg.SwapBank<SIZE_32K, 0x0000>((reg0 & 0x0E) | (reg1 & 0x01));
    chr.SwapBank<SIZE_8K, 0x0000>((reg0 & 0x0E) << 2 | (reg1 >> 4 & 0x7));
  } else {
    prg.SwapBank<SIZE_32K, 0x0000>(reg0 & 0x0F);
    chr.SwapBank<SIZE_8K, 0x0000>((reg0 & 0x0F) << 2 | (reg1 >> 4 & 0x3));
  }
}

void D1012::SubSave(State::Saver& saver) const { SaveRegs(saver, CHUNK_AD1, {reg0, reg1}); }

void D1012::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_AD1) LoadRegs(loader, {{reg0, REG_BITS}, {reg1, REG_BITS}});
}

// The three registers take writes only: reads still reach the W-RAM, which keeps its bytes.
void Nina001::SubReset(bool hard) {
  if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);

  Map(0x7FFD, 0x7FFD, PrgSwap32k());
  Map(0x7FFE, 0x7FFE, ChrSwap4k0());
  Map(0x7FFF, 0x7FFF, ChrSwap4k1());
}

// Decodes address bit 8 in $4100-$5FFF.
void Nina06::SubReset(bool hard) {
  if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);

  for (std::uint32_t address = 0x4100; address <= 0x5FFF; ++address) {
    if (address & 0x100) cpu->Map(address).Set(&Io::Poker<Nina06, &Nina06::Poke_4100>);
  }
}

void Nina06::Poke_4100(std::uint32_t, std::uint32_t data) {
  ppu->Update();
  prg.SwapBank<SIZE_32K, 0x0000>(data >> 3);
  chr.SwapBank<SIZE_8K, 0x0000>(data);
}

}  // namespace Ave

namespace {

const BoardFactory::Maker makers[] = {
    {"Ave::D1012", &BoardFactory::Make<Ave::D1012>},
    {"Ave::Nina001", &BoardFactory::Make<Ave::Nina001>},
    {"Ave::Nina06", &BoardFactory::Make<Ave::Nina06>},
};

}  // namespace

extern const BoardFactory::Family aveFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
