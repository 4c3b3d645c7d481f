#include "core/boards/btl/ZvrBoardBtlMmc3.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Btl {

// B6035052 -----------------------------------------------------------------------------------

B6035052::B6035052(const Context& context) : Mmc3(context, RevisionOf(context)) {}

void B6035052::SubReset(bool hard) {
  latch = 0;
  Mmc3::SubReset(hard);

  for (std::uint32_t address = 0x4020; address <= 0x7FFF; ++address)
    cpu->Map(address).Set(this, &Io::Peeker<B6035052, &B6035052::Peek_4020>,
                          &Io::Poker<B6035052, &B6035052::Poke_4020>);
}

// The latch drives every data line it has: no open-bus bits.
std::uint32_t B6035052::Peek_4020(std::uint32_t) { return latch; }

void B6035052::Poke_4020(std::uint32_t, std::uint32_t data) {
  const std::uint32_t value = data & LATCH_BITS;
  latch = value == 1 ? 2 : value;
}

void B6035052::SubSave(State::Saver& saver) const {
  Mmc3::SubSave(saver);
  SaveRegs(saver, CHUNK_B60, {latch});
}

void B6035052::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_B60)
    LoadRegs(loader, {{latch, LATCH_BITS}});
  else
    Mmc3::SubLoad(loader, id);
}

// PikachuY2k ---------------------------------------------------------------------------------

PikachuY2k::PikachuY2k(const Context& context) : Mmc3(context, RevisionOf(context)) {}

void PikachuY2k::SubReset(bool hard) {
  latch = ~0U;
  Mmc3::SubReset(hard);

  for (std::uint32_t address = 0x6000; address <= 0x7FFF; ++address)
    cpu->Map(address).Set(this, &Io::Peeker<PikachuY2k, &PikachuY2k::Peek_6000>,
                          &Io::Poker<PikachuY2k, &PikachuY2k::Poke_6000>);
  for (std::uint32_t address = 0x8000; address <= 0x9FFF; address += 2)
    cpu->Map(address).Set(&Io::Poker<PikachuY2k, &PikachuY2k::Poke_8000>);
}

std::uint32_t PikachuY2k::Peek_6000(std::uint32_t address) {
  return wrk.Peek(address - 0x6000) ^ (latch & regs.ctrl1);
}

// The W-RAM's enable and write protect do not apply; a board type without W-RAM would show
// PRG-ROM here, which stays unwritten.
void PikachuY2k::Poke_6000(std::uint32_t address, std::uint32_t data) {
  if (board.GetWram()) wrk.Poke(address - 0x6000, data);
}

void PikachuY2k::Poke_8000(std::uint32_t address, std::uint32_t data) {
  latch = 0;
  Mmc3::Poke_8000(address, data);
}

void PikachuY2k::SubSave(State::Saver& saver) const {
  Mmc3::SubSave(saver);
  SaveRegs(saver, CHUNK_BP2, {latch & 0x1});
}

void PikachuY2k::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_BP2) {
    std::uint32_t scrambled = latch & 0x1;
    LoadRegs(loader, {{scrambled, 0x1}});
    latch = scrambled ? ~0U : 0;
  } else {
    Mmc3::SubLoad(loader, id);
  }
}

// SuperBros11 --------------------------------------------------------------------------------

SuperBros11::SuperBros11(const Context& context) : Mmc3(context, RevisionOf(context)) {}

void SuperBros11::SubReset(bool hard) {
  Mmc3::SubReset(hard);

  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address) {
    switch (address & 0xE004) {
      case 0x8000:
        cpu->Map(address).Set(&Io::Poker<Mmc3, &SuperBros11::Poke_8000>);
        break;
      case 0x8004:
        cpu->Map(address).Set(&Io::Poker<Mmc3, &SuperBros11::Poke_8001>);
        break;
      case 0xA000:
        Map(address, address, NmtSwapHv());
        break;
      case 0xA004:
        cpu->Map(address).Set(&Io::Poker<Mmc3, &SuperBros11::Poke_A001>);
        break;
      case 0xC000:
        cpu->Map(address).Set(&Io::Poker<Mmc3, &SuperBros11::Poke_C000>);
        break;
      case 0xC004:
        cpu->Map(address).Set(&Io::Poker<Mmc3, &SuperBros11::Poke_C001>);
        break;
      case 0xE000:
        cpu->Map(address).Set(&Io::Poker<Mmc3, &SuperBros11::Poke_E000>);
        break;
      default:
        cpu->Map(address).Set(&Io::Poker<Mmc3, &SuperBros11::Poke_E001>);
        break;
    }
  }
}

}  // namespace Btl

namespace {

const BoardFactory::Maker makers[] = {{"Btl::B6035052", &BoardFactory::Make<Btl::B6035052>},
                                      {"Btl::PikachuY2k", &BoardFactory::Make<Btl::PikachuY2k>},
                                      {"Btl::SuperBros11", &BoardFactory::Make<Btl::SuperBros11>}};

}  // namespace

extern const BoardFactory::Family btlMmc3Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
