#pragma once
// VRC4-like registers: two 8K PRG banks, eight 1K CHR banks written a nibble at a time into
// writable CHR, and the Konami VRC IRQ counter.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/konami/ZvrBoardKonamiVrc4.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Waixing {

class Sgz : public Board {
 public:
  explicit Sgz(const Context& context);

  static constexpr std::uint32_t CHUNK_WSZ = AsciiId<'W', 'S', 'Z'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_B000(std::uint32_t address, std::uint32_t data);
  void Poke_F000(std::uint32_t address, std::uint32_t data);
  void Poke_F004(std::uint32_t address, std::uint32_t data);
  void Poke_F008(std::uint32_t address, std::uint32_t data);
  void Poke_F00C(std::uint32_t address, std::uint32_t data);

  Konami::Vrc4::Irq irq;
};

}  // namespace Waixing
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
