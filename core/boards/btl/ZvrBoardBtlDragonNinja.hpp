#pragma once
// A bootleg board with two 8K PRG and eight 1K CHR registers on the first and third address of
// every four, and a counter of rendered scanlines (rising edges of the picture unit's A12) that
// runs up from the written value and fires at 240.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Btl {

class DragonNinja : public Board {
 public:
  explicit DragonNinja(const Context& context);

  class Irq {
   public:
    void Reset(bool hard);
    bool Clock();

    std::uint32_t count = 0;  // 0: stopped
  };

  static constexpr std::uint32_t CHUNK_BDN = AsciiId<'B', 'D', 'N'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_F000(std::uint32_t address, std::uint32_t data);

  Timer::A12<Irq, 16u, 0u> irq;
};

}  // namespace Btl
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
