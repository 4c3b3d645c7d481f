#pragma once
// CPROM: 16K of CHR-RAM; a latch picks the 4K bank at PPU $1000, $0000 stays on the first.

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {

class CpRom : public Board {
 public:
  explicit CpRom(const Context& context);

 private:
  void SubReset(bool hard) override;
};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
