#include "core/boards/kaiser/ZvrBoardKaiserKs202.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Kaiser {

Ks202::Ks202(const Context& context) : Board(context), irq(*context.cpu) {}

void Ks202::Irq::Reset(bool hard) {
  if (hard) {
    count = 0;
    latch = 0;
    ctrl = 0;
  }
}

bool Ks202::Irq::Clock() {
  if (count == 0xFFFF) {
    count = latch;
    return true;
  }
  ++count;
  return false;
}

void Ks202::SubReset(bool hard) {
  if (hard) select = 0;
  irq.Reset(hard, !hard && irq.Connected());

  using T = Ks202;
  static const Io::Port::Poker ports[8] = {
      &Io::Poker<T, &T::Poke_8000<0>>, &Io::Poker<T, &T::Poke_8000<1>>, &Io::Poker<T, &T::Poke_8000<2>>,
      &Io::Poker<T, &T::Poke_8000<3>>, &Io::Poker<T, &T::Poke_C000>,    &Io::Poker<T, &T::Poke_D000>,
      &Io::Poker<T, &T::Poke_E000>,    &Io::Poker<T, &T::Poke_F000>};
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(ports[address >> 12 & 0x7]);
}

// Latch nibbles, $8000 (bits 0-3) to $B000 (bits 12-15).
template <std::uint32_t Nibble>
void Ks202::Poke_8000(std::uint32_t, std::uint32_t data) {
  irq.Update();
  Irq& unit = irq.GetUnit();
  unit.latch = (unit.latch & ~(0xFU << Nibble * 4)) | (data & 0x0F) << Nibble * 4;
}

void Ks202::Poke_C000(std::uint32_t, std::uint32_t data) {
  irq.Update();
  Irq& unit = irq.GetUnit();
  unit.ctrl = data;
  irq.Connect(data & 0x0F);
  if (data & 0x0F) unit.count = unit.latch;
  cpu->ClearIRQ(Cpu::IRQ_EXT);
}

void Ks202::Poke_D000(std::uint32_t, std::uint32_t) {
  irq.Update();
  cpu->ClearIRQ(Cpu::IRQ_EXT);
}

void Ks202::Poke_E000(std::uint32_t, std::uint32_t data) { select = data; }

void Ks202::Poke_F000(std::uint32_t address, std::uint32_t data) {
  const std::uint32_t reg = select & 0x0F;
  if (reg >= 1 && reg <= 3) {
    const std::uint32_t slot = (reg - 1) * SIZE_8K;
    prg.Source(0).SwapBank<SIZE_8K>(slot, (prg.GetBank<SIZE_8K>(slot) & 0x10) | (data & 0x0F));
  } else if (reg == 4) {
    wrk.Source(0).SwapBank<SIZE_8K, 0x0000>(data);
  }

  switch (address & 0xC00) {
    case 0x000: {
      const std::uint32_t slot = (address & 0x3) * SIZE_8K;
      if (slot < 3 * SIZE_8K) prg.Source(0).SwapBank<SIZE_8K>(slot, (prg.GetBank<SIZE_8K>(slot) & 0x0F) | (data & 0x10));
      break;
    }
    case 0x800:
      ppu->SetMirroring((data & 0x1) ? Ppu::NMT_V : Ppu::NMT_H);
      break;
    case 0xC00:
      ppu->Update();
      chr.Source(0).SwapBank<SIZE_1K>((address & 0x7) * SIZE_1K, data);
      break;
    default:
      break;
  }
}

void Ks202::SubSave(State::Saver& saver) const {
  const Irq& unit = irq.GetUnit();
  saver.Begin(CHUNK_K02);
  saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(select)).End();
  saver.Begin(CHUNK_IRQ)
      .Write8(static_cast<std::uint8_t>(unit.ctrl))
      .Write16(static_cast<std::uint16_t>(unit.count))
      .Write16(static_cast<std::uint16_t>(unit.latch))
      .End();
  saver.End();
}

void Ks202::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_K02) return;
  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_REG) {
      select = loader.Read8();
    } else if (chunk == CHUNK_IRQ) {
      Irq& unit = irq.GetUnit();
      unit.ctrl = loader.Read8();
      unit.count = loader.Read16();
      unit.latch = loader.Read16();
      irq.Connect(unit.ctrl & 0x0F);
    }
    loader.End();
  }
}

Ks7032::Ks7032(const Context& context) : Ks202(context) {}

void Ks7032::SubReset(bool hard) {
  Ks202::SubReset(hard);
  for (std::uint32_t address = 0x6000; address < 0x8000; ++address)
    cpu->Map(address).Set(&Io::Peeker<Ks7032, &Ks7032::Peek_6000>);
}

// The window shows PRG-ROM on this board, whatever its readable flag says.
std::uint32_t Ks7032::Peek_6000(std::uint32_t address) { return wrk.Peek(address - 0x6000); }

}  // namespace Kaiser

namespace {

const BoardFactory::Maker makers[] = {{"Kaiser::Ks202", &BoardFactory::Make<Kaiser::Ks202>},
                                      {"Kaiser::Ks7032", &BoardFactory::Make<Kaiser::Ks7032>}};

}  // namespace

extern const BoardFactory::Family kaiserKs202Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
