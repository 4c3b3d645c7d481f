#include "core/boards/bandai/ZvrBoardBandaiLz93d50Ex.hpp"

#include "core/ZvrCpu.hpp"
#include "core/ZvrFile.hpp"
#include "core/boards/ZvrBoardFactory.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Bandai {

namespace {

constexpr BoardType::Id ID_24C02 = 0x10560020;
constexpr BoardType::Id ID_24C01 = 0x9F560020;

}  // namespace

Lz93d50Ex::Lz93d50Ex(const Context& context)
    : Lz93d50(context),
      x24c01(context.type.id != ID_24C02 ? new X24C01 : nullptr),
      x24c02(context.type.id != ID_24C01 ? new X24C02 : nullptr) {}

void Lz93d50Ex::SubReset(bool hard) {
  Lz93d50::SubReset(hard);

  if (x24c01) x24c01->Reset();
  if (x24c02) x24c02->Reset();

  Io::Port::Peeker peek;
  Io::Port::Poker poke;
  if (x24c01 && x24c02) {
    peek = &Io::Peeker<Lz93d50Ex, &Lz93d50Ex::Peek_6000_24c01_24c02>;
    poke = &Io::Poker<Lz93d50Ex, &Lz93d50Ex::Poke_800D_24c01_24c02>;
  } else if (x24c01) {
    peek = &Io::Peeker<Lz93d50Ex, &Lz93d50Ex::Peek_6000_24c01>;
    poke = &Io::Poker<Lz93d50Ex, &Lz93d50Ex::Poke_800D_24c01>;
  } else {
    peek = &Io::Peeker<Lz93d50Ex, &Lz93d50Ex::Peek_6000_24c02>;
    poke = &Io::Poker<Lz93d50Ex, &Lz93d50Ex::Poke_800D_24c02>;
  }

  for (std::uint32_t address = 0x6000; address <= 0x7FFF; address += 0x100) cpu->Map(address).Set(peek);

  for (std::uint32_t block = 0x6000; block <= 0xFFFF; block += 0x10) {
    cpu->Map(block + 0xD).Set(poke);
    if (x24c01 && x24c02) {
      for (std::uint32_t r = 0x0; r <= 0x7; ++r)
        cpu->Map(block + r).Set(&Io::Poker<Lz93d50Ex, &Lz93d50Ex::Poke_8000_24c01_24c02>);
    }
  }
}

std::uint32_t Lz93d50Ex::Peek_6000_24c01(std::uint32_t) { return x24c01->Read(); }

std::uint32_t Lz93d50Ex::Peek_6000_24c02(std::uint32_t) { return x24c02->Read(); }

std::uint32_t Lz93d50Ex::Peek_6000_24c01_24c02(std::uint32_t) { return x24c01->Read() & x24c02->Read(); }

void Lz93d50Ex::Poke_800D_24c01(std::uint32_t, std::uint32_t data) {
  x24c01->Set(data & X24C01::SCL, data & X24C01::SDA);
}

void Lz93d50Ex::Poke_800D_24c02(std::uint32_t, std::uint32_t data) {
  x24c02->Set(data & X24C02::SCL, data & X24C02::SDA);
}

// With both chips, $x00D drives only the 24C01's data line; its clock is bit 3 of $x000-$x007.
void Lz93d50Ex::Poke_800D_24c01_24c02(std::uint32_t, std::uint32_t data) {
  x24c01->Set(x24c01->GetScl(), data & X24C01::SDA);
  x24c02->Set(data & X24C02::SCL, data & X24C02::SDA);
}

void Lz93d50Ex::Poke_8000_24c01_24c02(std::uint32_t, std::uint32_t data) {
  x24c01->Set(data << 2 & X24C01::SCL, x24c01->GetSda());
}

void Lz93d50Ex::Load(File& file) {
  File::LoadBlock blocks[2];
  std::uint32_t count = 0;
  if (x24c02) blocks[count++] = {x24c02->mem, X24C02::SIZE};
  if (x24c01) blocks[count++] = {x24c01->mem, X24C01::SIZE};
  file.Load(File::EEPROM, blocks, count);
}

void Lz93d50Ex::Save(File& file) const {
  File::SaveBlock blocks[2];
  std::uint32_t count = 0;
  if (x24c02) blocks[count++] = {x24c02->mem, X24C02::SIZE};
  if (x24c01) blocks[count++] = {x24c01->mem, X24C01::SIZE};
  file.Save(File::EEPROM, blocks, count);
}

void Lz93d50Ex::SubSave(State::Saver& saver) const {
  Lz93d50::SubSave(saver);
  saver.Begin(CHUNK_BLE);
  if (x24c01) x24c01->SaveState(saver, CHUNK_C01);
  if (x24c02) x24c02->SaveState(saver, CHUNK_C02);
  saver.End();
}

void Lz93d50Ex::SubLoad(State::Loader& loader, std::uint32_t id) {
  if (id != CHUNK_BLE) {
    Lz93d50::SubLoad(loader, id);
    return;
  }

  while (const std::uint32_t chunk = loader.Begin()) {
    if (chunk == CHUNK_C01 && x24c01)
      x24c01->LoadState(loader);
    else if (chunk == CHUNK_C02 && x24c02)
      x24c02->LoadState(loader);
    loader.End();
  }
}

}  // namespace Bandai

namespace {

const BoardFactory::Maker makers[] = {{"Bandai::Lz93d50Ex", &BoardFactory::Make<Bandai::Lz93d50Ex>}};

}  // namespace

extern const BoardFactory::Family bandaiLz93d50ExFamily{makers, sizeof(makers) / sizeof(makers[0])};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
