#pragma once
// The Nanjing board: a 32K PRG latch over two registers in $5000-$5FFF, protection latches the
// game reads back, and a split of the 8K CHR-RAM at scanlines 127 and 239, so that the top and
// the bottom of the screen draw from different 4K halves.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Nanjing {

class Standard : public Board {
 public:
  explicit Standard(const Context& context);
  ~Standard() override;

  static constexpr std::uint32_t CHUNK_NJN = AsciiId<'N', 'J', 'N'>::V;
  static constexpr std::uint32_t CHUNK_SEC = AsciiId<'S', 'E', 'C'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  std::uint32_t Peek_5000(std::uint32_t address);
  std::uint32_t Peek_5100(std::uint32_t address);
  std::uint32_t Peek_5500(std::uint32_t address);
  void Poke_5000(std::uint32_t address, std::uint32_t data);
  void Poke_5100(std::uint32_t address, std::uint32_t data);
  void Poke_5101(std::uint32_t address, std::uint32_t data);
  void Poke_5300(std::uint32_t address, std::uint32_t data);
  void Hook_HBlank();

  std::uint32_t regs[2] = {0xFF, 0x00};
  std::uint32_t strobe = 0xFF;
  std::uint32_t trigger = 0x00;
  std::uint32_t security = 0x00;
};

}  // namespace Nanjing
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
