#include "core/boards/rcm/ZvrBoardRcm.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Rcm {

Gs2004::Gs2004(const Context& context) : Board(context) {}

// The window shows PRG-ROM, whatever its readable flag says.
std::uint32_t Gs2004::Peek_6000(std::uint32_t address) { return wrk.Peek(address - 0x6000); }

void Gs2004::MapWindow() const {
  for (std::uint32_t address = 0x6000; address < 0x8000; ++address)
    cpu->Map(address).Set(&Io::Peeker<Gs2004, &Gs2004::Peek_6000>);
}

void Gs2004::SubReset(bool hard) {
  if (hard) {
    wrk.Source(0).SwapBank<SIZE_8K, 0x0000>(~0U);
    prg.SwapBank<SIZE_32K, 0x0000>(prg.GetSource(0).Size() / SIZE_32K - 1);
  }
  MapWindow();
  Map(0x8000, 0xFFFF, PrgSwap32k());
}

Gs2013::Gs2013(const Context& context) : Gs2004(context) {}

void Gs2013::SubReset(bool hard) {
  if (hard) {
    wrk.Source(0).SwapBank<SIZE_8K, 0x0000>(31);
    prg.SwapBank<SIZE_32K, 0x0000>(~0U);
  }
  MapWindow();
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Gs2013, &Gs2013::Poke_8000>);
}

void Gs2013::Poke_8000(std::uint32_t, std::uint32_t data) {
  prg.SwapBank<SIZE_32K, 0x0000>((data & 0x08) ? data & 0x09 : data & 0x07);
}

Gs2015::Gs2015(const Context& context) : Board(context) {}

void Gs2015::SubReset(bool hard) {
  if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Gs2015, &Gs2015::Poke_8000>);
}

// The address is the latch; the data does not matter.
void Gs2015::Poke_8000(std::uint32_t address, std::uint32_t) {
  ppu->Update();
  prg.SwapBank<SIZE_32K, 0x0000>(address);
  chr.SwapBank<SIZE_8K, 0x0000>(address >> 1);
}

TetrisFamily::TetrisFamily(const Context& context) : Board(context) {}

void TetrisFamily::SubReset(bool hard) {
  if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<TetrisFamily, &TetrisFamily::Poke_8000>);
}

// Address bits 4-5 pick 32K or 16K; bit 5 is then the 16K bank's low bit.
void TetrisFamily::Poke_8000(std::uint32_t address, std::uint32_t) {
  ppu->SetMirroring((address & 0x80) ? Ppu::NMT_H : Ppu::NMT_V);
  switch (address & 0x30) {
    case 0x00:
    case 0x30:
      prg.SwapBank<SIZE_32K, 0x0000>(address & 0x0F);
      break;
    default: {
      const std::uint32_t bank = (address & 0x0F) << 1 | (address >> 5 & 0x1);
      prg.SwapBanks<SIZE_16K, 0x0000>(bank, bank);
      break;
    }
  }
}

}  // namespace Rcm

namespace {

const BoardFactory::Maker makers[] = {{"Rcm::Gs2004", &BoardFactory::Make<Rcm::Gs2004>},
                                      {"Rcm::Gs2013", &BoardFactory::Make<Rcm::Gs2013>},
                                      {"Rcm::Gs2015", &BoardFactory::Make<Rcm::Gs2015>},
                                      {"Rcm::TetrisFamily", &BoardFactory::Make<Rcm::TetrisFamily>}};

}  // namespace

extern const BoardFactory::Family rcmFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
