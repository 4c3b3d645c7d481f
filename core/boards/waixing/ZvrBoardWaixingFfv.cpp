#include "core/boards/waixing/ZvrBoardWaixingFfv.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Waixing {

Ffv::Ffv(const Context& context) : Board(context) {}

void Ffv::SubReset(bool) {
  regs[0] = 0;
  regs[1] = 0;
  prg.SwapBank<SIZE_16K, 0x4000>(0x1F);

  for (std::uint32_t base = 0x5000; base <= 0x5C00; base += 0x400) {
    for (std::uint32_t address = base; address < base + 0x200; ++address)
      cpu->Map(address).Set(&Io::Poker<Ffv, &Ffv::Poke_5000>);
  }
}

// By register 0's bits 4-6: 16K modes that take bank bit 4 from bit 5 (or, in mode 7, bit 3),
// one 32K mode, and two that change nothing.
void Ffv::Poke_5000(std::uint32_t address, std::uint32_t data) {
  std::uint32_t& reg = regs[(address >> 8) & 0x1];
  if ((data & BYTE_BITS) == reg) return;
  reg = data & BYTE_BITS;

  const std::uint32_t r0 = regs[0];
  const std::uint32_t hi = (regs[1] & 0x1) << 5;
  switch (r0 & 0x70) {
    case 0x00:
    case 0x20:
    case 0x40:
    case 0x60:
      prg.SwapBanks<SIZE_16K, 0x0000>(hi | ((r0 >> 1) & 0x10) | (r0 & 0x0F), hi | 0x1F);
      break;
    case 0x70:
      prg.SwapBanks<SIZE_16K, 0x0000>(hi | ((r0 << 1) & 0x10) | (r0 & 0x0F), hi | 0x1F);
      break;
    case 0x50:
      prg.SwapBank<SIZE_32K, 0x0000>((hi >> 1) | (r0 & 0x0F));
      break;
    default:
      break;
  }
}

void Ffv::SubSave(State::Saver& saver) const { SaveRegs(saver, CHUNK_WFV, {regs[0], regs[1]}); }

void Ffv::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_WFV) LoadRegs(loader, {{regs[0], BYTE_BITS}, {regs[1], BYTE_BITS}});
}

}  // namespace Waixing

namespace {

const BoardFactory::Maker makers[] = {{"Waixing::Ffv", &BoardFactory::Make<Waixing::Ffv>}};

}  // namespace

extern const BoardFactory::Family waixingFfvFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
