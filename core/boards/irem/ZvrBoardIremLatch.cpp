#include "core/boards/irem/ZvrBoardIremLatch.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Irem {

LatchMap RuleHolyDiver(std::uint32_t, std::uint32_t data) {
  return LatchMap::Prg16kPair(data, ~0U, data >> 4, LatchMap::VerticalIf(data & 0x08));
}

// $8000 keeps the last 16K; the latch switches $C000.
LatchMap RuleKaiketsu(std::uint32_t, std::uint32_t data) {
  return LatchMap::Prg16kPair(~0U, data, 0, LatchMap::VerticalIf(data & 0x80));
}

Lrog017::Lrog017(const Context& context) : Board(context) {}

void Lrog017::SubReset(bool hard) {
  if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);

  for (std::uint32_t page = 0; page < 6; ++page) chr.Source(1).SwapBank<SIZE_1K>(SIZE_2K + page * SIZE_1K, page);

  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Lrog017, &Lrog017::Poke_8000>);
}

void Lrog017::Poke_8000(std::uint32_t address, std::uint32_t data) {
  const std::uint32_t value = GetBusData(address, data);
  ppu->Update();
  prg.SwapBank<SIZE_32K, 0x0000>(value);
  chr.Source(0).SwapBank<SIZE_2K, 0x0000>(value >> 4);
}

}  // namespace Irem

namespace {

const BoardFactory::Maker makers[] = {{"Irem::HolyDiver", &BoardFactory::Make<Irem::HolyDiver>},
                                      {"Irem::Kaiketsu", &BoardFactory::Make<Irem::Kaiketsu>},
                                      {"Irem::Lrog017", &BoardFactory::Make<Irem::Lrog017>}};

}  // namespace

extern const BoardFactory::Family iremLatchFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
