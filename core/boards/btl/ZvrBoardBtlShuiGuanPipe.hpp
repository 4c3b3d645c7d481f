#pragma once
// A bootleg board with three 8K PRG registers, eight 1K CHR banks written a nibble at a time,
// and an 8-bit counter clocked every 114 CPU cycles that fires on each wrap to 0.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Btl {

class ShuiGuanPipe : public Board {
 public:
  explicit ShuiGuanPipe(const Context& context);

  class Irq {
   public:
    void Reset(bool hard);
    bool Clock();

    static constexpr std::uint32_t PERIOD = 114;

    std::uint32_t enabled = 0;
    std::uint32_t prescaler = 0;
    std::uint32_t count = 0;
  };

  static constexpr std::uint32_t CHUNK_BSP = AsciiId<'B', 'S', 'P'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;
  void Sync(Event event, Input::Controllers* controllers) override;

  void Poke_B000(std::uint32_t address, std::uint32_t data);
  void Poke_F000(std::uint32_t address, std::uint32_t data);
  void Poke_F004(std::uint32_t address, std::uint32_t data);
  void Poke_F008(std::uint32_t address, std::uint32_t data);

  Timer::M2<Irq, 1u> irq;
};

}  // namespace Btl
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
