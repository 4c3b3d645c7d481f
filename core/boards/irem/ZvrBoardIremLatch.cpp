// Irem's one-latch boards; each write sees the bus conflict with the PRG-ROM byte under it.

#include <cstdint>

#include "core/ZvrPpu.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud::Core::Boards::Irem {

LatchMap RuleHolyDiver(std::uint32_t, std::uint32_t data) {
  return LatchMap::Prg16kPair(data, ~0U, data >> 4, LatchMap::VerticalIf(data & 0x08));
}

// $8000 keeps the last 16K; the latch switches $C000.
LatchMap RuleKaiketsu(std::uint32_t, std::uint32_t data) {
  return LatchMap::Prg16kPair(~0U, data, 0, LatchMap::VerticalIf(data & 0x80));
}

using HolyDiver = Latch<&RuleHolyDiver, 0x8000, 0xFFFF, true>;
using Kaiketsu = Latch<&RuleKaiketsu, 0x8000, 0xBFFF, true>;

// A 32K PRG bank and a 2K CHR-ROM bank at $0000; the rest of the patterns and the four name
// tables are the board's own RAM.
class Lrog017 : public Board {
 public:
  using Board::Board;

 private:
  void SubReset(bool hard) override {
    if (hard) prg.SwapBank<SIZE_32K, 0x0000>(0);

    for (std::uint32_t page = 0; page < 6; ++page) chr.Source(1).SwapBank<SIZE_1K>(SIZE_2K + page * SIZE_1K, page);

    MapPokes<Lrog017, &Lrog017::Poke_8000>(0x8000, 0xFFFF);
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) {
    const std::uint32_t value = GetBusData(address, data);
    ppu->Update();
    prg.SwapBank<SIZE_32K, 0x0000>(value);
    chr.Source(0).SwapBank<SIZE_2K, 0x0000>(value >> 4);
  }
};

}  // namespace Vud::Core::Boards::Irem

ZVR_BOARD_FAMILY(iremLatchFamily, ZVR_BOARD_MAKER(Irem::HolyDiver), ZVR_BOARD_MAKER(Irem::Kaiketsu),
                 ZVR_BOARD_MAKER(Irem::Lrog017))
