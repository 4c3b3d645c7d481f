#include "core/boards/ntdec/ZvrBoardNtdec.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Ntdec {

Asder::Asder(const Context& context) : Board(context) {}

void Asder::SubReset(bool hard) {
  if (hard) {
    command = 0;
    for (std::uint8_t& reg : regs) reg = 0;
  }

  for (std::uint32_t address = 0x8000; address < 0xA000; address += 2) {
    cpu->Map(address + 0x0000).Set(&Io::Poker<Asder, &Asder::Poke_8000>);
    cpu->Map(address + 0x2000).Set(&Io::Poker<Asder, &Asder::Poke_A000>);
    cpu->Map(address + 0x4000).Set(&Io::Poker<Asder, &Asder::Poke_C000>);
    cpu->Map(address + 0x6000).Set(&Io::Poker<Asder, &Asder::Poke_E000>);
  }
}

void Asder::Poke_8000(std::uint32_t, std::uint32_t data) { command = data; }

void Asder::Poke_A000(std::uint32_t, std::uint32_t data) {
  const std::uint32_t reg = command & 0x7;
  if (reg < 2) {
    prg.Source(0).SwapBank<SIZE_8K>(reg * SIZE_8K, data);
    return;
  }
  regs[reg] = static_cast<std::uint8_t>(reg < 4 ? data >> 1 : data);
  UpdateChr();
}

void Asder::Poke_C000(std::uint32_t, std::uint32_t data) {
  regs[0] = static_cast<std::uint8_t>(data);
  UpdateChr();
}

void Asder::Poke_E000(std::uint32_t address, std::uint32_t data) {
  regs[1] = static_cast<std::uint8_t>(data);
  UpdateChr();
  Poke_Nmt_Hv(this, address, data);
}

// With control bit 1, register 0's bits 2-7 add bit 7 to the 2K and bit 8 to the 1K banks.
void Asder::UpdateChr() const {
  ppu->Update();
  const std::uint32_t high = (regs[1] & 0x02) ? regs[0] : 0;
  chr.SwapBanks<SIZE_2K, 0x0000>((high << 5 & 0x80) | regs[2], (high << 4 & 0x80) | regs[3]);
  chr.SwapBanks<SIZE_1K, 0x1000>((high << 4 & 0x100) | regs[4], (high << 3 & 0x100) | regs[5],
                                 (high << 2 & 0x100) | regs[6], (high << 1 & 0x100) | regs[7]);
}

void Asder::SubSave(State::Saver& saver) const {
  saver.Begin(CHUNK_NAS);
  saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(command)).End();
  saver.Begin(CHUNK_BNK).Write(regs, sizeof regs).End();
  saver.End();
}

void Asder::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_NAS) return;

  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_REG)
      command = loader.Read8();
    else if (chunk == CHUNK_BNK)
      loader.Read(regs, sizeof regs);
    loader.End();
  }
}

FightingHero::FightingHero(const Context& context) : Board(context) {}

void FightingHero::SubReset(bool hard) {
  if (hard) prg.SwapBanks<SIZE_8K, 0x0000>(~3U, ~2U, ~1U, ~0U);
  for (std::uint32_t address = 0x6000; address < 0x8000; ++address)
    cpu->Map(address).Set(&Io::Poker<FightingHero, &FightingHero::Poke_6000>);
}

void FightingHero::Poke_6000(std::uint32_t address, std::uint32_t data) {
  ppu->Update();
  switch (address & 0x3) {
    case 0: chr.SwapBank<SIZE_4K, 0x0000>(data >> 2); break;
    case 1: chr.SwapBank<SIZE_2K, 0x1000>(data >> 1); break;
    case 2: chr.SwapBank<SIZE_2K, 0x1800>(data >> 1); break;
    default: prg.SwapBank<SIZE_8K, 0x0000>(data); break;
  }
}

}  // namespace Ntdec

namespace {

const BoardFactory::Maker makers[] = {{"Ntdec::Asder", &BoardFactory::Make<Ntdec::Asder>},
                                      {"Ntdec::FightingHero", &BoardFactory::Make<Ntdec::FightingHero>}};

}  // namespace

extern const BoardFactory::Family ntdecFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
