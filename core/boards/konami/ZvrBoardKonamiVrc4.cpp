/*
 * Decodes the registers through the cartridge's wiring and runs the IRQ counter. SubReset picks a
 * handler for each address from its 4K page and register number; the handlers change PRG or CHR
 * banks or reach the counter through Irq. BaseIrq holds the counting rule twice, clock by clock in
 * Clock and in closed form in ClocksUntilIrq and Advance, and the two must agree. Irq calls Update
 * before a register write changes the unit, so cycles already past count under the old settings.
 */
#include "core/boards/konami/ZvrBoardKonamiVrc4.hpp"

#include "core/ZvrChips.hpp"
#include "core/ZvrCpu.hpp"
#include "core/ZvrPins.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Konami {

bool Vrc4::BaseIrq::Clock() {
  // Scanline mode: 341 dots are 341/3 CPU cycles, so the prescaler steps by 3 out of 341.
  if (!(control & 0x4)) {
    if (prescaler < 338) {
      prescaler += 3;
      return false;
    }
    // Same as adding 3 and taking off 341, with the remainder carried on: 339 becomes 1.
    prescaler -= 338;
  }

  if (count == 0xFF) {
    count = latch;
    return true;
  }
  ++count;
  return false;
}

// In scanline mode the prescaler is the remainder of 3 per clock over 341: n clocks from p step
// the counter (p + 3n) / 341 times and leave (p + 3n) % 341.
std::uint32_t Vrc4::BaseIrq::ClocksUntilIrq() const {
  const std::uint32_t steps = 0x100 - (count & 0xFF);
  if (control & 0x4) return steps;
  // Adding 2 rounds up to the clock that completes the last step: count $FF with prescaler 0 gives
  // (341 + 2) / 3 = 114, as 113 clocks only bring the prescaler to 339.
  return (steps * 341 - prescaler + 2) / 3;
}

void Vrc4::BaseIrq::Advance(std::uint32_t clocks) {
  std::uint32_t steps = clocks;
  if (!(control & 0x4)) {
    const std::uint32_t total = prescaler + 3 * clocks;
    steps = total / 341;
    prescaler = total % 341;
  }
  if (!steps) return;
  // Steps past the wrap are dropped and the count stands at the latch, so this matches Clock for
  // spans no longer than ClocksUntilIrq gives.
  if (steps >= 0x100 - count)
    count = latch;
  else
    count += steps;
}

Vrc4::Irq::Irq(Cpu& cpu) : Timer::M2<BaseIrq, 1u>(cpu), line(cpu) {}

void Vrc4::Irq::Reset(bool hard) { Timer::M2<BaseIrq, 1u>::Reset(hard, !hard && Connected()); }

void Vrc4::Irq::Toggle(std::uint32_t data) {
  Update();
  BaseIrq& unit = GetUnit();
  Connect(data & 0x2);
  unit.control = data & 0x5;
  if (data & 0x2) {
    unit.prescaler = 0;
    unit.count = unit.latch;
  }
  line.ClearIRQ(Cpu::IRQ_EXT);
}

// Acknowledges the IRQ: control bit 0 decides whether counting goes on, while count and prescaler
// are kept.
void Vrc4::Irq::Toggle() {
  Update();
  Connect(GetUnit().control & 0x1);
  line.ClearIRQ(Cpu::IRQ_EXT);
}

void Vrc4::Irq::SaveState(State::Saver& saver, std::uint32_t id) const {
  const BaseIrq& unit = GetUnit();
  // The enable lives in the timer connection, not in control, so it is packed into the unused bit
  // 1 here and split off again by LoadState.
  const std::uint8_t data[5] = {static_cast<std::uint8_t>(unit.control | (Connected() ? 0x2 : 0x0)),
                                static_cast<std::uint8_t>(unit.latch),
                                static_cast<std::uint8_t>(unit.prescaler & 0xFF),
                                static_cast<std::uint8_t>(unit.prescaler >> 8),
                                static_cast<std::uint8_t>(unit.count)};
  saver.Begin(id).Write(data, sizeof data).End();
}

void Vrc4::Irq::LoadState(State::Loader& loader) {
  std::uint8_t data[5];
  loader.Read(data, sizeof data);

  BaseIrq& unit = GetUnit();
  unit.control = data[0] & 0x5;
  Connect(data[0] & 0x2);
  unit.latch = data[1];
  const std::uint32_t prescaler = data[2] | static_cast<std::uint32_t>(data[3]) << 8;
  // Keeps the remainder below 341, as Clock and Advance do; a larger value could make the unsigned
  // subtraction in ClocksUntilIrq wrap.
  unit.prescaler = prescaler > 340 ? 340 : prescaler;
  unit.count = data[4];
}

std::uint32_t Vrc4::GetLineShift(const Context& context, const wchar_t* chip, std::uint32_t pin,
                                 std::uint32_t fallback) {
  const Chips::Type* const type = context.chips.Find(chip);
  if (!type) return fallback;

  const int line = Pins::ConstPinsProxy(type->pins.GetContainer(), pin).Component().Line();
  return line >= 0 && line < 8 ? static_cast<std::uint32_t>(line) : fallback;
}

std::uint32_t Vrc4::GetPrgLineShift(const Context& context, std::uint32_t pin, std::uint32_t fallback) {
  return GetLineShift(context, L"Konami VRC IV", pin, fallback);
}

void SwapChrNibble(Ppu& ppu, Ppu::ChrMem& chr, std::uint32_t slot, std::uint32_t shift, std::uint32_t nibble) {
  ppu.Update();
  const std::uint32_t address = slot * 0x400;
  const std::uint32_t bank = chr.GetBank<0x400>(address);
  // The half not written comes from the bank in place: with bank $35 mapped, nibble $A at shift 4
  // gives $A5.
  const std::uint32_t kept = shift ? bank & 0x0F : bank & 0xF0;
  chr.Source(0).SwapBank<0x400>(address, kept | (nibble & 0x0F) << shift);
}

Vrc4::Vrc4(const Context& context)
    : Board(context),
      irq(*context.cpu),
      prgLine1(GetPrgLineShift(context, 3, 1)),
      prgLine0(GetPrgLineShift(context, 4, 0)) {}

void Vrc4::SubReset(bool hard) {
  if (hard) prgSwap = 0;
  irq.Reset(hard);

  const std::uint32_t wram = board.GetWram() < SIZE_8K ? board.GetWram() : SIZE_8K;
  Map(0x6000, 0x6000 + wram - 1, OpenWindowPeek());
  MapPokes<Vrc4, &Vrc4::Poke_6000>(0x6000, 0x6000 + wram - 1);

  MapPokes<Vrc4, &Vrc4::Poke_8000>(0x8000, 0x8FFF);
  Map(0xA000, 0xAFFF, PrgSwap8k1());

  static const Io::Port::Poker irqPokers[4] = {
      &Io::Poker<Vrc4, &Vrc4::Poke_F000>, &Io::Poker<Vrc4, &Vrc4::Poke_F001>,
      &Io::Poker<Vrc4, &Vrc4::Poke_F002>, &Io::Poker<Vrc4, &Vrc4::Poke_F003>};

  // The register-select lines come from the cartridge's wiring, known only at run time: the
  // register of each address is worked out one address at a time.
  for (std::uint32_t address = 0x9000; address <= 0xFFFF; ++address) {
    const std::uint32_t r = RegisterOf(address, prgLine1, prgLine0);
    const std::uint32_t nibble = address >> 12;

    if (nibble == 0x9) {
      if (r < 2)
        Map(address, address, NmtSwapVh01());
      else
        cpu->Map(address).Set(&Io::Poker<Vrc4, &Vrc4::Poke_9000>);
    } else if (nibble >= 0xB && nibble <= 0xE) {
      // r bit 0 picks the half, bit 1 the slot of the pair.
      cpu->Map(address).Set(ChrNibblePokers<Vrc4>::rows[nibble - 0xB][r]);
    } else if (nibble == 0xF) {
      cpu->Map(address).Set(irqPokers[r]);
    }
  }
}

void Vrc4::Poke_9000(std::uint32_t, std::uint32_t data) {
  const std::uint32_t swap = data & 0x2;
  // A repeated write must not trade again, since that would undo the swap.
  if (swap == prgSwap) return;

  // The two slots trade both bank and source.
  const std::uint32_t source0 = prg.GetPageSource(0), source2 = prg.GetPageSource(2);
  // Both slots are read before either changes; otherwise the second swap would put back what the
  // first had just mapped.
  const std::uint32_t bank0 = prg.GetBank<SIZE_8K>(0x0000), bank2 = prg.GetBank<SIZE_8K>(0x4000);
  prg.Source(source2).SwapBank<SIZE_8K>(0x0000, bank2);
  prg.Source(source0).SwapBank<SIZE_8K>(0x4000, bank0);
  prgSwap = swap;
}

}  // namespace Vud::Core::Boards::Konami

ZVR_BOARD_FAMILY(konamiVrc4Family, ZVR_BOARD_MAKER(Konami::Vrc4))
