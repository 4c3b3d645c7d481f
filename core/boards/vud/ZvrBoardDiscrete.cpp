#include "core/boards/vud/ZvrBoardDiscrete.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Discrete {

Ic74x139x74::Ic74x139x74(const Context& context) : Board(context) {}

void Ic74x139x74::SubReset(bool) {
  for (std::uint32_t address = 0x6000; address <= 0x7FFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Ic74x139x74, &Ic74x139x74::Poke_6000>);
}

void Ic74x139x74::Poke_6000(std::uint32_t, std::uint32_t data) {
  ppu->Update();
  chr.SwapBank<0x2000, 0x0000>((data >> 1 & 0x1) | (data << 1 & 0x2));
}

Ic74x161x161x32::Ic74x161x161x32(const Context& context) : Board(context) {}

void Ic74x161x161x32::SubReset(bool) {
  const Io::Port::Poker poke = board.id == ONE_SCREEN ? &Io::Poker<Ic74x161x161x32, &Ic74x161x161x32::Poke_8000_1>
                                                      : &Io::Poker<Ic74x161x161x32, &Ic74x161x161x32::Poke_8000_0>;
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address) cpu->Map(address).Set(poke);
}

void Ic74x161x161x32::Poke_8000_0(std::uint32_t address, std::uint32_t data) {
  data = GetBusData(address, data);
  ppu->Update();
  chr.SwapBank<0x2000, 0x0000>(data);
  prg.SwapBank<0x4000, 0x0000>(data >> 4);
}

void Ic74x161x161x32::Poke_8000_1(std::uint32_t address, std::uint32_t data) {
  data = GetBusData(address, data);
  ppu->SetMirroring((data & 0x80) ? Ppu::NMT_1 : Ppu::NMT_0);
  chr.SwapBank<0x2000, 0x0000>(data);
  prg.SwapBank<0x4000, 0x0000>(data >> 4);
}

Ic74x161x138::Ic74x161x138(const Context& context) : Board(context) {}

void Ic74x161x138::SubReset(bool hard) {
  if (hard) prg.SwapBank<0x8000, 0x0000>(0);

  for (std::uint32_t address = 0x6000; address <= 0x7FFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Ic74x161x138, &Ic74x161x138::Poke_6000>);
}

void Ic74x161x138::Poke_6000(std::uint32_t, std::uint32_t data) {
  ppu->Update();
  chr.SwapBank<0x2000, 0x0000>(data >> 2);
  prg.SwapBank<0x8000, 0x0000>(data);
}

Ic74x377::Ic74x377(const Context& context) : Board(context) {}

void Ic74x377::SubReset(bool hard) {
  if (hard) prg.SwapBank<0x8000, 0x0000>(0);

  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Ic74x377, &Ic74x377::Poke_8000>);
}

void Ic74x377::Poke_8000(std::uint32_t address, std::uint32_t data) {
  data = GetBusData(address, data);
  ppu->Update();
  prg.SwapBank<0x8000, 0x0000>(data);
  chr.SwapBank<0x2000, 0x0000>(data >> 4);
}

}  // namespace Discrete

namespace {

const BoardFactory::Maker makers[] = {{"Discrete::Ic74x139x74", &BoardFactory::Make<Discrete::Ic74x139x74>},
                                      {"Discrete::Ic74x161x138", &BoardFactory::Make<Discrete::Ic74x161x138>},
                                      {"Discrete::Ic74x161x161x32", &BoardFactory::Make<Discrete::Ic74x161x161x32>},
                                      {"Discrete::Ic74x377", &BoardFactory::Make<Discrete::Ic74x377>}};

}  // namespace

extern const BoardFactory::Family discreteFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
