#include "core/boards/inl/ZvrBoardInlNsf.hpp"

#include "core/ZvrCpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

InlNsf::InlNsf(const Context& context) : Board(context) {}

void InlNsf::SubReset(bool hard) {
  if (hard) {
    for (std::uint32_t index = 0; index < 7; ++index) Bank(index, 0);
    Bank(7, 0xFF);
  }

  for (std::uint32_t address = 0x5000; address <= 0x5FFF; ++address)
    cpu->Map(address).Set(&Io::Poker<InlNsf, &InlNsf::Poke_5000>);
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Peeker<InlNsf, &InlNsf::Peek_8000>);
}

void InlNsf::Bank(std::uint32_t index, std::uint32_t data) { banks[index & 0x7] = data & BANK_BITS; }

void InlNsf::Poke_5000(std::uint32_t address, std::uint32_t data) { Bank(address, data); }

// The base's 8K pages follow the bank last read through them, which its "PRG" chunk records.
std::uint32_t InlNsf::Peek_8000(std::uint32_t address) {
  const std::uint32_t bank = banks[(address >> 12) & 0x7];
  const std::uint32_t page = (address >> 13) & 0x3;
  prg.Source(0).SwapBank<SIZE_8K>(page << 13, bank >> 1);
  return prg.GetPage(page)[((bank & 0x1) << 12) | (address & 0xFFF)];
}

void InlNsf::SubSave(State::Saver& saver) const {
  SaveRegs(saver, CHUNK_INL, {banks[0], banks[1], banks[2], banks[3], banks[4], banks[5], banks[6], banks[7]});
}

void InlNsf::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_INL)
    LoadRegs(loader, {{banks[0], BANK_BITS},
                      {banks[1], BANK_BITS},
                      {banks[2], BANK_BITS},
                      {banks[3], BANK_BITS},
                      {banks[4], BANK_BITS},
                      {banks[5], BANK_BITS},
                      {banks[6], BANK_BITS},
                      {banks[7], BANK_BITS}});
}

namespace {

const BoardFactory::Maker makers[] = {{"InlNsf", &BoardFactory::Make<InlNsf>}};

}  // namespace

extern const BoardFactory::Family inlNsfFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
