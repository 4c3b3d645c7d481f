#pragma once
// A VRC-like pirate board: a programmable 8K PRG bank that swaps between $8000 and $C000, an
// 8K bank at $A000, eight 1K CHR banks written a nibble at a time, and a scanline up-counter
// of its own that fires when its low byte reaches $EE.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

class Tf1201 : public Board {
 public:
  explicit Tf1201(const Context& context);

  class Irq {
   public:
    void Reset(bool hard);
    bool Clock();

    std::uint32_t enabled = 0;  // 0 or 2, as written
    std::uint32_t count = 0;
  };

  static constexpr std::uint32_t CHUNK_UT2 = AsciiId<'U', 'T', '2'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void UpdatePrg(std::uint32_t bank);
  void SwapChrNibble(std::uint32_t address, std::uint32_t data, std::uint32_t shift);

  void Poke_8000(std::uint32_t address, std::uint32_t data);
  void Poke_9001(std::uint32_t address, std::uint32_t data);
  void Poke_B000(std::uint32_t address, std::uint32_t data);
  void Poke_B002(std::uint32_t address, std::uint32_t data);
  void Poke_F000(std::uint32_t address, std::uint32_t data);
  void Poke_F001(std::uint32_t address, std::uint32_t data);
  void Poke_F002(std::uint32_t address, std::uint32_t data);

  static constexpr std::uint32_t BYTE_BITS = 0xFF;

  std::uint32_t prgSwap = 0;
  Timer::A12<Irq, 16u, 0u> irq;
};

}  // namespace Unlicensed
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
