#include "core/boards/taito/ZvrBoardTaitoX1017.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrFile.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Taito {

void X1017::SubReset(bool hard) {
  if (hard) {
    ctrl = 0;
    for (std::uint8_t& byte : security) byte = 0;
    for (std::uint8_t& byte : irq) byte = 0;
    StoreChr();
  }

  for (std::uint32_t address = 0x6000; address < 0x6000 + RAM_SIZE; ++address)
    cpu->Map(address).Set(this, &Io::Peeker<X1017, &X1017::Peek_6000>, &Io::Poker<X1017, &X1017::Poke_6000>);
  for (std::uint32_t address = 0x7EF0; address <= 0x7EF1; ++address)
    cpu->Map(address).Set(&Io::Poker<X1017, &X1017::Poke_7EF0>);
  for (std::uint32_t address = 0x7EF2; address <= 0x7EF5; ++address)
    cpu->Map(address).Set(&Io::Poker<X1017, &X1017::Poke_7EF2>);
  cpu->Map(0x7EF6).Set(&Io::Poker<X1017, &X1017::Poke_7EF6>);
  for (std::uint32_t address = 0x7EF7; address <= 0x7EF9; ++address)
    cpu->Map(address).Set(&Io::Poker<X1017, &X1017::Poke_7EF7>);
  for (std::uint32_t address = 0x7EFA; address <= 0x7EFC; ++address)
    cpu->Map(address).Set(&Io::Poker<X1017, &X1017::Poke_7EFA>);
  for (std::uint32_t address = 0x7EFD; address <= 0x7EFF; ++address)
    cpu->Map(address).Set(&Io::Poker<X1017, &X1017::Poke_7EFD>);
}

std::uint32_t X1017::Peek_6000(std::uint32_t address) { return ram[address - 0x6000]; }

void X1017::Poke_6000(std::uint32_t address, std::uint32_t data) { ram[address - 0x6000] = static_cast<std::uint8_t>(data); }

void X1017::Poke_7EF0(std::uint32_t address, std::uint32_t data) { SetChr(chr2k[address & 0x1], data >> 1); }

void X1017::Poke_7EF2(std::uint32_t address, std::uint32_t data) { SetChr(chr1k[address - 0x7EF2], data); }

void X1017::SetChr(std::uint8_t& reg, std::uint32_t bank) {
  if (reg == bank) return;
  reg = static_cast<std::uint8_t>(bank);
  UpdateChr();
}

void X1017::Poke_7EF6(std::uint32_t, std::uint32_t data) {
  if (ctrl == data) return;
  ctrl = data;
  UpdateChr();
  ppu->SetMirroring((data & 0x1) ? Ppu::NMT_V : Ppu::NMT_H);
}

void X1017::Poke_7EF7(std::uint32_t address, std::uint32_t data) {
  security[address - 0x7EF7] = static_cast<std::uint8_t>(data);
}

void X1017::Poke_7EFA(std::uint32_t address, std::uint32_t data) {
  prg.Source(0).SwapBank<SIZE_8K>((address - 0x7EFA) * SIZE_8K, data >> 2);
}

void X1017::Poke_7EFD(std::uint32_t address, std::uint32_t data) { irq[address - 0x7EFD] = static_cast<std::uint8_t>(data); }

void X1017::UpdateChr() const {
  ppu->Update();
  const std::uint32_t half = ChrHalf();
  for (std::uint32_t i = 0; i < 2; ++i) chr.Source(0).SwapBank<SIZE_2K>(half | i << 11, chr2k[i]);
  for (std::uint32_t i = 0; i < 4; ++i) chr.Source(0).SwapBank<SIZE_1K>((half ^ 0x1000) | i << 10, chr1k[i]);
}

void X1017::StoreChr() {
  const std::uint32_t half = ChrHalf();
  for (std::uint32_t i = 0; i < 2; ++i) chr2k[i] = static_cast<std::uint8_t>(chr.GetBank<SIZE_2K>(half | i << 11));
  for (std::uint32_t i = 0; i < 4; ++i)
    chr1k[i] = static_cast<std::uint8_t>(chr.GetBank<SIZE_1K>((half ^ 0x1000) | i << 10));
}

void X1017::Load(File& file) {
  if (board.battery) file.Load(File::BATTERY, ram, RAM_SIZE);
}

void X1017::Save(File& file) const {
  if (board.battery) file.Save(File::BATTERY, ram, RAM_SIZE);
}

void X1017::SubSave(State::Saver& saver) const {
  const std::uint8_t regs[7] = {static_cast<std::uint8_t>(ctrl), security[0], security[1], security[2],
                                irq[0], irq[1], irq[2]};
  saver.Begin(CHUNK_T17);
  saver.Begin(CHUNK_REG).Write(regs, sizeof regs).End();
  saver.Begin(CHUNK_RAM).Compress(ram, RAM_SIZE).End();
  saver.End();
}

void X1017::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_T17) return;

  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_REG) {
      std::uint8_t regs[7];
      loader.Read(regs, sizeof regs);
      ctrl = regs[0];
      for (std::uint32_t i = 0; i < 3; ++i) security[i] = regs[1 + i];
      for (std::uint32_t i = 0; i < 3; ++i) irq[i] = regs[4 + i];
    } else if (chunk == CHUNK_RAM) {
      loader.Uncompress(ram, RAM_SIZE);
    }
    loader.End();
  }
  StoreChr();
}

}  // namespace Taito

namespace {

const BoardFactory::Maker makers[] = {{"Taito::X1017", &BoardFactory::Make<Taito::X1017>}};

}  // namespace

extern const BoardFactory::Family taitoX1017Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
