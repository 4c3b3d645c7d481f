#include "core/boards/bmc/ZvrBoardBmcVrc4.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Bmc {

void Vrc4::SubReset(bool hard) {
  Konami::Vrc4::SubReset(hard);

  for (std::uint32_t address = 0x8000; address <= 0x8FFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Vrc4, &Vrc4::Poke_8000>);
  for (std::uint32_t address = 0xA000; address <= 0xAFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Vrc4, &Vrc4::Poke_A000>);
  for (std::uint32_t address = 0xB000; address <= 0xEFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Vrc4, &Vrc4::Poke_B000>);
}

void Vrc4::Poke_8000(std::uint32_t, std::uint32_t data) {
  prg.Source(0).SwapBank<SIZE_8K>(prgSwap * SIZE_8K, Block() | (data & 0x1F));
}

void Vrc4::Poke_A000(std::uint32_t, std::uint32_t data) {
  prg.Source(0).SwapBank<SIZE_8K>(0x2000, Block() | (data & 0x1F));
}

void Vrc4::Poke_B000(std::uint32_t, std::uint32_t data) {
  const std::uint32_t block = data << 2 & BLOCK_BIT;
  for (std::uint32_t address = 0x0000; address < SIZE_32K; address += SIZE_8K)
    prg.Source(0).SwapBank<SIZE_8K>(address, (prg.GetBank<SIZE_8K>(address) & 0x1F) | block);
}

}  // namespace Bmc

namespace {

const BoardFactory::Maker makers[] = {{"Bmc::Vrc4", &BoardFactory::Make<Bmc::Vrc4>}};

}  // namespace

extern const BoardFactory::Family bmcVrc4Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
