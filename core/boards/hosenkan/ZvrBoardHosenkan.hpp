#pragma once
// An index/data register pair for two 8K PRG banks, two 2K and four 1K CHR banks, mirroring,
// and the MMC3's scanline counter armed by one write.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/ZvrBoard.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Hosenkan {

class Standard : public Board {
 public:
  explicit Standard(const Context& context);

  static constexpr std::uint32_t CHUNK_HSN = AsciiId<'H', 'S', 'N'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 private:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  void Poke_A000(std::uint32_t address, std::uint32_t data);
  void Poke_C000(std::uint32_t address, std::uint32_t data);
  void Poke_E003(std::uint32_t address, std::uint32_t data);

  std::uint32_t index = 0;
  // Signals only on a count that reaches 0 from above.
  Timer::A12<Mmc3::BaseIrq, 16u, 0u> irq;
};

}  // namespace Hosenkan
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
