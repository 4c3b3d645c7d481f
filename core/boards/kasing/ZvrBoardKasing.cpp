// The Kasing MMC3 board: an outer 32K PRG mode and a ninth CHR bank bit, written at $6000 and
// $6001.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3Outer.hpp"

namespace Vud::Core::Boards::Kasing {

class Standard : public Mmc3Outer<Standard> {
 public:
  using Mmc3Outer::Mmc3Outer;

  static constexpr std::uint32_t CHUNK = AsciiId<'K', 'A', 'S'>::V;

  void Regs(Fields& each) {
    each(exPrg, 0xFF);
    each(exChr, 0xFF);
  }

 private:
  void MapPorts() override {
    MapPokes<Standard, &Standard::Poke_6000>(0x6000, 0x6000);
    MapPokes<Standard, &Standard::Poke_6001>(0x6001, 0x6001);
  }

  // Bit 7 of the outer register maps one 32K bank over the MMC3's four.
  void UpdatePrg(unsigned address, unsigned bank) override {
    if (exPrg & 0x80)
      prg.SwapBank<SIZE_32K, 0x0000>(exPrg >> 1);
    else
      Mmc3::UpdatePrg(address, bank);
  }
  void UpdateChr(unsigned address, unsigned bank) const override {
    Mmc3::UpdateChr(address, bank | (exChr & 0x1) << 8);
  }

  void Poke_6000(std::uint32_t, std::uint32_t data) { SetOuter(exPrg, data); }
  void Poke_6001(std::uint32_t, std::uint32_t data) { SetOuter(exChr, data); }

  std::uint32_t exPrg = 0;
  std::uint32_t exChr = 0;
};

}  // namespace Vud::Core::Boards::Kasing

ZVR_BOARD_FAMILY(kasingFamily, ZVR_BOARD_MAKER(Kasing::Standard))
