#pragma once
// The LZ93D50 with serial EEPROMs in place of battery RAM: a 24C01, a 24C02 or both, whose lines
// the game drives through $x00D (and, with both, the 24C01's clock through $x000-$x007) and whose
// data-out line it reads in bit 4 at $6000. The EEPROMs are the cartridge's save data.

#include <cstdint>
#include <memory>

#include "core/ZvrFile.hpp"
#include "core/ZvrState.hpp"
#include "core/boards/bandai/ZvrBoardBandaiEeprom.hpp"
#include "core/boards/bandai/ZvrBoardBandaiLz93d50.hpp"

namespace Vud::Core::Boards::Bandai {

class Lz93d50Ex : public Lz93d50 {
 public:
  explicit Lz93d50Ex(const Context& context);

  // The 24C02's bytes first, then the 24C01's.
  void Load(File& file) override {
    File::LoadBlock blocks[2];
    std::uint32_t count = 0;
    if (x24c02) blocks[count++] = {x24c02->mem, X24C02::SIZE};
    if (x24c01) blocks[count++] = {x24c01->mem, X24C01::SIZE};
    file.Load(File::EEPROM, blocks, count);
  }

  void Save(File& file) const override {
    File::SaveBlock blocks[2];
    std::uint32_t count = 0;
    if (x24c02) blocks[count++] = {x24c02->mem, X24C02::SIZE};
    if (x24c01) blocks[count++] = {x24c01->mem, X24C01::SIZE};
    file.Save(File::EEPROM, blocks, count);
  }

  static constexpr std::uint32_t CHUNK_BLE = AsciiId<'B', 'L', 'E'>::V;
  static constexpr std::uint32_t CHUNK_C01 = AsciiId<'C', '0', '1'>::V;
  static constexpr std::uint32_t CHUNK_C02 = AsciiId<'C', '0', '2'>::V;

 protected:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override {
    Lz93d50::SubSave(saver);
    saver.Begin(CHUNK_BLE);
    if (x24c01) x24c01->SaveState(saver, CHUNK_C01);
    if (x24c02) x24c02->SaveState(saver, CHUNK_C02);
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_BLE) {
      Lz93d50::SubLoad(loader, id);
      return;
    }

    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk == CHUNK_C01 && x24c01)
        x24c01->LoadState(loader);
      else if (chunk == CHUNK_C02 && x24c02)
        x24c02->LoadState(loader);
    });
  }

 private:
  std::uint32_t Peek_6000_24c01(std::uint32_t) { return x24c01->Read(); }
  std::uint32_t Peek_6000_24c02(std::uint32_t) { return x24c02->Read(); }
  std::uint32_t Peek_6000_24c01_24c02(std::uint32_t) { return x24c01->Read() & x24c02->Read(); }

  void Poke_800D_24c01(std::uint32_t, std::uint32_t data) { x24c01->Set(data & X24C01::SCL, data & X24C01::SDA); }
  void Poke_800D_24c02(std::uint32_t, std::uint32_t data) { x24c02->Set(data & X24C02::SCL, data & X24C02::SDA); }

  // With both chips, $x00D drives only the 24C01's data line; its clock is bit 3 of $x000-$x007.
  void Poke_800D_24c01_24c02(std::uint32_t, std::uint32_t data) {
    x24c01->Set(x24c01->GetScl(), data & X24C01::SDA);
    x24c02->Set(data & X24C02::SCL, data & X24C02::SDA);
  }

  void Poke_8000_24c01_24c02(std::uint32_t, std::uint32_t data) {
    x24c01->Set(data << 2 & X24C01::SCL, x24c01->GetSda());
  }

  const std::unique_ptr<X24C01> x24c01;
  const std::unique_ptr<X24C02> x24c02;
};

}  // namespace Vud::Core::Boards::Bandai
