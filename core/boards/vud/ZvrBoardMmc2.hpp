#pragma once
// MMC2: an 8K PRG bank at $8000 and two pattern halves that each flip between two 4K
// banks by themselves when the picture unit fetches tile $FD or $FE of that half.
// PxRom is the board family.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud::Core::Boards {

class Mmc2 : public Board {
 public:
  using Board::Board;

  static std::uint32_t Access_Chr(void* board, std::uint32_t address);

  static constexpr std::uint32_t CHUNK_MM2 = AsciiId<'M', 'M', '2'>::V;

 protected:
  void SubReset(bool hard) override;

  void SubSave(State::Saver& saver) const override {
    saver.Begin(CHUNK_MM2);
    saver.Begin(CHUNK_REG);
    for (const std::uint8_t bank : banks) saver.Write8(bank);
    saver.Write8(static_cast<std::uint8_t>(selector[0] | (selector[1] - 2) << 1));
    saver.End();
    saver.End();
  }

  void SubLoad(State::Loader& loader, std::uint32_t id) override {
    if (id != CHUNK_MM2) return;

    loader.ReadChunks([&](std::uint32_t chunk) {
      if (chunk != CHUNK_REG) return;
      for (std::uint8_t& bank : banks) bank = loader.Read8();
      const std::uint32_t flags = loader.Read8();
      selector[0] = flags & 0x1;
      selector[1] = (flags & 0x2) ? 3 : 2;
    });
  }

 private:
  void Poke_B000(std::uint32_t address, std::uint32_t data);

  // Index into banks: 0 or 1 for the $0000 half, 2 or 3 for the $1000 half.
  std::uint32_t selector[2] = {0, 2};
  std::uint8_t banks[4] = {};
};

class PxRom : public Mmc2 {
 public:
  using Mmc2::Mmc2;
};

}  // namespace Vud::Core::Boards
