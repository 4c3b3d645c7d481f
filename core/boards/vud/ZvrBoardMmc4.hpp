#pragma once
// MMC4: the MMC2 with a 16K PRG bank at $8000. FxRom is the board family.

#include "core/boards/vud/ZvrBoardMmc2.hpp"

namespace Vud {
namespace Core {
namespace Boards {

class Mmc4 : public Mmc2 {
 public:
  explicit Mmc4(const Context& context);

 protected:
  void SubReset(bool hard) override;
};

class FxRom : public Mmc4 {
 public:
  explicit FxRom(const Context& context);
};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
