#include "core/boards/taito/ZvrBoardTaitoX1005.hpp"

#include "core/ZvrChips.hpp"
#include "core/ZvrFile.hpp"
#include "core/ZvrPins.hpp"
#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Taito {

X1005::X1005(const Context& context) : Board(context), version(DetectVersion(context)) {}

// Pin 17 drives the name-table address line 10 and pin 31 is not connected.
bool X1005::DetectVersion(const Context& context) {
  const Chips::Type* const chip = context.chips.Find(L"X1-005");
  if (!chip) return false;

  const Properties::Container* const pins = chip->pins.GetContainer();
  return Pins::ConstPinsProxy(pins, 17).Component().Line() == 10 && Pins::ConstPinsProxy(pins, 31) == L"NC";
}

void X1005::SubReset(bool hard) {
  if (hard) security = 0;

  if (version) {
    MapPokes<X1005, &X1005::Poke_7EF0_1>(0x7EF0, 0x7EF1);
    MapPokes<X1005, &X1005::Poke_7EF2>(0x7EF2, 0x7EF5);
    ppu->SetMirroring(Ppu::NMT_0);
  } else {
    MapPokes<X1005, &X1005::Poke_7EF0_0>(0x7EF0, 0x7EF1);
    Map(0x7EF2, 0x7EF2, ChrSwap1k4());
    Map(0x7EF3, 0x7EF3, ChrSwap1k5());
    Map(0x7EF4, 0x7EF4, ChrSwap1k6());
    Map(0x7EF5, 0x7EF5, ChrSwap1k7());
    Map(0x7EF6, 0x7EF7, NmtSwapVh());
    ppu->SetMirroring(Ppu::NMT_H);
  }

  MapPeeks<X1005, &X1005::Peek_7EF8>(0x7EF8, 0x7EF9);
  MapPokes<X1005, &X1005::Poke_7EF8>(0x7EF8, 0x7EF9);
  Map(0x7EFA, 0x7EFB, PrgSwap8k0());
  Map(0x7EFC, 0x7EFD, PrgSwap8k1());
  Map(0x7EFE, 0x7EFF, PrgSwap8k2());
  MapPeeks<X1005, &X1005::Peek_7F00>(0x7F00, 0x7FFF);
  MapPokes<X1005, &X1005::Poke_7F00>(0x7F00, 0x7FFF);
}

void X1005::Poke_7EF0_0(std::uint32_t address, std::uint32_t data) {
  ppu->Update();
  chr.Source(0).SwapBank<SIZE_2K>((address & 0x1) << 11, data >> 1);
}

void X1005::SetOneScreen(std::uint32_t data) { ppu->SetMirroring((data & 0x80) ? Ppu::NMT_1 : Ppu::NMT_0); }

void X1005::Poke_7EF0_1(std::uint32_t address, std::uint32_t data) {
  SetOneScreen(data);
  Poke_7EF0_0(address, data);
}

void X1005::Poke_7EF2(std::uint32_t address, std::uint32_t data) {
  SetOneScreen(data);
  ppu->Update();
  chr.Source(0).SwapBank<SIZE_1K>(0x1000 + (address - 0x7EF2) * SIZE_1K, data);
}

std::uint32_t X1005::Peek_7EF8(std::uint32_t) { return security; }

void X1005::Poke_7EF8(std::uint32_t, std::uint32_t data) { security = data; }

// The 128 bytes appear twice in the page.
std::uint32_t X1005::Peek_7F00(std::uint32_t address) {
  return security == UNLOCKED ? ram[address & (RAM_SIZE - 1)] : address >> 8;
}

void X1005::Poke_7F00(std::uint32_t address, std::uint32_t data) {
  if (security == UNLOCKED) ram[address & (RAM_SIZE - 1)] = static_cast<std::uint8_t>(data);
}

void X1005::Load(File& file) {
  if (board.battery) file.Load(File::BATTERY, ram, RAM_SIZE);
}

void X1005::Save(File& file) const {
  if (board.battery) file.Save(File::BATTERY, ram, RAM_SIZE);
}

void X1005::SubSave(State::Saver& saver) const {
  saver.Begin(CHUNK_TX1);
  saver.Begin(CHUNK_REG).Write8(static_cast<std::uint8_t>(security)).End();
  saver.Begin(CHUNK_RAM).Compress(ram, RAM_SIZE).End();
  saver.End();
}

void X1005::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_TX1) return;

  loader.ReadChunks([&](std::uint32_t chunk) {
    if (chunk == CHUNK_REG)
      security = loader.Read8();
    else if (chunk == CHUNK_RAM)
      loader.Uncompress(ram, RAM_SIZE);
  });
}

}  // namespace Taito

ZVR_BOARD_FAMILY(taitoX1005Family, ZVR_BOARD_MAKER(Taito::X1005));

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
