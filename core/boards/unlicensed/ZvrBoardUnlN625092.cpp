#include "core/boards/unlicensed/ZvrBoardUnlN625092.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

N625092::N625092(const Context& context) : Board(context) {}

void N625092::SubReset(bool hard) {
  if (hard) {
    mode = 0;
    bank = 0;
    UpdatePrg();
  }

  for (std::uint32_t address = 0x8000; address <= 0xBFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<N625092, &N625092::Poke_8000>);
  for (std::uint32_t address = 0xC000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<N625092, &N625092::Poke_C000>);
}

// Mode bit 0 splits the 32K into two 16K banks; bit 7 then fixes the block's last one at $C000.
void N625092::UpdatePrg() {
  const std::uint32_t outer = (mode >> 1) & 0x38;
  if (!(mode & 0x01))
    prg.SwapBanks<SIZE_16K, 0x0000>(outer | bank, outer | bank);
  else if (mode & 0x80)
    prg.SwapBanks<SIZE_16K, 0x0000>(outer | bank, outer + 7);
  else
    prg.SwapBanks<SIZE_16K, 0x0000>(outer | (bank & 0x6), outer | (bank & 0x6) | 1);
}

// The mirroring follows every write; the mode only when it changes.
void N625092::Poke_8000(std::uint32_t address, std::uint32_t) {
  ppu->SetMirroring(address & 0x1 ? Ppu::NMT_H : Ppu::NMT_V);

  const std::uint32_t value = (address >> 1) & MODE_BITS;
  if (value == mode) return;

  mode = value;
  UpdatePrg();
}

void N625092::Poke_C000(std::uint32_t address, std::uint32_t) {
  const std::uint32_t value = address & BANK_BITS;
  if (value == bank) return;

  bank = value;
  UpdatePrg();
}

void N625092::SubSave(State::Saver& saver) const { SaveRegs(saver, CHUNK_N62, {mode, bank}); }

void N625092::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_N62) LoadRegs(loader, {{mode, MODE_BITS}, {bank, BANK_BITS}});
}

}  // namespace Unlicensed

namespace {

const BoardFactory::Maker makers[] = {{"Unlicensed::N625092", &BoardFactory::Make<Unlicensed::N625092>}};

}  // namespace

extern const BoardFactory::Family unlN625092Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
