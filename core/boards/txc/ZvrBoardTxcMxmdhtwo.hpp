#pragma once
// One 32K PRG register on every address of $8000-$FFFF.

#include "core/boards/ZvrBoard.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Txc {

class Mxmdhtwo : public Board {
 public:
  explicit Mxmdhtwo(const Context& context);

 private:
  void SubReset(bool hard) override;
};

}  // namespace Txc
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
