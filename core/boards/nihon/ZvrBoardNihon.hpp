#pragma once
// Nihon's UNROM M5: the latch switches the 16K bank at $C000, while $8000 keeps the first 16K.

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Nihon {

class UnRomM5 : public Board {
 public:
  explicit UnRomM5(const Context& context);

 private:
  void SubReset(bool hard) override;
};

}  // namespace Nihon
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
