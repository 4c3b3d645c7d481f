#pragma once
// The TC0190FMC with a PAL16R4 beside it: the mirroring bit gets a register of its own at $E000
// and a scanline counter, the MMC3's counting unit with a negated latch, counts A12 rises.

#include <cstdint>

#include "core/ZvrState.hpp"
#include "core/ZvrTimer.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"
#include "core/boards/taito/ZvrBoardTaitoTc0190fmc.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Taito {

class Tc0190fmcPal16r4 : public Tc0190fmc {
 public:
  explicit Tc0190fmcPal16r4(const Context& context);

  static constexpr std::uint32_t CHUNK_TTC = AsciiId<'T', 'T', 'C'>::V;
  static constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;

 protected:
  void SubReset(bool hard) override;
  void SubSave(State::Saver& saver) const override;
  void SubLoad(State::Loader& loader, std::uint32_t id) override;

  // The IRQ comes two CPU cycles after the rise.
  Timer::A12<Mmc3::BaseIrq, 16u, 2u> irq;

 private:
  void Poke_C000(std::uint32_t address, std::uint32_t data);
  void Poke_C001(std::uint32_t address, std::uint32_t data);
  void Poke_C002(std::uint32_t address, std::uint32_t data);
  void Poke_C003(std::uint32_t address, std::uint32_t data);
  void Poke_E000(std::uint32_t address, std::uint32_t data);
};

}  // namespace Taito
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
