#pragma once
// Direct PRG and CHR registers at $6000-$7FFF and the MMC3's scanline counter, which a write
// arms with a latch of 7: an IRQ on every eighth counted line.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

class MortalKombat2 : public Board {
 public:
  explicit MortalKombat2(const Context& context);

  static constexpr std::uint32_t CHUNK_UM2 = AsciiId<'U', 'M', '2'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_7002(std::uint32_t address, std::uint32_t data);
  void Poke_7003(std::uint32_t address, std::uint32_t data);

  Timer::A12<Mmc3::BaseIrq, 16u, 0u> irq;
};

}  // namespace Unlicensed
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
