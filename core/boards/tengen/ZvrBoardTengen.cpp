#include "core/boards/tengen/ZvrBoardTengen.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Tengen {

// No mirroring register: the name tables follow the CHR registers.
void T800037::SubReset(bool hard) {
  Rambo1::SubReset(hard);
  for (std::uint32_t address = 0xA000; address <= 0xAFFE; address += 0x2) Map(address, address, NopPoke());
}

// Bit 7 clear selects page 1 of the console's name-table RAM, set page 0.
void T800037::UpdateChr() const {
  Rambo1::UpdateChr();

  // The CHR registers that serve the four slots, by the CHR inversion bit.
  static constexpr std::uint8_t PLAIN[4] = {0, 0, 1, 1}, INVERTED[4] = {2, 3, 4, 5};
  const std::uint8_t* const serving = (regs.ctrl & 0x80) ? INVERTED : PLAIN;
  for (std::uint32_t slot = 0; slot < 4; ++slot)
    nmt.Source(0).SwapBank<SIZE_1K>(slot * SIZE_1K, (regs.chr[serving[slot]] & 0x80) ? 0 : 1);
}

void T800008::SubReset(bool) {
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<T800008, &T800008::Poke_8000>);
}

void T800008::Poke_8000(std::uint32_t address, std::uint32_t data) {
  ppu->Update();
  const std::uint32_t latch = GetBusData(address, data);
  chr.SwapBank<SIZE_8K, 0x0000>(latch);
  prg.SwapBank<SIZE_32K, 0x0000>(latch >> 3);
}

}  // namespace Tengen

namespace {

const BoardFactory::Maker makers[] = {
    {"Tengen::T800037", &BoardFactory::Make<Tengen::T800037>},
    {"Tengen::T800008", &BoardFactory::Make<Tengen::T800008>},
};

}  // namespace

extern const BoardFactory::Family tengenFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
