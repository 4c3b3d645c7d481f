#include "core/boards/kaiser/ZvrBoardKaiser.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Kaiser {

// KS-7022.

Ks7022::Ks7022(const Context& context) : Board(context) {}

void Ks7022::SubReset(bool hard) {
  bank = 0;
  if (hard) prg.SwapBanks<SIZE_16K, 0x0000>(0, 0);

  cpu->Map(0x8000).Set(&Io::Poker<Ks7022, &Ks7022::Poke_8000>);
  cpu->Map(0xA000).Set(&Io::Poker<Ks7022, &Ks7022::Poke_A000>);
  cpu->Map(0xFFFC).Set(&Io::Peeker<Ks7022, &Ks7022::Peek_FFFC>);
}

void Ks7022::Poke_8000(std::uint32_t, std::uint32_t data) { ppu->SetMirroring((data & 0x4) ? Ppu::NMT_H : Ppu::NMT_V); }

void Ks7022::Poke_A000(std::uint32_t, std::uint32_t data) { bank = data & BANK_BITS; }

// The latched bank reaches the ROMs only as the CPU fetches the reset vector.
std::uint32_t Ks7022::Peek_FFFC(std::uint32_t) {
  ppu->Update();
  chr.SwapBank<SIZE_8K, 0x0000>(bank);
  prg.SwapBanks<SIZE_16K, 0x0000>(bank, bank);
  return prg.GetPage(3)[0x1FFC];
}

void Ks7022::SubSave(State::Saver& saver) const { SaveRegs(saver, CHUNK_K72, {bank}); }

void Ks7022::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_K72) LoadRegs(loader, {{bank, BANK_BITS}});
}

// KS-7031.

Ks7031::Ks7031(const Context& context) : Board(context), rom(context.prg) {}

void Ks7031::SubReset(bool) {
  for (std::uint32_t& reg : regs) reg = 0;

  for (std::uint32_t address = 0x6000; address < 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Peeker<Ks7031, &Ks7031::Peek_6000>);
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Ks7031, &Ks7031::Poke_8000>);
}

// The banks wrap at the ROM's own size, also one that is not a power of two.
std::uint32_t Ks7031::Peek_6000(std::uint32_t address) {
  const std::uint32_t bank = address < 0x8000 ? regs[address >> 11 & 0x3] : 15 - (address >> 11 & 0x0F);
  const std::uint32_t size = rom.Size();
  if (size == 0) return address >> 8;
  return rom[((bank * std::uint64_t{SIZE_2K}) % size + (address & 0x7FF)) % size];
}

void Ks7031::Poke_8000(std::uint32_t address, std::uint32_t data) { regs[address >> 11 & 0x3] = data; }

void Ks7031::SubSave(State::Saver& saver) const { SaveRegs(saver, CHUNK_K71, {regs[0], regs[1], regs[2], regs[3]}); }

void Ks7031::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id == CHUNK_K71) LoadRegs(loader, {{regs[0], 0xFF}, {regs[1], 0xFF}, {regs[2], 0xFF}, {regs[3], 0xFF}});
}

// KS-7058.

Ks7058::Ks7058(const Context& context) : Board(context) {}

void Ks7058::SubReset(bool) {
  for (std::uint32_t address = 0xF000; address <= 0xFFFF; address += 0x100) {
    Map(address, address + 0x7F, ChrSwap4k0());
    Map(address + 0x80, address + 0xFF, ChrSwap4k1());
  }
}

}  // namespace Kaiser

namespace {

const BoardFactory::Maker makers[] = {{"Kaiser::Ks7022", &BoardFactory::Make<Kaiser::Ks7022>},
                                      {"Kaiser::Ks7031", &BoardFactory::Make<Kaiser::Ks7031>},
                                      {"Kaiser::Ks7058", &BoardFactory::Make<Kaiser::Ks7058>}};

}  // namespace

extern const BoardFactory::Family kaiserFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
