#include "core/boards/unlicensed/ZvrBoardUnlA9746.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

A9746::A9746(const Context& context) : Mmc3(context, REV_B) {}

void A9746::SubReset(bool hard) {
  index = 0;
  cmd = 0;
  exChr = 0;

  Mmc3::SubReset(hard);

  for (std::uint32_t address = 0x8000; address <= 0x9FFC; address += 4) {
    cpu->Map(address + 0).Set(&Io::Poker<A9746, &A9746::Poke_8000>);
    cpu->Map(address + 1).Set(&Io::Poker<A9746, &A9746::Poke_8001>);
    cpu->Map(address + 2).Set(&Io::Poker<A9746, &A9746::Poke_8002>);
    Map(address + 3, address + 3, NopPoke());
  }
}

void A9746::UpdatePrg(unsigned, unsigned) {}

void A9746::UpdateChr(unsigned, unsigned) const {}

void A9746::Poke_8000(std::uint32_t, std::uint32_t data) {
  index = 0;
  cmd = data & BYTE_BITS;
}

void A9746::Poke_8002(std::uint32_t, std::uint32_t data) {
  index = data & BYTE_BITS;
  cmd = 0;
}

void A9746::Poke_8001(std::uint32_t, std::uint32_t data) {
  ppu->Update();

  // Indexes $26, $25, $24, $23 are the PRG slots $8000 to $E000; data bits 5-2 reversed.
  if (index >= 0x23 && index <= 0x26) {
    const std::uint32_t bank = ((data >> 5) & 0x1) | ((data >> 3) & 0x2) | ((data >> 1) & 0x4) | ((data << 1) & 0x8);
    prg.Source(0).SwapBank<SIZE_8K>((0x26 - index) << 13, bank);
  }

  const std::uint32_t b = data >> 1;
  switch (cmd) {
    case 8:
    case 10:
    case 14:
    case 18:
    case 22:
    case 26:
    case 30:
      exChr = data << 4;
      break;
    case 9:
      chr.Source(0).SwapBank<SIZE_1K>(0x0000, (b & 0x0E) | exChr);
      break;
    case 11:
      chr.Source(0).SwapBank<SIZE_1K>(0x0400, exChr | 1 | b);
      break;
    case 12:
    case 13:
      chr.Source(0).SwapBank<SIZE_1K>(0x0800, (b & 0x0E) | exChr);
      break;
    case 15:
      chr.Source(0).SwapBank<SIZE_1K>(0x0C00, exChr | 1 | b);
      break;
    case 16:
    case 17:
    case 20:
    case 21:
    case 24:
    case 25:
    case 28:
    case 29:
      // 16/17 at $1000, 20/21 at $1400, 24/25 at $1800, 28/29 at $1C00.
      chr.Source(0).SwapBank<SIZE_1K>(0x1000 + ((cmd - 16) >> 2) * SIZE_1K, (b & 0x0F) | exChr);
      break;
    default:
      break;
  }
}

void A9746::SubSave(State::Saver& saver) const {
  Mmc3::SubSave(saver);
  SaveRegs(saver, CHUNK_A97, {index, cmd, exChr >> 4});
}

void A9746::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_A97) {
    std::uint32_t high = exChr >> 4;
    LoadRegs(loader, {{index, BYTE_BITS}, {cmd, BYTE_BITS}, {high, BYTE_BITS}});
    exChr = high << 4;
  } else {
    Mmc3::SubLoad(loader, id);
  }
}

}  // namespace Unlicensed

namespace {

const BoardFactory::Maker makers[] = {{"Unlicensed::A9746", &BoardFactory::Make<Unlicensed::A9746>}};

}  // namespace

extern const BoardFactory::Family unlA9746Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
