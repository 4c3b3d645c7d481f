#include "core/boards/konami/ZvrBoardKonamiVrc2.hpp"

#include "core/ZvrChips.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrPins.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/konami/ZvrBoardKonamiVrc4.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Konami {

namespace {

const wchar_t* const CHIP = L"Konami VRC II";

}  // namespace

Vrc2::Vrc2(const Context& context)
    : Board(context),
      chrShift(GetChrLineShift(context)),
      prgLine1(GetPrgLineShift(context, 3, 1)),
      prgLine0(GetPrgLineShift(context, 4, 0)) {}

std::uint32_t Vrc2::GetPrgLineShift(const Context& context, std::uint32_t pin, std::uint32_t fallback) {
  return Vrc4::GetLineShift(context, CHIP, pin, fallback);
}

std::uint32_t Vrc2::GetChrLineShift(const Context& context) {
  const Chips::Type* const chip = context.chips.Find(CHIP);
  if (!chip) return 0;
  return Pins::ConstPinsProxy(chip->pins.GetContainer(), 21).Component().Line() == 10 ? 0 : 1;
}

void Vrc2::SubReset(bool hard) {
  if (hard) latch = 0;

  if (board.GetWram() == 0) {
    cpu->Map(0x6000).Set(&Io::Peeker<Vrc2, &Vrc2::Peek_6000>);
    cpu->Map(0x6000).Set(&Io::Poker<Vrc2, &Vrc2::Poke_6000>);
  }

  Map(0x8000, 0x8FFF, PrgSwap8k0());
  Map(0x9000, 0x9FFF, NmtSwapHv());
  Map(0xA000, 0xAFFF, PrgSwap8k1());

  static const Io::Port::Poker chrPokers[4][4] = {
      {&Io::Poker<Vrc2, &Vrc2::Poke_Chr<0, 0>>, &Io::Poker<Vrc2, &Vrc2::Poke_Chr<0, 4>>,
       &Io::Poker<Vrc2, &Vrc2::Poke_Chr<1, 0>>, &Io::Poker<Vrc2, &Vrc2::Poke_Chr<1, 4>>},
      {&Io::Poker<Vrc2, &Vrc2::Poke_Chr<2, 0>>, &Io::Poker<Vrc2, &Vrc2::Poke_Chr<2, 4>>,
       &Io::Poker<Vrc2, &Vrc2::Poke_Chr<3, 0>>, &Io::Poker<Vrc2, &Vrc2::Poke_Chr<3, 4>>},
      {&Io::Poker<Vrc2, &Vrc2::Poke_Chr<4, 0>>, &Io::Poker<Vrc2, &Vrc2::Poke_Chr<4, 4>>,
       &Io::Poker<Vrc2, &Vrc2::Poke_Chr<5, 0>>, &Io::Poker<Vrc2, &Vrc2::Poke_Chr<5, 4>>},
      {&Io::Poker<Vrc2, &Vrc2::Poke_Chr<6, 0>>, &Io::Poker<Vrc2, &Vrc2::Poke_Chr<6, 4>>,
       &Io::Poker<Vrc2, &Vrc2::Poke_Chr<7, 0>>, &Io::Poker<Vrc2, &Vrc2::Poke_Chr<7, 4>>}};

  for (std::uint32_t address = 0xB000; address <= 0xEFFF; ++address)
    cpu->Map(address).Set(chrPokers[(address >> 12) - 0xB][Vrc4::RegisterOf(address, prgLine1, prgLine0)]);
}

std::uint32_t Vrc2::Peek_6000(std::uint32_t) { return latch; }

void Vrc2::Poke_6000(std::uint32_t, std::uint32_t data) { latch = data & 0x1; }

template <std::uint32_t Slot, std::uint32_t Shift>
void Vrc2::Poke_Chr(std::uint32_t, std::uint32_t data) {
  SwapChrNibble(*ppu, chr, Slot, Shift, data >> chrShift);
}

void Vrc2::SubSave(State::Saver& saver) const {
  if (board.GetWram() == 0)
    saver.Begin(CHUNK_KV2).Begin(CHUNK_SEC).Write8(static_cast<std::uint8_t>(latch)).End().End();
}

void Vrc2::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_KV2) return;

  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_SEC) latch = loader.Read8() & 0x1;
    loader.End();
  }
}

}  // namespace Konami

namespace {

const BoardFactory::Maker makers[] = {{"Konami::Vrc2", &BoardFactory::Make<Konami::Vrc2>}};

}  // namespace

extern const BoardFactory::Family konamiVrc2Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
