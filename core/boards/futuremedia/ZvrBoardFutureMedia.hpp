#pragma once
// One port per register: four 8K PRG banks, eight 1K CHR banks, mirroring, and a scanline
// down-counter (rising edges of the picture unit's A12) loaded from a latch.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace FutureMedia {

class Standard : public Board {
 public:
  explicit Standard(const Context& context);

  // Loaded with N it fires on the Nth counted edge, then rests at 0 until reloaded.
  class Irq {
   public:
    void Reset(bool hard);
    bool Clock();

    std::uint32_t enabled = 0;
    std::uint32_t count = 0;
    std::uint32_t latch = 0;
  };

  static constexpr std::uint32_t CHUNK_FDA = AsciiId<'F', 'D', 'A'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_C001(std::uint32_t address, std::uint32_t data);
  void Poke_C002(std::uint32_t address, std::uint32_t data);
  void Poke_C003(std::uint32_t address, std::uint32_t data);
  void Poke_E000(std::uint32_t address, std::uint32_t data);

  Timer::A12<Irq, 16u, 0u> irq;
};

}  // namespace FutureMedia
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
