#include "core/boards/vud/ZvrBoardMmc6.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrFile.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {

Mmc6::Mmc6(const Context& context) : Mmc3(context, REV_B) {}

void Mmc6::Load(File& file) {
  if (board.battery) file.Load(File::BATTERY, ram, RAM_SIZE);
}

void Mmc6::Save(File& file) const {
  if (board.battery) file.Save(File::BATTERY, ram, RAM_SIZE);
}

void Mmc6::SubReset(bool hard) {
  Mmc3::SubReset(hard);

  ramCtrl = 0;

  Map(0x6000, 0x6FFF, NopPoke());
  for (std::uint32_t address = 0x7000; address <= 0x7FFF; ++address)
    cpu->Map(address).Set(this, &Io::Peeker<Mmc6, &Mmc6::Peek_7000>, &Io::Poker<Mmc6, &Mmc6::Poke_7000>);
  for (std::uint32_t address = 0xA001; address <= 0xBFFF; address += 2)
    cpu->Map(address).Set(&Io::Poker<Mmc6, &Mmc6::Poke_A001>);
}

void Mmc6::Poke_A001(std::uint32_t, std::uint32_t data) {
  // The RAM enable of the bank select unlocks the control once per reset.
  if ((regs.ctrl0 & 0x20) || (ramCtrl & 0x1)) ramCtrl = data | 0x1;
}

std::uint32_t Mmc6::Peek_7000(std::uint32_t address) {
  if (!(ramCtrl & 0xA0)) return address >> 8;
  return (HalfAccess(address) & 0x20) ? ram[address & (RAM_SIZE - 1)] : 0x00;
}

void Mmc6::Poke_7000(std::uint32_t address, std::uint32_t data) {
  if ((HalfAccess(address) & 0x30) == 0x30) ram[address & (RAM_SIZE - 1)] = static_cast<std::uint8_t>(data);
}

void Mmc6::SubSave(State::Saver& saver) const {
  Mmc3::SubSave(saver);

  saver.Begin(CHUNK_MM6);
  saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(ramCtrl)).End();
  saver.Begin(CHUNK_RAM).Compress(ram, RAM_SIZE).End();
  saver.End();
}

void Mmc6::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_MM6) {
    Mmc3::SubLoad(loader, id);
    return;
  }

  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_REG)
      ramCtrl = loader.Read8();
    else if (chunk == CHUNK_RAM)
      loader.Uncompress(ram, RAM_SIZE);
    loader.End();
  }
}

HxRom::HxRom(const Context& context) : Mmc6(context) {}

namespace {

const BoardFactory::Maker makers[] = {{"HxRom", &BoardFactory::Make<HxRom>}};

}  // namespace

extern const BoardFactory::Family mmc6Family{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
