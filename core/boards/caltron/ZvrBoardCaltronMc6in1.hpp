#pragma once
// A six-game cartridge: the address of a write to $6000-$67FF latches the 32K PRG bank, the
// mirroring and the upper CHR bits, and opens the CHR register at $8000-$FFFF.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Caltron {

class Mc6in1 : public Board {
 public:
  explicit Mc6in1(const Context& context);

  static constexpr std::uint32_t CHUNK_C61 = AsciiId<'C', '6', '1'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_6000(std::uint32_t address, std::uint32_t data);
  void Poke_8000(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t REG_BITS = 0xFF;

  // The low byte of the address last written at $6000-$67FF.
  std::uint32_t reg = 0;
};

}  // namespace Caltron
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
