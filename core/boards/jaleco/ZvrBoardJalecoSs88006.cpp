/*
 * Assembles PRG and CHR bank numbers and the IRQ latch from writes of four bits each. The bank
 * handlers read the current number back from the mapping and replace one half, so the class keeps
 * no copy of its own. Handlers that touch the counter bring its timer up to date first, so earlier
 * cycles count under the old values. Saves hold the counter and, with a voice chip, the last voice
 * byte inside one chunk.
 */
#include "core/boards/jaleco/ZvrBoardJalecoSs88006.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud::Core::Boards::Jaleco {

namespace {

// With old 0x3A and data 0x07 the high half gives 0x7A, the low half 0x37.
std::uint32_t Nibble(std::uint32_t old, std::uint32_t data, bool high) {
  return high ? (data & 0x0F) << 4 | (old & 0x0F) : (old & 0xF0) | (data & 0x0F);
}

}  // namespace

void Ss88006::Irq::Reset(bool hard) {
  if (hard) *this = Irq();
}

// Bits above the mask never change: 0x1203 under mask 0x00FF counts to 0x1200, returns true once
// and stays there, because a decrement only happens while the masked part can take it without a
// borrow.
bool Ss88006::Irq::Clock() {
  if ((count & mask) == 0) return false;
  count = (count - 1) & 0xFFFF;
  return (count & mask) == 0;
}

void Ss88006::SubReset(bool hard) {
  if (hard) wrk.Source(0)->SetSecurity(false, false);
  // A hard reset disconnects the timer; a soft one passes its present connection on, so a running
  // counter carries on.
  irq.Reset(hard, !hard && irq.Connected());
  // Bit 1 starts clear, so the first write to the voice port can't be a falling edge.
  voice = 0;

  using T = Ss88006;
  // Each register repeats every four bytes through its 4K range.
  static const Io::Port::Poker ports[8][4] = {
      {&Io::Poker<T, &T::Poke_Prg<0x0000, false>>, &Io::Poker<T, &T::Poke_Prg<0x0000, true>>,
       &Io::Poker<T, &T::Poke_Prg<0x2000, false>>, &Io::Poker<T, &T::Poke_Prg<0x2000, true>>},
      {&Io::Poker<T, &T::Poke_Prg<0x4000, false>>, &Io::Poker<T, &T::Poke_Prg<0x4000, true>>,
       &Io::Poker<T, &T::Poke_9002>, &Poke_Nop},
      {&Io::Poker<T, &T::Poke_Chr<0x0000, false>>, &Io::Poker<T, &T::Poke_Chr<0x0000, true>>,
       &Io::Poker<T, &T::Poke_Chr<0x0400, false>>, &Io::Poker<T, &T::Poke_Chr<0x0400, true>>},
      {&Io::Poker<T, &T::Poke_Chr<0x0800, false>>, &Io::Poker<T, &T::Poke_Chr<0x0800, true>>,
       &Io::Poker<T, &T::Poke_Chr<0x0C00, false>>, &Io::Poker<T, &T::Poke_Chr<0x0C00, true>>},
      {&Io::Poker<T, &T::Poke_Chr<0x1000, false>>, &Io::Poker<T, &T::Poke_Chr<0x1000, true>>,
       &Io::Poker<T, &T::Poke_Chr<0x1400, false>>, &Io::Poker<T, &T::Poke_Chr<0x1400, true>>},
      {&Io::Poker<T, &T::Poke_Chr<0x1800, false>>, &Io::Poker<T, &T::Poke_Chr<0x1800, true>>,
       &Io::Poker<T, &T::Poke_Chr<0x1C00, false>>, &Io::Poker<T, &T::Poke_Chr<0x1C00, true>>},
      {&Io::Poker<T, &T::Poke_E000<0>>, &Io::Poker<T, &T::Poke_E000<1>>, &Io::Poker<T, &T::Poke_E000<2>>,
       &Io::Poker<T, &T::Poke_E000<3>>},
      {&Io::Poker<T, &T::Poke_F000>, &Io::Poker<T, &T::Poke_F001>, &Poke_Nmt_Hv01, &Poke_Nop}};

  // The table is the decode (32 ports, some of them shared handlers), so a loop installs it.
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(ports[address >> 12 & 0x7][address & 0x3]);
  // Has to follow the loop, which put a handler that does nothing on these addresses; boards
  // without the voice keep that one.
  if (sound.Present()) MapPokes<T, &T::Poke_F003>(0xF000, 0xFFFF, 0x3, 0x3);
}

// Each write remaps at once, so between the two writes of a new number a half-old, half-new bank
// is mapped.
template <std::uint32_t Address, bool High>
void Ss88006::Poke_Prg(std::uint32_t, std::uint32_t data) {
  prg.SwapBank<SIZE_8K, Address>(Nibble(prg.GetBank<SIZE_8K, Address>(), data, High));
}

template <std::uint32_t Address, bool High>
void Ss88006::Poke_Chr(std::uint32_t, std::uint32_t data) {
  // Brings the picture up to the moment of the write before its patterns change.
  ppu->Update();
  chr.SwapBank<SIZE_1K, Address>(Nibble(chr.GetBank<SIZE_1K, Address>(), data, High));
}

template <std::uint32_t Nibble>
void Ss88006::Poke_E000(std::uint32_t, std::uint32_t data) {
  irq.Update();
  Irq& unit = irq.GetUnit();
  // Nibble 2 with data 0x5 turns 0x1234 into 0x1534. The count takes the latch only on a write to
  // $F000.
  unit.latch = (unit.latch & ~(0xFU << Nibble * 4)) | (data & 0x0F) << Nibble * 4;
}

void Ss88006::SubSave(State::Saver& saver) const {
  const Irq& unit = irq.GetUnit();
  saver.Begin(CHUNK_JS8).Begin(CHUNK_IRQ);
  // Packed like the $F001 register: a connected 12-bit counter saves 0x3. The byte comes ahead of
  // the fields, and SubLoad reads it in that order.
  saver.Write8(static_cast<std::uint8_t>(BitsOf(unit.mask) | (irq.Connected() ? 0x1 : 0x0)));
  Fields::Save(saver, unit);
  saver.End();
  if (sound.Present()) Fields::SaveChunk(saver, CHUNK_REG, *this);
  saver.End();
}

void Ss88006::SubLoad(State::Loader& loader, std::uint32_t id) {
  // What played before the load belongs to another moment.
  sound.Stop();
  if (id != CHUNK_JS8) return;
  loader.ReadChunks([&](std::uint32_t chunk) {
    if (chunk == CHUNK_REG) {
      Fields::Load(loader, *this);
    } else if (chunk == CHUNK_IRQ) {
      const std::uint32_t flags = loader.Read8();
      Irq& unit = irq.GetUnit();
      Fields::Load(loader, unit);
      // The mask is rebuilt from the width bits, as Poke_F001 does it.
      unit.mask = MaskOf(flags);
      irq.Connect(flags & 0x1);
    }
  });
}

}  // namespace Vud::Core::Boards::Jaleco

ZVR_BOARD_FAMILY(jalecoSs88006Family, ZVR_BOARD_MAKER(Jaleco::Ss88006))
