#include "core/boards/unlicensed/ZvrBoardUnlTf1201.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

namespace {

constexpr std::uint32_t FIRE_AT = 0xEE;
// Each write to the IRQ control steps the count back by this, but during line 240.
constexpr std::uint32_t CONTROL_STEP = 8;
constexpr int IDLE_LINE = 240;

}  // namespace

void Tf1201::Irq::Reset(bool) {
  enabled = 0;
  count = 0;
}

bool Tf1201::Irq::Clock() {
  if (!enabled) return false;

  count = (count + 1) & BYTE_BITS;
  return count == FIRE_AT;
}

Tf1201::Tf1201(const Context& context) : Board(context), irq(*context.cpu, *context.ppu) {}

void Tf1201::SubReset(bool hard) {
  irq.Reset(hard);
  if (hard) prgSwap = 0;

  for (std::uint32_t address = 0x8000; address <= 0x8FFC; address += 4) {
    cpu->Map(address).Set(&Io::Poker<Tf1201, &Tf1201::Poke_8000>);
    Map(address + 0x1000, address + 0x1000, NmtSwapHv());
    cpu->Map(address + 0x1001).Set(&Io::Poker<Tf1201, &Tf1201::Poke_9001>);
    Map(address + 0x2000, address + 0x2000, PrgSwap8k1());
    cpu->Map(address + 0x7000).Set(&Io::Poker<Tf1201, &Tf1201::Poke_F000>);
    cpu->Map(address + 0x7001).Set(&Io::Poker<Tf1201, &Tf1201::Poke_F001>);
    cpu->Map(address + 0x7002).Set(&Io::Poker<Tf1201, &Tf1201::Poke_F002>);
    cpu->Map(address + 0x7003).Set(&Io::Poker<Tf1201, &Tf1201::Poke_F001>);
  }

  for (std::uint32_t address = 0xB000; address <= 0xE003; ++address)
    cpu->Map(address).Set(address & 0x2 ? &Io::Poker<Tf1201, &Tf1201::Poke_B002> : &Io::Poker<Tf1201, &Tf1201::Poke_B000>);
}

// The programmable bank sits at $8000, or at $C000 with the layout bit; the second-last bank
// takes the other slot.
void Tf1201::UpdatePrg(std::uint32_t bank) {
  const bool swapped = prgSwap & 0x2;
  prg.SwapBank<SIZE_8K, 0x0000>(swapped ? ~1U : bank);
  prg.SwapBank<SIZE_8K, 0x4000>(swapped ? bank : ~1U);
}

void Tf1201::Poke_8000(std::uint32_t, std::uint32_t data) { UpdatePrg(data); }

// The bank moves to the other slot with the layout.
void Tf1201::Poke_9001(std::uint32_t, std::uint32_t data) {
  const std::uint32_t bank = prg.GetBank<SIZE_8K>(prgSwap & 0x2 ? 0x4000 : 0x0000);
  prgSwap = data & BYTE_BITS;
  UpdatePrg(bank);
}

// $B000 slot 0, $B001 slot 1, $C000 slot 2, ... $E001 slot 7.
void Tf1201::SwapChrNibble(std::uint32_t address, std::uint32_t data, std::uint32_t shift) {
  ppu->Update();
  const std::uint32_t slot = (((address >> 11) + 2) & 0x7) | (address & 0x1);
  const std::uint32_t bank = (chr.GetBank<SIZE_1K>(slot << 10) & ~(0xFU << shift)) | (data & 0xF) << shift;
  chr.Source(0).SwapBank<SIZE_1K>(slot << 10, bank);
}

void Tf1201::Poke_B000(std::uint32_t address, std::uint32_t data) { SwapChrNibble(address, data, 0); }
void Tf1201::Poke_B002(std::uint32_t address, std::uint32_t data) { SwapChrNibble(address, data, 4); }

void Tf1201::Poke_F000(std::uint32_t, std::uint32_t data) {
  ppu->Update();
  irq.GetUnit().count = (irq.GetUnit().count & 0xF0) | (data & 0x0F);
}

void Tf1201::Poke_F002(std::uint32_t, std::uint32_t data) {
  ppu->Update();
  irq.GetUnit().count = ((data << 4) & 0xF0) | (irq.GetUnit().count & 0x0F);
}

void Tf1201::Poke_F001(std::uint32_t, std::uint32_t data) {
  ppu->Update();
  irq.GetUnit().enabled = data & 0x2;
  cpu->ClearIRQ(Cpu::IRQ_EXT);
  ppu->Update();
  if (ppu->GetScanline() != IDLE_LINE) irq.GetUnit().count = (irq.GetUnit().count - CONTROL_STEP) & BYTE_BITS;
}

void Tf1201::SubSave(State::Saver& saver) const {
  const Irq& unit = irq.GetUnit();
  saver.Begin(CHUNK_UT2);
  saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(prgSwap)).End();
  saver.Begin(CHUNK_IRQ).Write8(unit.enabled ? 1 : 0).Write8(static_cast<std::uint8_t>(unit.count)).End();
  saver.End();
}

void Tf1201::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_UT2) return;

  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_REG) {
      prgSwap = loader.Read8();
    } else if (chunk == CHUNK_IRQ) {
      irq.GetUnit().enabled = loader.Read8() & 0x1;
      irq.GetUnit().count = loader.Read8();
    }
    loader.End();
  }
}

}  // namespace Unlicensed

namespace {

const BoardFactory::Maker makers[] = {{"Unlicensed::Tf1201", &BoardFactory::Make<Unlicensed::Tf1201>}};

}  // namespace

extern const BoardFactory::Family unlTf1201Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
