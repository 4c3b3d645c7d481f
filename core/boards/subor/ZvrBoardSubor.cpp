#include "core/boards/subor/ZvrBoardSubor.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Subor {

Type0::Type0(const Context& context) : Board(context) {}

Type1::Type1(const Context& context) : Type0(context) {}

void Type0::SubReset(bool) {
  for (std::uint32_t& reg : regs) reg = 0;

  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Type0, &Type0::Poke_8000>);

  UpdatePrg();
}

void Type0::Poke_8000(std::uint32_t address, std::uint32_t data) {
  regs[address >> 13 & 0x3] = data;
  UpdatePrg();
}

// Bit 4 of r0 XOR r1 is bank bit 5; r2 XOR r3 the rest; r1 bits 2-3 pick the layout.
void Type0::UpdatePrg() {
  const std::uint32_t mode = GetMode();
  const std::uint32_t high = ((regs[0] ^ regs[1]) << 1) & 0x20;
  const std::uint32_t low = regs[2] ^ regs[3];

  if (regs[1] & 0x08) {
    const std::uint32_t base = high | (low & 0x1E);
    prg.SwapBanks<SIZE_16K, 0x0000>(base + (mode ^ 1), base + mode);
  } else {
    const std::uint32_t bank = high | (low & 0x1F);
    if (regs[1] & 0x04)
      prg.SwapBanks<SIZE_16K, 0x0000>(31, bank);
    else
      prg.SwapBanks<SIZE_16K, 0x0000>(bank, mode ? 7 : 32);
  }
}

void Type0::SubSave(State::Saver& saver) const { SaveRegs(saver, CHUNK_SBR, {regs[0], regs[1], regs[2], regs[3]}); }

void Type0::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_SBR) LoadRegs(loader, {{regs[0], 0xFF}, {regs[1], 0xFF}, {regs[2], 0xFF}, {regs[3], 0xFF}});
}

StudyNGame::StudyNGame(const Context& context) : Board(context) {}

void StudyNGame::SubReset(bool hard) {
  if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);
  Map(0x8000, 0xFFFF, PrgSwap32k());
}

}  // namespace Subor

namespace {

const BoardFactory::Maker makers[] = {{"Subor::Type0", &BoardFactory::Make<Subor::Type0>},
                                      {"Subor::Type1", &BoardFactory::Make<Subor::Type1>},
                                      {"Subor::StudyNGame", &BoardFactory::Make<Subor::StudyNGame>}};

}  // namespace

extern const BoardFactory::Family suborFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
