#pragma once
// A fixed 32K board with a one-bit protection latch: data bit 6 written at $6502 or $7000
// comes back as bit 7 of reads at $7001 and $7777.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Fujiya {

class Standard : public Board {
 public:
  explicit Standard(const Context& context);

  static constexpr std::uint32_t CHUNK_FUA = AsciiId<'F', 'U', 'A'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_7000(std::uint32_t address, std::uint32_t data);
  std::uint32_t Peek_7001(std::uint32_t address);

  static constexpr std::uint32_t LATCH_BITS = 0x80;

  std::uint32_t latch = 0;
};

}  // namespace Fujiya
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
