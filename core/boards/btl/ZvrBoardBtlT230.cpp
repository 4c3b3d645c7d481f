#include "core/boards/btl/ZvrBoardBtlT230.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Btl {

void T230::SubReset(bool hard) {
  Konami::Vrc4::SubReset(hard);

  Map(0x8000, 0x8FFF, NopPoke());
  for (std::uint32_t address = 0xA000; address <= 0xAFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<T230, &T230::Poke_A000>);
}

// The 16K bank's first half goes where the VRC4's $8000 register would put it.
void T230::Poke_A000(std::uint32_t, std::uint32_t data) {
  const std::uint32_t bank = data << 1 & 0x1E;
  prg.Source(0).SwapBank<SIZE_8K>(prgSwap * SIZE_8K, bank);
  prg.Source(0).SwapBank<SIZE_8K>(0x2000, bank | 1);
}

}  // namespace Btl

namespace {

const BoardFactory::Maker makers[] = {{"Btl::T230", &BoardFactory::Make<Btl::T230>}};

}  // namespace

extern const BoardFactory::Family btlT230Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
