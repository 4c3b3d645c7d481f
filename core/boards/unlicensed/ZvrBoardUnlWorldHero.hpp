#pragma once
// A VRC4 clone: an 8K PRG register that swaps between $8000 and $C000, an 8K bank at $A000,
// eight 1K CHR banks written as a low nibble and a high byte, mirroring, and the Konami VRC
// IRQ counter.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/konami/ZvrBoardKonamiVrc4.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

class WorldHero : public Board {
 public:
  explicit WorldHero(const Context& context);

  static constexpr std::uint32_t CHUNK_UWH = AsciiId<'U', 'W', 'H'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_9000(std::uint32_t address, std::uint32_t data);
  void Poke_B000(std::uint32_t address, std::uint32_t data);
  void Poke_F000(std::uint32_t address, std::uint32_t data);
  void Poke_F001(std::uint32_t address, std::uint32_t data);
  void Poke_F002(std::uint32_t address, std::uint32_t data);
  void Poke_F003(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t SWAP_BIT = 0x2;

  Konami::Vrc4::Irq irq;
  std::uint32_t prgSwap = 0;
};

}  // namespace Unlicensed
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
