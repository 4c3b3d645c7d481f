#include "core/boards/bmc/ZvrBoardBmcResetSwitch.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Bmc {

// ResetBased4in1

ResetBased4in1::ResetBased4in1(const Context& context) : Board(context) {}

void ResetBased4in1::SubReset(bool hard) {
  game = hard ? 0 : (game + 1) & GAME_BITS;

  ppu->Update();
  chr.SwapBank<SIZE_8K, 0x0000>(game);
  prg.SwapBanks<SIZE_16K, 0x0000>(game, game);
}

void ResetBased4in1::SubSave(State::Saver& saver) const { SaveRegs(saver, CHUNK_BR4, {game}); }

void ResetBased4in1::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_BR4) LoadRegs(loader, {{game, GAME_BITS}});
}

// B22Games

namespace {

// The multicart part starts after the single game's eight 16K banks.
constexpr std::uint32_t MULTICART_FIRST = 8;
constexpr std::uint32_t MULTICART_LAST = 39;
constexpr std::uint32_t SINGLE_GAME_LAST = 7;

}  // namespace

B22Games::B22Games(const Context& context) : Board(context) {}

void B22Games::SubReset(bool hard) {
  mode = hard ? MODE_MULTICART : mode ^ MODE_BITS;

  if (mode == MODE_MULTICART) {
    prg.SwapBanks<SIZE_16K, 0x0000>(MULTICART_FIRST, MULTICART_LAST);
  } else {
    prg.SwapBanks<SIZE_16K, 0x0000>(0, SINGLE_GAME_LAST);
    ppu->SetMirroring(Ppu::NMT_V);
  }

  MapPokes<B22Games, &B22Games::Poke_8000>(0x8000, 0xFFFF);
}

void B22Games::Poke_8000(std::uint32_t, std::uint32_t data) {
  if (mode == MODE_SINGLE_GAME) {
    prg.SwapBank<SIZE_16K, 0x0000>(data & 0x7);
    return;
  }

  const std::uint32_t bank = (data & 0x1F) + MULTICART_FIRST;
  prg.SwapBanks<SIZE_16K, 0x0000>(bank, (data & 0x20) ? bank : bank | 0x1);
  ppu->SetMirroring((data & 0x40) ? Ppu::NMT_V : Ppu::NMT_H);
}

void B22Games::SubSave(State::Saver& saver) const { SaveRegs(saver, CHUNK_B2G, {mode}); }

void B22Games::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_B2G) LoadRegs(loader, {{mode, MODE_BITS}});
}

}  // namespace Bmc

namespace {

const BoardFactory::Maker makers[] = {
    {"Bmc::ResetBased4in1", &BoardFactory::Make<Bmc::ResetBased4in1>},
    {"Bmc::B22Games", &BoardFactory::Make<Bmc::B22Games>},
};

}  // namespace

extern const BoardFactory::Family bmcResetSwitchFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
