#include "core/boards/camerica/ZvrBoardCamerica.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Camerica {

Bf9093::Bf9093(const Context& context) : Board(context) {}

void Bf9093::SubReset(bool) { Map(0xC000, 0xFFFF, PrgSwap16k0()); }

Bf9097::Bf9097(const Context& context) : Bf9093(context) {}

void Bf9097::SubReset(bool hard) {
  Bf9093::SubReset(hard);
  for (std::uint32_t address = 0x8000; address <= 0x9FFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Bf9097, &Bf9097::Poke_8000>);
}

void Bf9097::Poke_8000(std::uint32_t, std::uint32_t data) {
  ppu->SetMirroring(data & 0x10 ? Ppu::NMT_1 : Ppu::NMT_0);
}

Bf9096::Bf9096(const Context& context) : Board(context) {}

void Bf9096::SubReset(bool) {
  for (std::uint32_t address = 0x8000; address <= 0xBFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Bf9096, &Bf9096::Poke_8000>);
  for (std::uint32_t address = 0xC000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Bf9096, &Bf9096::Poke_A000>);
}

void Bf9096::SwapBasePrg(std::uint32_t base) {
  prg.SwapBanks<SIZE_16K, 0x0000>(base | (prg.GetBank<SIZE_16K, 0x0000>() & 0x3), base | 0x3);
}

// Data bits 3-4 are block bits 2-3.
void Bf9096::Poke_8000(std::uint32_t, std::uint32_t data) { SwapBasePrg((data >> 1) & 0x0C); }

void Bf9096::Poke_A000(std::uint32_t, std::uint32_t data) {
  prg.SwapBank<SIZE_16K, 0x0000>((prg.GetBank<SIZE_16K, 0x0000>() & 0x0C) | (data & 0x3));
}

GoldenFive::GoldenFive(const Context& context) : Board(context) {}

void GoldenFive::SubReset(bool hard) {
  if (hard) prg.SwapBank<SIZE_16K, 0x4000>(0x0F);

  for (std::uint32_t address = 0x8000; address <= 0x9FFF; ++address)
    cpu->Map(address).Set(&Io::Poker<GoldenFive, &GoldenFive::Poke_8000>);
  for (std::uint32_t address = 0xC000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<GoldenFive, &GoldenFive::Poke_C000>);
}

// Only a write with bit 3 set reaches the outer register.
void GoldenFive::Poke_8000(std::uint32_t, std::uint32_t data) {
  if (!(data & 0x08)) return;

  const std::uint32_t outer = (data & 0x7) << 4;
  prg.SwapBanks<SIZE_16K, 0x0000>(outer | (prg.GetBank<SIZE_16K, 0x0000>() & 0x0F), outer | 0x0F);
}

void GoldenFive::Poke_C000(std::uint32_t, std::uint32_t data) {
  prg.SwapBank<SIZE_16K, 0x0000>((prg.GetBank<SIZE_16K, 0x0000>() & 0x70) | (data & 0x0F));
}

}  // namespace Camerica

namespace {

const BoardFactory::Maker makers[] = {{"Camerica::Bf9093", &BoardFactory::Make<Camerica::Bf9093>},
                                      {"Camerica::Bf9097", &BoardFactory::Make<Camerica::Bf9097>},
                                      {"Camerica::Bf9096", &BoardFactory::Make<Camerica::Bf9096>},
                                      {"Camerica::GoldenFive", &BoardFactory::Make<Camerica::GoldenFive>}};

}  // namespace

extern const BoardFactory::Family camericaFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
