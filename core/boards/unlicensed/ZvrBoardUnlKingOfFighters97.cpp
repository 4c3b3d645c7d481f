// The MMC3 with every register value passed through a fixed bit permutation, and some of its
// registers moved to other addresses.

#include <cstdint>

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud::Core::Boards::Unlicensed {

class KingOfFighters97 : public Mmc3 {
 public:
  explicit KingOfFighters97(const Context& context) : Mmc3(context, REV_B) {}

  // Bit 1 to bit 0, bit 5 to bit 1, bit 0 to bit 2, bit 2 to bit 5; bits 3, 4, 6, 7 stay.
  static std::uint32_t Unscramble(std::uint32_t v) {
    return ((v >> 1) & 0x01) | ((v >> 4) & 0x02) | ((v << 2) & 0x04) | ((v << 3) & 0x20) | (v & 0xD8);
  }

 private:
  // Even and odd addresses as the MMC3 decodes them, plus the extra ports at $9000, $A000,
  // $D000 and $F000; the other addresses keep the MMC3's own ports.
  void SubReset(bool hard) override {
    Mmc3::SubReset(hard);
    MapPokes<KingOfFighters97, &KingOfFighters97::Poke_8000>(0x8000, 0x9FFF, 0x1, 0x0);
    MapPokes<KingOfFighters97, &KingOfFighters97::Poke_8001>(0x8000, 0x9FFF, 0x1, 0x1);
    MapPokes<KingOfFighters97, &KingOfFighters97::Poke_8001>(0x9000, 0x9000);
    MapPokes<KingOfFighters97, &KingOfFighters97::Poke_8000>(0xA000, 0xA000);
    MapPokes<KingOfFighters97, &KingOfFighters97::Poke_C000>(0xC000, 0xDFFF, 0x1, 0x0);
    MapPokes<KingOfFighters97, &KingOfFighters97::Poke_C001>(0xC000, 0xDFFF, 0x1, 0x1);
    MapPokes<KingOfFighters97, &KingOfFighters97::Poke_C001>(0xD000, 0xD000);
    MapPokes<KingOfFighters97, &KingOfFighters97::Poke_E000>(0xE000, 0xEFFF, 0x1, 0x0);
    MapPokes<KingOfFighters97, &KingOfFighters97::Poke_E001>(0xE000, 0xEFFF, 0x1, 0x1);
    MapPokes<KingOfFighters97, &KingOfFighters97::Poke_E001>(0xF000, 0xF000);
  }

  void Poke_8000(std::uint32_t address, std::uint32_t data) { Mmc3::Poke_8000(address, Unscramble(data)); }
  void Poke_8001(std::uint32_t address, std::uint32_t data) { Mmc3::Poke_8001(address, Unscramble(data)); }
  void Poke_C000(std::uint32_t address, std::uint32_t data) { Mmc3::Poke_C000(address, Unscramble(data)); }
  void Poke_C001(std::uint32_t address, std::uint32_t data) { Mmc3::Poke_C001(address, Unscramble(data)); }
  void Poke_E000(std::uint32_t address, std::uint32_t data) { Mmc3::Poke_E000(address, Unscramble(data)); }
  void Poke_E001(std::uint32_t address, std::uint32_t data) { Mmc3::Poke_E001(address, Unscramble(data)); }
};

}  // namespace Vud::Core::Boards::Unlicensed

ZVR_BOARD_FAMILY(unlKingOfFighters97Family, ZVR_BOARD_MAKER(Unlicensed::KingOfFighters97))
