// Nitra's MMC3 board: the register and its value both come from the address written (A10 in
// place of the MMC3's A0, the low byte as the value); the data is ignored.

#include <cstdint>

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud::Core::Boards::Nitra {

class Tda : public Mmc3 {
 public:
  explicit Tda(const Context& context) : Mmc3(context, REV_B) {}

 private:
  void SubReset(bool hard) override {
    Mmc3::SubReset(hard);
    MapPokes<Tda, &Tda::Poke_8000>(0x8000, 0xFFFF);
  }

  void Poke_8000(std::uint32_t address, std::uint32_t) {
    const std::uint32_t value = address & 0xFF;
    const std::uint32_t reg = (address & 0xE000) | (address >> 10 & 0x1);
    switch (reg) {
      case 0x8000: Mmc3::Poke_8000(reg, value); break;
      case 0x8001: Mmc3::Poke_8001(reg, value); break;
      case 0xA000: Poke_Nmt_Hv(this, reg, value); break;
      case 0xA001: Mmc3::Poke_A001(reg, value); break;
      case 0xC000: Mmc3::Poke_C000(reg, value); break;
      case 0xC001: Mmc3::Poke_C001(reg, value); break;
      case 0xE000: Mmc3::Poke_E000(reg, value); break;
      default: Mmc3::Poke_E001(reg, value); break;
    }
  }
};

}  // namespace Vud::Core::Boards::Nitra

ZVR_BOARD_FAMILY(nitraFamily, ZVR_BOARD_MAKER(Nitra::Tda))
