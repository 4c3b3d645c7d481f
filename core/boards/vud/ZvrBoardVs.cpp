#include "core/boards/vud/ZvrBoardVs.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

VsSystem::VsSystem(const Context& context) : Board(context) {}

void VsSystem::SubReset(bool hard) {
  const Io::Port own(this, &Io::Peeker<VsSystem, &VsSystem::Peek_4016>, &Io::Poker<VsSystem, &VsSystem::Poke_4016>);

  // Keeping our own port would make every access call itself.
  if (cpu->Map(0x4016) != own) p4016 = cpu->Map(0x4016);
  cpu->Map(0x4016) = own;

  if (hard) prg.SwapBank<0x8000, 0x0000>(0);
}

std::uint32_t VsSystem::Peek_4016(std::uint32_t address) { return p4016.Peek(address); }

void VsSystem::Poke_4016(std::uint32_t, std::uint32_t data) {
  ppu->Update();
  chr.SwapBank<0x2000, 0x0000>(data >> 2);
  prg.SwapBank<0x2000, 0x0000>((data & 0x04) ? 4 : 0);
  p4016.Poke(0x4016, data);
}

namespace {

const BoardFactory::Maker makers[] = {{"VsSystem", &BoardFactory::Make<VsSystem>}};

}  // namespace

extern const BoardFactory::Family vsFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
