#pragma once
// Acclaim MC-ACC: the MMC3's registers and counter, but the counter ignores rises of A12 that come
// within 39 dots of the previous one, where the MMC3 ignores only 16.

#include <cstdint>

#include "core/ZvrTimer.hpp"
#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud::Core::Boards::Acclaim {

class McAcc : public Mmc3 {
 public:
  // Its counter signals also when a zero count reloads a zero latch, as the later MMC3s do.
  explicit McAcc(const Context& context)
      : Mmc3(context, REV_B), filtered(*context.cpu, *context.ppu, irq.GetUnit()) {}

  static constexpr std::uint32_t HOLD_DOTS = 39;

 protected:
  void SubReset(bool hard) override {
    Mmc3::SubReset(hard);
    // Takes the picture unit's address-line hook over from the MMC3's filter.
    filtered.Reset(hard);
  }

  // Drives the MMC3's own counting unit in place of the MMC3's filter.
  Timer::A12<BaseIrq&, HOLD_DOTS, 0u> filtered;
};

}  // namespace Vud::Core::Boards::Acclaim
