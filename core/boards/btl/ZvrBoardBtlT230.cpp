// A bootleg VRC4 whose two 8K PRG registers are replaced by one 16K register at $A000.

#include <cstdint>

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/konami/ZvrBoardKonamiVrc4.hpp"

namespace Vud::Core::Boards::Btl {

class T230 : public Konami::Vrc4 {
 public:
  explicit T230(const Context& context) : Konami::Vrc4(context) {}

 private:
  void SubReset(bool hard) override {
    Konami::Vrc4::SubReset(hard);
    Map(0x8000, 0x8FFF, NopPoke());
    MapPokes<T230, &T230::Poke_A000>(0xA000, 0xAFFF);
  }

  // The 16K bank's first half goes where the VRC4's $8000 register would put it.
  void Poke_A000(std::uint32_t, std::uint32_t data) {
    const std::uint32_t bank = data << 1 & 0x1E;
    prg.Source(0).SwapBank<SIZE_8K>(prgSwap * SIZE_8K, bank);
    prg.Source(0).SwapBank<SIZE_8K>(0x2000, bank | 1);
  }
};

}  // namespace Vud::Core::Boards::Btl

ZVR_BOARD_FAMILY(btlT230Family, ZVR_BOARD_MAKER(Btl::T230))
