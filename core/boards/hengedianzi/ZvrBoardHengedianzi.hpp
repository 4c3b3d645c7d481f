#pragma once
// Latch boards with W-RAM: Standard latches a 32K PRG bank and the mirroring from one write at
// $8000-$FFFF; Xjzb takes the PRG bank at $5000-$5FFF and the mirroring at $8000-$FFFF.

#include <cstdint>

#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Hengedianzi {

LatchMap RuleStandard(std::uint32_t address, std::uint32_t data);
LatchMap RuleXjzb(std::uint32_t address, std::uint32_t data);

using Standard = Latch<&RuleStandard, 0x8000, 0xFFFF, false, &LatchPowerOnPrg32k0>;

class Xjzb : public Latch<&RuleXjzb, 0x5000, 0x5FFF, false, &LatchPowerOnPrg32k0> {
 public:
  explicit Xjzb(const Context& context);

 private:
  void SubReset(bool hard) override;
};

}  // namespace Hengedianzi
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
