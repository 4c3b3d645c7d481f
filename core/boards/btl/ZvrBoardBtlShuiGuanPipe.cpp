#include "core/boards/btl/ZvrBoardBtlShuiGuanPipe.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Btl {

void ShuiGuanPipe::Irq::Reset(bool hard) {
  if (hard) {
    enabled = 0;
    prescaler = 0;
    count = 0;
  }
}

bool ShuiGuanPipe::Irq::Clock() {
  if (++prescaler < PERIOD) return false;

  prescaler = 0;
  if (!enabled) return false;

  return (++count & 0xFF) == 0;
}

ShuiGuanPipe::ShuiGuanPipe(const Context& context) : Board(context), irq(*context.cpu) {}

void ShuiGuanPipe::SubReset(bool hard) {
  irq.Reset(hard, true);

  for (std::uint32_t address = 0x6000; address <= 0x7FFF; ++address) cpu->Map(address).Set(&Peek_Wram_6);

  for (std::uint32_t address = 0x8000; address <= 0xAFFF; ++address) {
    switch (address & 0xF80C) {
      case 0x8800:
        Map(address, address, PrgSwap8k0());
        break;
      case 0x9800:
        Map(address, address, NmtSwapVh01());
        break;
      case 0xA000:
        Map(address, address, PrgSwap8k2());
        break;
      case 0xA800:
        Map(address, address, PrgSwap8k1());
        break;
      default:
        break;
    }
  }

  for (std::uint32_t address = 0xB000; address <= 0xEFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<ShuiGuanPipe, &ShuiGuanPipe::Poke_B000>);

  for (std::uint32_t address = 0xF000; address <= 0xFFFF; address += 0x10) {
    for (std::uint32_t low = 0; low < 4; ++low) {
      cpu->Map(address + low + 0x0).Set(&Io::Poker<ShuiGuanPipe, &ShuiGuanPipe::Poke_F000>);
      cpu->Map(address + low + 0x4).Set(&Io::Poker<ShuiGuanPipe, &ShuiGuanPipe::Poke_F004>);
      cpu->Map(address + low + 0x8).Set(&Io::Poker<ShuiGuanPipe, &ShuiGuanPipe::Poke_F008>);
    }
  }
}

// Address bit 2 picks the nibble; the other half of the bank number stays.
void ShuiGuanPipe::Poke_B000(std::uint32_t address, std::uint32_t data) {
  ppu->Update();
  const std::uint32_t slot = (((address - 0xB000) >> 11) & 0x7) | ((address >> 3) & 0x7);
  const std::uint32_t shift = address & 0x4;
  const std::uint32_t bank = (chr.GetBank<SIZE_1K>(slot << 10) & (0xF0 >> shift)) | ((data & 0x0F) << shift);
  chr.Source(0).SwapBank<SIZE_1K>(slot << 10, bank);
}

void ShuiGuanPipe::Poke_F000(std::uint32_t, std::uint32_t data) {
  irq.Update();
  irq.GetUnit().count = (irq.GetUnit().count & 0xF0) | (data & 0x0F);
}

void ShuiGuanPipe::Poke_F004(std::uint32_t, std::uint32_t data) {
  irq.Update();
  irq.GetUnit().count = ((data << 4) & 0xF0) | (irq.GetUnit().count & 0x0F);
}

void ShuiGuanPipe::Poke_F008(std::uint32_t, std::uint32_t data) {
  irq.Update();
  irq.GetUnit().enabled = data;
  if (!data) cpu->ClearIRQ(Cpu::IRQ_EXT);
}

// Every frame starts a fresh prescaler period.
void ShuiGuanPipe::Sync(Event event, Input::Controllers*) {
  if (event == EVENT_END_FRAME) {
    irq.GetUnit().prescaler = 0;
  }
}

void ShuiGuanPipe::SubSave(State::Saver& saver) const {
  const Irq& unit = irq.GetUnit();
  saver.Begin(CHUNK_BSP)
      .Begin(CHUNK_IRQ)
      .Write8(unit.enabled ? 1 : 0)
      .Write8(static_cast<std::uint8_t>(unit.count))
      .End()
      .End();
}

void ShuiGuanPipe::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_BSP) return;
  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_IRQ) {
      Irq& unit = irq.GetUnit();
      unit.enabled = loader.Read8() & 0x1;
      unit.count = loader.Read8();
      // States are taken between frames, where every period starts afresh.
      unit.prescaler = 0;
    }
    loader.End();
  }
}

}  // namespace Btl

namespace {

const BoardFactory::Maker makers[] = {{"Btl::ShuiGuanPipe", &BoardFactory::Make<Btl::ShuiGuanPipe>}};

}  // namespace

extern const BoardFactory::Family btlShuiGuanPipeFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
