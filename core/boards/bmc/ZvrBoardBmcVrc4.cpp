// A VRC4 multicart: the CHR registers select a 256K PRG block instead, which moves the whole
// 32K window, the fixed last bank included. Everything else is the Konami VRC4.

#include <cstdint>

#include "core/boards/ZvrBoardFactory.hpp"
#include "core/boards/konami/ZvrBoardKonamiVrc4.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Bmc {

class Vrc4 : public Konami::Vrc4 {
 public:
  explicit Vrc4(const Context& context) : Konami::Vrc4(context) {}

  static constexpr std::uint32_t BLOCK_BIT = 0x20;

 protected:
  void SubReset(bool hard) override;

 private:
  // The block bit of the bank at $8000, which the two PRG registers keep.
  std::uint32_t Block() const { return prg.GetBank<SIZE_8K>(0x0000) & BLOCK_BIT; }

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_A000(std::uint32_t address, std::uint32_t data);
  void Poke_B000(std::uint32_t address, std::uint32_t data);
};

void Vrc4::SubReset(bool hard) {
  Konami::Vrc4::SubReset(hard);

  MapPokes<Vrc4, &Vrc4::Poke_8000>(0x8000, 0x8FFF);
  MapPokes<Vrc4, &Vrc4::Poke_A000>(0xA000, 0xAFFF);
  MapPokes<Vrc4, &Vrc4::Poke_B000>(0xB000, 0xEFFF);
}

void Vrc4::Poke_8000(std::uint32_t, std::uint32_t data) {
  prg.Source(0).SwapBank<SIZE_8K>(prgSwap * SIZE_8K, Block() | (data & 0x1F));
}

void Vrc4::Poke_A000(std::uint32_t, std::uint32_t data) {
  prg.Source(0).SwapBank<SIZE_8K>(0x2000, Block() | (data & 0x1F));
}

void Vrc4::Poke_B000(std::uint32_t, std::uint32_t data) {
  const std::uint32_t block = data << 2 & BLOCK_BIT;
  for (std::uint32_t address = 0x0000; address < SIZE_32K; address += SIZE_8K)
    prg.Source(0).SwapBank<SIZE_8K>(address, (prg.GetBank<SIZE_8K>(address) & 0x1F) | block);
}

}  // namespace Bmc

ZVR_BOARD_FAMILY(bmcVrc4Family, ZVR_BOARD_MAKER(Bmc::Vrc4));

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
