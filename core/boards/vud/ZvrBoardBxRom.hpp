#pragma once
// BxROM: a plain 32K PRG latch.

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {

class BxRom : public Board {
 public:
  explicit BxRom(const Context& context);

  // The licensed board; the non-standard one found by mapper number has no bus conflict.
  static constexpr Type::Id BNROM = 0x22400280;

 private:
  void SubReset(bool hard) override;
};

}  // namespace Boards
}  // namespace Core
}  // namespace Vud
