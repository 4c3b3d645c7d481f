#pragma once
// Latch boards: Decathlon latches 32K PRG and 8K CHR from the address alone, Shlz both from one
// byte written at $4020-$5FFF, and Psb has eight bank registers at $6000-$67FF beside its W-RAM.

#include <cstdint>

#include "core/boards/ZvrBoard.hpp"
#include "core/boards/ZvrBoardLatch.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Cne {

LatchMap RuleDecathlon(std::uint32_t address, std::uint32_t data);
LatchMap RuleShlz(std::uint32_t address, std::uint32_t data);

using Decathlon = Latch<&RuleDecathlon, 0x8065, 0x80E4, false, &LatchPowerOnPrg32k0>;
using Shlz = Latch<&RuleShlz, 0x4020, 0x5FFF, false, &LatchPowerOnKeep>;

class Psb : public Board {
 public:
  explicit Psb(const Context& context);

 private:
  void SubReset(bool hard) override;
};

}  // namespace Cne
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
