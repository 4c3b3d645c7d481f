#pragma once
// The MMC3 with CHR in one 4K and two 2K banks: $0000-$0FFF follows R0, $1000-$17FF R2 and
// $1800-$1FFF R3 (with the inversion bit the MMC3 hands them over in its own order).

#include "core/boards/vud/ZvrBoardMmc3.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Unlicensed {

class SuperFighter3 : public Mmc3 {
 public:
  explicit SuperFighter3(const Context& context);

 private:
  void UpdateChr(unsigned address, unsigned bank) const override;
};

}  // namespace Unlicensed
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
