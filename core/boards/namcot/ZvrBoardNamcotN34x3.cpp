#include "core/boards/namcot/ZvrBoardNamcotN34x3.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Namcot {

N34x3::N34x3(const Context& context) : Board(context) {}

void N34x3::SubReset(bool hard) {
  if (hard) select = 0;

  for (std::uint32_t address = 0x8000; address < 0xA000; address += 2) {
    cpu->Map(address).Set(&Io::Poker<N34x3, &N34x3::Poke_8000>);
    cpu->Map(address + 1).Set(&Io::Poker<N34x3, &N34x3::Poke_8001>);
  }
}

void N34x3::Poke_8000(std::uint32_t, std::uint32_t data) { select = data; }

void N34x3::Poke_8001(std::uint32_t, std::uint32_t data) {
  const std::uint32_t target = select & 0x7;
  if (target < 6) {
    ppu->Update();
    UpdateChr(target, data & 0x3F);
  } else if (target == 6) {
    prg.SwapBank<SIZE_8K, 0x0000>(data);
  } else {
    prg.SwapBank<SIZE_8K, 0x2000>(data);
  }
}

void N34x3::UpdateChr(std::uint32_t index, std::uint32_t bank) const {
  if (index < 2)
    chr.Source(0).SwapBank<SIZE_2K>(index * SIZE_2K, bank >> 1);
  else
    chr.Source(0).SwapBank<SIZE_1K>(0x1000 + (index - 2) * SIZE_1K, bank | 0x40);
}

void N34x3::SubSave(State::Saver& saver) const {
  saver.Begin(CHUNK_N34);
  saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(select)).End();
  saver.End();
}

void N34x3::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_N34) return;

  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_REG) select = loader.Read8();
    loader.End();
  }
}

N3425::N3425(const Context& context) : N34x3(context) {}

void N3425::UpdateChr(std::uint32_t index, std::uint32_t bank) const {
  nmt.Source(0).SwapBank<SIZE_1K>((index >> 1 & 0x3) * SIZE_1K, bank >> 5);
  N34x3::UpdateChr(index, bank);
}

N3446::N3446(const Context& context) : N34x3(context) {}

void N3446::UpdateChr(std::uint32_t index, std::uint32_t bank) const {
  if (index >= 2) chr.Source(0).SwapBank<SIZE_2K>((index - 2) * SIZE_2K, bank);
}

N34xx::N34xx(const Context& context) : N34x3(context) {}

void N34xx::SubReset(bool hard) {
  N34x3::SubReset(hard);
  for (std::uint32_t address = 0x8000; address < 0x10000; address += 2)
    cpu->Map(address).Set(&Io::Poker<N34xx, &N34xx::Poke_8000>);
}

void N34xx::Poke_8000(std::uint32_t, std::uint32_t data) {
  ppu->SetMirroring((data & 0x40) ? Ppu::NMT_1 : Ppu::NMT_0);
  select = data;
}

}  // namespace Namcot

namespace {

const BoardFactory::Maker makers[] = {
    {"Namcot::N34x3", &BoardFactory::Make<Namcot::N34x3>},
    {"Namcot::N3425", &BoardFactory::Make<Namcot::N3425>},
    {"Namcot::N3446", &BoardFactory::Make<Namcot::N3446>},
    {"Namcot::N34xx", &BoardFactory::Make<Namcot::N34xx>},
};

}  // namespace

extern const BoardFactory::Family namcot108Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
