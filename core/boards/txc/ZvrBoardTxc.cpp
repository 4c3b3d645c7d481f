#include "core/boards/txc/ZvrBoardTxc.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Txc {

namespace {

constexpr std::uint32_t REG_BITS = 0xFF;

}  // namespace

T22211A::T22211A(const Context& context) : Board(context) {}

void T22211A::SubReset(bool hard) {
  if (hard) {
    for (std::uint32_t& reg : regs) reg = 0;
    prg.SwapBank<SIZE_32K, 0x0000>(0);
  }

  cpu->Map(0x4100).Set(&Io::Peeker<T22211A, &T22211A::Peek_4100>);
  for (std::uint32_t address = 0x4100; address <= 0x4103; ++address)
    cpu->Map(address).Set(&Io::Poker<T22211A, &T22211A::Poke_4100>);
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<T22211A, &T22211A::Poke_8000>);
}

std::uint32_t T22211A::Peek_4100(std::uint32_t) { return ((regs[2] ^ regs[1]) | 0x40) & REG_BITS; }

void T22211A::Poke_4100(std::uint32_t address, std::uint32_t data) { regs[address & 0x3] = data & REG_BITS; }

// The written value plays no part.
void T22211A::Poke_8000(std::uint32_t, std::uint32_t) {
  ppu->Update();
  prg.SwapBank<SIZE_32K, 0x0000>(regs[2] >> 2);
  chr.SwapBank<SIZE_8K, 0x0000>(regs[2]);
}

void T22211A::SubSave(State::Saver& saver) const { SaveRegs(saver, CHUNK_T21, {regs[0], regs[1], regs[2], regs[3]}); }

void T22211A::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_T21)
    LoadRegs(loader, {{regs[0], REG_BITS}, {regs[1], REG_BITS}, {regs[2], REG_BITS}, {regs[3], REG_BITS}});
}

T22211B::T22211B(const Context& context) : T22211A(context) {}

void T22211B::SubReset(bool hard) {
  T22211A::SubReset(hard);
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<T22211B, &T22211B::Poke_8000>);
}

// Bit 5 of the written value against register 2 is CHR bank bit 0, bit 4 bank bit 1.
void T22211B::Poke_8000(std::uint32_t, std::uint32_t data) {
  ppu->Update();
  prg.SwapBank<SIZE_32K, 0x0000>(regs[2] >> 2);
  const std::uint32_t x = data ^ regs[2];
  chr.SwapBank<SIZE_8K, 0x0000>(((x >> 5) & 0x1) | ((x >> 3) & 0x2));
}

T22211C::T22211C(const Context& context) : T22211A(context) {}

void T22211C::SubReset(bool hard) {
  T22211A::SubReset(hard);
  cpu->Map(0x4100).Set(&Io::Peeker<T22211C, &T22211C::Peek_4100>);
}

std::uint32_t T22211C::Peek_4100(std::uint32_t) { return ((regs[2] ^ regs[1]) | 0x41) & REG_BITS; }

}  // namespace Txc

namespace {

const BoardFactory::Maker makers[] = {{"Txc::T22211A", &BoardFactory::Make<Txc::T22211A>},
                                      {"Txc::T22211B", &BoardFactory::Make<Txc::T22211B>},
                                      {"Txc::T22211C", &BoardFactory::Make<Txc::T22211C>}};

}  // namespace

extern const BoardFactory::Family txc22211Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
