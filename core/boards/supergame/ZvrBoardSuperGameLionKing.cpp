#include "core/boards/supergame/ZvrBoardSuperGameLionKing.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace SuperGame {

LionKing::LionKing(const Context& context) : Mmc3(context, REV_B) {}

void LionKing::SubReset(bool hard) {
  exReg = 0;
  cmd = 0;

  Mmc3::SubReset(hard);

  for (std::uint32_t address = 0x5000; address <= 0x7FFF; ++address)
    cpu->Map(address).Set(&Io::Poker<LionKing, &LionKing::Poke_5000>);
  Map(0x8000, 0x9FFF, NmtSwapHv());
  for (std::uint32_t address = 0xA000; address <= 0xBFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<LionKing, &LionKing::Poke_A000>);
  for (std::uint32_t address = 0xC000; address <= 0xDFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<LionKing, &LionKing::Poke_C000>);
  Map(0xE000, 0xFFFF, NopPoke());
  cpu->Map(0xE002).Set(&Io::Poker<Mmc3, &LionKing::Poke_E000>);
  cpu->Map(0xE003).Set(&Io::Poker<LionKing, &LionKing::Poke_E003>);
}

// No change test: every write applies.
void LionKing::Poke_5000(std::uint32_t, std::uint32_t data) {
  exReg = data;
  if (data & 0x80)
    prg.SwapBanks<SIZE_16K, 0x0000>(data & 0x1F, data & 0x1F);
  else
    Mmc3::UpdatePrg();
}

void LionKing::Poke_A000(std::uint32_t address, std::uint32_t data) {
  static const std::uint8_t security[8] = {0, 3, 1, 5, 6, 7, 2, 4};
  cmd = 1;
  Mmc3::Poke_8000(address, security[data & 0x7] | (data & 0xC0));
}

void LionKing::Poke_C000(std::uint32_t address, std::uint32_t data) {
  if (!cmd) return;
  if ((exReg & 0x80) && (regs.ctrl0 & 0x7) >= 6) return;
  cmd = 0;
  Mmc3::Poke_8001(address, data);
}

void LionKing::Poke_E003(std::uint32_t address, std::uint32_t data) {
  Mmc3::Poke_E001(address, data);
  Mmc3::Poke_C000(address, data);
  Mmc3::Poke_C001(address, data);
}

void LionKing::SubSave(State::Saver& saver) const {
  Mmc3::SubSave(saver);
  SaveRegs(saver, CHUNK_SLK, {exReg, cmd});
}

void LionKing::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_SLK)
    LoadRegs(loader, {{exReg, 0xFF}, {cmd, 0x1}});
  else
    Mmc3::SubLoad(loader, id);
}

}  // namespace SuperGame

namespace {

const BoardFactory::Maker makers[] = {{"SuperGame::LionKing", &BoardFactory::Make<SuperGame::LionKing>}};

}  // namespace

extern const BoardFactory::Family superGameLionKingFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
