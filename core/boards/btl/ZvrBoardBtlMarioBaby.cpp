#include "core/boards/btl/ZvrBoardBtlMarioBaby.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Btl {

namespace {

constexpr std::uint32_t LINE_BITS = 0x6000;
constexpr std::uint32_t COUNT_BITS = 0x7FFF;

}  // namespace

void MarioBaby::Irq::Reset(bool hard) {
  if (hard) count = 0;
}

bool MarioBaby::Irq::Clock() {
  const std::uint32_t old = count++;
  if (!((old ^ count) & LINE_BITS)) return false;
  if ((count & LINE_BITS) == LINE_BITS) return true;

  cpu.ClearIRQ(Cpu::IRQ_EXT);
  return false;
}

MarioBaby::MarioBaby(const Context& context) : Board(context), irq(*context.cpu, *context.cpu) {}

void MarioBaby::SubReset(bool hard) {
  irq.Reset(hard, !hard && irq.Connected());
  if (hard) prg.SwapBank<SIZE_32K, 0x0000>(~0U);

  for (std::uint32_t address = 0x6000; address <= 0x7FFF; ++address) cpu->Map(address).Set(&Peek_Wram_6);
  for (std::uint32_t address = 0x8000; address <= 0x9FFF; address += 4) Map(address, address, ChrSwap8k());
  for (std::uint32_t address = 0xE000; address <= 0xFFFF; address += 4) {
    cpu->Map(address + 0).Set(&Io::Poker<MarioBaby, &MarioBaby::Poke_E000>);
    cpu->Map(address + 1).Set(&Io::Poker<MarioBaby, &MarioBaby::Poke_E001>);
    cpu->Map(address + 2).Set(&Io::Poker<MarioBaby, &MarioBaby::Poke_E002>);
  }
}

void MarioBaby::Poke_E000(std::uint32_t, std::uint32_t data) { wrk.SwapBank<SIZE_8K, 0x0000>(data & 0x0F); }

void MarioBaby::Poke_E001(std::uint32_t, std::uint32_t data) {
  ppu->SetMirroring(data & 0x08 ? Ppu::NMT_H : Ppu::NMT_V);
}

void MarioBaby::Poke_E002(std::uint32_t, std::uint32_t data) {
  irq.Update();
  irq.Connect(data & 0x02);
  if (!(data & 0x02)) {
    irq.GetUnit().count = 0;
    cpu->ClearIRQ(Cpu::IRQ_EXT);
  }
}

void MarioBaby::SubSave(State::Saver& saver) const {
  const std::uint32_t count = irq.GetUnit().count;
  saver.Begin(CHUNK_BMB)
      .Begin(CHUNK_IRQ)
      .Write8(irq.Connected() ? 1 : 0)
      .Write8(static_cast<std::uint8_t>(count))
      .Write8(static_cast<std::uint8_t>(count >> 8 & 0x7F))
      .End()
      .End();
}

// Fifteen bits of the count are enough for the line: its pattern repeats every 0x8000 cycles.
void MarioBaby::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_BMB) return;
  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_IRQ) {
      irq.Connect(loader.Read8() & 0x1);
      irq.GetUnit().count = loader.Read16() & COUNT_BITS;
    }
    loader.End();
  }
}

}  // namespace Btl

namespace {

const BoardFactory::Maker makers[] = {{"Btl::MarioBaby", &BoardFactory::Make<Btl::MarioBaby>}};

}  // namespace

extern const BoardFactory::Family btlMarioBabyFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
