#include "core/boards/btl/ZvrBoardBtlSmb.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Btl {

// Smb3 ---------------------------------------------------------------------------------------

Smb3::Smb3(const Context& context) : Board(context), irq(*context.cpu) {}

void Smb3::SubReset(bool hard) {
  irq.Reset(hard, true);

  using Handler = Io::Port::Poker;
  static const Handler handlers[16] = {
      &Io::Poker<Smb3, &Smb3::Poke_8000>, &Io::Poker<Smb3, &Smb3::Poke_8001>, &Io::Poker<Smb3, &Smb3::Poke_8000>,
      &Io::Poker<Smb3, &Smb3::Poke_8001>, &Io::Poker<Smb3, &Smb3::Poke_8004>, &Io::Poker<Smb3, &Smb3::Poke_8004>,
      &Io::Poker<Smb3, &Smb3::Poke_8004>, &Io::Poker<Smb3, &Smb3::Poke_8004>, &Io::Poker<Smb3, &Smb3::Poke_8008>,
      &Io::Poker<Smb3, &Smb3::Poke_8008>, &Io::Poker<Smb3, &Smb3::Poke_8008>, &Io::Poker<Smb3, &Smb3::Poke_8008>,
      &Io::Poker<Smb3, &Smb3::Poke_800C>, &Io::Poker<Smb3, &Smb3::Poke_800D>, &Io::Poker<Smb3, &Smb3::Poke_800E>,
      &Io::Poker<Smb3, &Smb3::Poke_800F>};
  for (std::uint32_t address = 0x8000; address <= 0xFFFF; ++address)
    cpu->Map(address).Set(handlers[address & 0x0F]);
}

void Smb3::UpdateChr(std::uint32_t address, std::uint32_t bank) const {
  ppu->Update();
  chr.Source(0).SwapBank<SIZE_1K>((address & 0x7) << 10, bank);
}

void Smb3::Poke_8000(std::uint32_t address, std::uint32_t data) { UpdateChr(address, data & 0xFE); }
void Smb3::Poke_8001(std::uint32_t address, std::uint32_t data) { UpdateChr(address, data | 0x01); }
void Smb3::Poke_8004(std::uint32_t address, std::uint32_t data) { UpdateChr(address, data); }

// The outer two slots take the upper 128K of the ROM.
void Smb3::Poke_8008(std::uint32_t address, std::uint32_t data) {
  const std::uint32_t slot = address & 0x3;
  prg.Source(0).SwapBank<SIZE_8K>(slot << 13, slot == 0 || slot == 3 ? data | 0x10 : data);
}

void Smb3::Poke_800C(std::uint32_t address, std::uint32_t data) { Poke_Nmt_Hv(this, address, data); }

void Smb3::Poke_800D(std::uint32_t, std::uint32_t) {
  irq.Update();
  irq.GetUnit().count = 0;
  irq.GetUnit().enabled = 0;
  cpu->ClearIRQ(Cpu::IRQ_EXT);
}

void Smb3::Poke_800E(std::uint32_t, std::uint32_t data) {
  irq.Update();
  irq.GetUnit().count = (irq.GetUnit().count & 0xFF00) | data;
}

void Smb3::Poke_800F(std::uint32_t, std::uint32_t data) {
  irq.Update();
  irq.GetUnit().count = (data << 8) | (irq.GetUnit().count & 0x00FF);
  irq.GetUnit().enabled = 1;
}

void Smb3::SubSave(State::Saver& saver) const { irq.GetUnit().SaveChunk(saver, CHUNK_BS3); }

void Smb3::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_BS3) return;
  irq.GetUnit().LoadChunk(loader);
}

// Smb2a --------------------------------------------------------------------------------------

Smb2a::Smb2a(const Context& context) : Board(context), irq(*context.cpu) {}

void Smb2a::SubReset(bool hard) {
  irq.Reset(hard, true);

  if (hard) {
    prg.SwapBanks<SIZE_8K, 0x0000>(4, 5, 0, 7);
    wrk.SwapBank<SIZE_8K, 0x0000>(6);
  }

  for (std::uint32_t address = 0x6000; address <= 0x7FFF; ++address) cpu->Map(address).Set(&Peek_Wram_6);
  for (std::uint32_t address = 0x8000; address <= 0x9FFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Smb2a, &Smb2a::Poke_8000>);
  for (std::uint32_t address = 0xA000; address <= 0xBFFF; ++address)
    cpu->Map(address).Set(&Io::Poker<Smb2a, &Smb2a::Poke_A000>);
  Map(0xE000, 0xFFFF, PrgSwap8k2());
}

void Smb2a::Poke_8000(std::uint32_t, std::uint32_t) {
  irq.Update();
  irq.GetUnit().enabled = 0;
  irq.GetUnit().count = 0;
  cpu->ClearIRQ(Cpu::IRQ_EXT);
}

// Enables without touching the count: a second write does not restart it.
void Smb2a::Poke_A000(std::uint32_t, std::uint32_t) {
  irq.Update();
  irq.GetUnit().enabled = 1;
}

void Smb2a::SubSave(State::Saver& saver) const { irq.GetUnit().SaveChunk(saver, CHUNK_B2A); }

void Smb2a::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_B2A) return;
  irq.GetUnit().LoadChunk(loader);
}

// Smb2b --------------------------------------------------------------------------------------

void Smb2b::Irq::Reset(bool hard) {
  if (hard) count = 0;
}

bool Smb2b::Irq::Clock() { return count++ == 4095; }

Smb2b::Smb2b(const Context& context) : Board(context), irq(*context.cpu) {}

void Smb2b::SubReset(bool hard) {
  irq.Reset(hard, !hard && irq.Connected());

  if (hard) {
    prg.SwapBanks<SIZE_8K, 0x0000>(8, 9, 0, 11);
    wrk.SwapBank<SIZE_8K, 0x0000>(15);
  }

  // Each window holds 33 addresses: $4020-$4040, $40A0-$40C0, ...
  for (std::uint32_t start = 0x4020; start < 0x6000; start += 0x80) {
    for (std::uint32_t address = start; address <= start + 0x20; ++address)
      cpu->Map(address).Set(start & 0x100 ? &Io::Poker<Smb2b, &Smb2b::Poke_4120>
                                          : &Io::Poker<Smb2b, &Smb2b::Poke_4020>);
  }
  for (std::uint32_t address = 0x6000; address <= 0x7FFF; ++address) cpu->Map(address).Set(&Peek_Wram_6);
}

// Data bit 0 is bank bit 2, bits 1-2 are bank bits 0-1.
void Smb2b::Poke_4020(std::uint32_t, std::uint32_t data) {
  prg.SwapBank<SIZE_8K, 0x4000>(((data & 0x1) << 2) | ((data >> 1) & 0x3) | (data & 0x8));
}

void Smb2b::Poke_4120(std::uint32_t, std::uint32_t data) {
  irq.Update();
  irq.Connect(data & 0x1);
  cpu->ClearIRQ(Cpu::IRQ_EXT);
}

// The count starts again with every frame.
void Smb2b::Sync(Event event, Input::Controllers*) {
  if (event == EVENT_END_FRAME) {
    irq.GetUnit().count = 0;
  }
}

void Smb2b::SubSave(State::Saver& saver) const {
  saver.Begin(CHUNK_S2B)
      .Begin(CHUNK_IRQ)
      .Write8(irq.Connected() ? 1 : 0)
      .Write16(static_cast<std::uint16_t>(irq.GetUnit().count))
      .End()
      .End();
}

void Smb2b::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_S2B) return;
  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_IRQ) {
      irq.Connect(loader.Read8() & 0x1);
      irq.GetUnit().count = loader.Read16();
    }
    loader.End();
  }
}

// Smb2c --------------------------------------------------------------------------------------

Smb2c::Smb2c(const Context& context)
    : Board(context), prgTail(context.prg.Size() - SIZE_32K), irq(*context.cpu) {}

void Smb2c::SubReset(bool hard) {
  irq.Reset(hard, true);

  const bool large = prg.GetSource(0).Size() > 0x10000;
  if (hard) prg.SwapBank<SIZE_32K, 0x0000>(large ? 1 : 0);

  if (large) cpu->Map(0x4022).Set(&Io::Poker<Smb2c, &Smb2c::Poke_4022>);
  cpu->Map(0x4122).Set(&Io::Poker<Smb2c, &Smb2c::Poke_4122>);
  for (std::uint32_t address = 0x5000; address <= 0x7FFF; ++address)
    cpu->Map(address).Set(&Io::Peeker<Smb2c, &Smb2c::Peek_5000>);
}

std::uint32_t Smb2c::Peek_5000(std::uint32_t address) {
  const Ram& rom = prg.GetSource(0);
  return rom[(address + prgTail) & rom.Masking()];
}

void Smb2c::Poke_4022(std::uint32_t, std::uint32_t data) { prg.SwapBank<SIZE_32K, 0x0000>(data & 0x1); }

void Smb2c::Poke_4122(std::uint32_t, std::uint32_t data) {
  irq.Update();
  cpu->ClearIRQ(Cpu::IRQ_EXT);
  irq.GetUnit().enabled = data & 0x3;
  irq.GetUnit().count = 0;
}

void Smb2c::SubSave(State::Saver& saver) const { irq.GetUnit().SaveChunk(saver, CHUNK_B2C); }

void Smb2c::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_B2C) return;
  irq.GetUnit().LoadChunk(loader);
}

}  // namespace Btl

namespace {

const BoardFactory::Maker makers[] = {{"Btl::Smb3", &BoardFactory::Make<Btl::Smb3>},
                                      {"Btl::Smb2a", &BoardFactory::Make<Btl::Smb2a>},
                                      {"Btl::Smb2b", &BoardFactory::Make<Btl::Smb2b>},
                                      {"Btl::Smb2c", &BoardFactory::Make<Btl::Smb2c>}};

}  // namespace

extern const BoardFactory::Family btlSmbFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
