// A VRC4 multicart: the CHR registers select a 256K PRG block instead, which moves the whole
// 32K window, the fixed last bank included. Everything else is the Konami VRC4.

#include <cstdint>

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/konami/ZvrBoardKonamiVrc4.hpp"

namespace Vud::Core::Boards::Bmc {

class Vrc4 : public Konami::Vrc4 {
 public:
  explicit Vrc4(const Context& context) : Konami::Vrc4(context) {}

  static constexpr std::uint32_t BLOCK_BIT = 0x20;

 protected:
  void SubReset(bool hard) override {
    Konami::Vrc4::SubReset(hard);

    MapPokes<Vrc4, &Vrc4::Poke_8000>(0x8000, 0x8FFF);
    MapPokes<Vrc4, &Vrc4::Poke_A000>(0xA000, 0xAFFF);
    MapPokes<Vrc4, &Vrc4::Poke_B000>(0xB000, 0xEFFF);
  }

 private:
  // The block bit of the bank at $8000, which the two PRG registers keep.
  std::uint32_t Block() const { return prg.GetBank<SIZE_8K>(0x0000) & BLOCK_BIT; }

  void Poke_8000(std::uint32_t, std::uint32_t data) {
    prg.Source(0).SwapBank<SIZE_8K>(prgSwap * SIZE_8K, Block() | (data & 0x1F));
  }

  void Poke_A000(std::uint32_t, std::uint32_t data) {
    prg.Source(0).SwapBank<SIZE_8K>(0x2000, Block() | (data & 0x1F));
  }

  // The block moves all four 8K windows, the fixed ones too.
  void Poke_B000(std::uint32_t, std::uint32_t data) {
    const std::uint32_t block = data << 2 & BLOCK_BIT;
    for (std::uint32_t window = 0x0000; window < SIZE_32K; window += SIZE_8K)
      prg.Source(0).SwapBank<SIZE_8K>(window, (prg.GetBank<SIZE_8K>(window) & 0x1F) | block);
  }
};

}  // namespace Vud::Core::Boards::Bmc

ZVR_BOARD_FAMILY(bmcVrc4Family, ZVR_BOARD_MAKER(Bmc::Vrc4))
